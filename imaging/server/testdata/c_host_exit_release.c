/* A plain C host that keeps its controls until the process ends and releases
 * them from an exit handler, as a host with static smart pointers does: the
 * viewer, sized and shown, shows a BMP file the host writes (the engine holds
 * its image, the viewer its drawing buffers), and Twain and the viewer are
 * released by a handler registered after the library was loaded, or before it.
 * The C library has destroyed the thread's thread-local objects by then, and
 * in the second case the library's static objects too. Each case runs in a
 * child process of its own that must end with status 0.
 * Usage: c_host_exit_release LIBRARY REGISTRY-FILE. */
#include <sys/wait.h>

#include "c_host_bitmap.h"
#include "c_host_server.h"
#include "c_host_viewer_surface.h"

enum {
    kViewerImageWidth = 0x68030003,
    kViewerDisplayFromFile = 0x60030041,
};

typedef enum { kHandlerAfterLoading, kHandlerBeforeLoading } Order;

static Dispatch* keptTwain = NULL;
static Dispatch* keptViewer = NULL;
static Surface* keptSurface = NULL;

static void releaseAtExit(void) {
    if (keptSurface) keptSurface->vtbl->Release(keptSurface);
    if (keptViewer) keptViewer->vtbl->Release(keptViewer);
    if (keptTwain) keptTwain->vtbl->Release(keptTwain);
}

static void runChild(const char* library, const char* registry, Order order) {
    failures = 0; /* the parent's count is not the child's */
    if (order == kHandlerBeforeLoading) atexit(releaseAtExit);
    if (!loadServer(library, registry)) exit(3);
    CHECK(serverRegister() == 0);
    keptTwain = createControl(&kClsidTwain);
    keptViewer = createControl(&kClsidViewer);
    if (!keptTwain || !keptViewer) exit(3);
    if (order == kHandlerAfterLoading) atexit(releaseAtExit);
    keptSurface = showViewer(keptViewer, 400, 300);
    const char* path = pathIn("page.bmp");
    CHECK(writeGreyBitmap(path, 300, 200, 11811));
    callOn(keptViewer);
    VARIANT file[1] = {argText(path)};
    CHECK(callLong(kViewerDisplayFromFile, file, 1) == 0);
    CHECK(getLongProperty(keptViewer, kViewerImageWidth) == 300);
    CHECK(remove(path) == 0);
    CHECK(serverUnregister() == 0);
    exit(failures ? 1 : 0);
}

static void runCase(const char* library, const char* registry, Order order) {
    fflush(NULL);
    const pid_t child = fork();
    CHECK(child >= 0);
    if (child == 0) runChild(library, registry, order);
    if (child < 0) return;
    int status = 0;
    CHECK(waitpid(child, &status, 0) == child);
    const int clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!clean)
        fprintf(stderr, "controls released by an exit handler registered %s loading the library: %s %d\n",
                order == kHandlerAfterLoading ? "after" : "before", WIFSIGNALED(status) ? "signal" : "exit status",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    CHECK(clean);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBRARY REGISTRY-FILE\n", argv[0]);
        return 2;
    }
    if (!makeScratch("c_host_exit_release")) return 1;
    runCase(argv[1], argv[2], kHandlerAfterLoading);
    runCase(argv[1], argv[2], kHandlerBeforeLoading);
    CHECK(rmdir(scratch) == 0);
    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
