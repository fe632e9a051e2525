/* A plain C host that uses the scanning control and then simply ends, as most
 * hosts do: it creates Twain by its class ID, asks for the sources (or opens
 * the default one, or scans a page), releases the control (or forgets it, or
 * closes the engine from an exit handler) and leaves through the C library's
 * exit; SANE is closed when the last control ends. Each case runs in a child
 * process of its own, with
 * the machine's own SANE configuration (/etc/sane.d, every backend the system
 * ships: "machine" as third argument) or with a private one naming SANE's
 * "test" backend; the child must end with status 0. SANE's backends keep
 * static objects that the exit handlers destroy, so SANE must be closed
 * before the process ends, never by an exit handler of the engine.
 * Usage: c_host_sane_exit LIBRARY REGISTRY-FILE [machine]. */
#include <sys/wait.h>

#include "c_host_sane.h"

enum {
    kTwainGetSourceCount = 0x6003007f,
};

/* What the child does with the control before it releases it. */
typedef enum {
    kCountSources,
    kOpenDefaultSource,
    kScanAPage,
    kCountSourcesKeepingTheControl,
    kCountSourcesUnloadingAtExit
} Use;

static const char* useName(Use use) {
    switch (use) {
    case kCountSources: return "count the sources";
    case kOpenDefaultSource: return "open the default source";
    case kScanAPage: return "scan a page";
    case kCountSourcesKeepingTheControl: return "count the sources, the control never released";
    case kCountSourcesUnloadingAtExit: return "count the sources, the engine unloaded by an exit handler";
    }
    return "";
}

static void useControl(Use use, int machine) {
    const int32_t count = callLong(kTwainGetSourceCount, NULL, 0);
    CHECK(machine ? count >= 0 : count == 2);
    if (use == kOpenDefaultSource) {
        /* The machine may have no scanner: only the test backend must open. */
        const int opened = openDefault();
        CHECK(machine || opened);
    }
    if (use == kScanAPage) {
        CHECK(openDefault());
        const int32_t image = acquireImage();
        CHECK(image != 0);
    }
}

/* The function of the engine the control loaded beside the library; NULL
 * when the engine is not loaded. */
static const char* loadedLibrary = NULL;
static int32_t (*engineFunction(const char* name))(void) {
    char path[4096];
    const char* slash = strrchr(loadedLibrary, '/');
    snprintf(path, sizeof path, "%.*slibmvtwain.so", slash ? (int)(slash - loadedLibrary + 1) : 0, loadedLibrary);
    void* engine = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    int32_t (*function)(void) = engine ? (int32_t (*)(void))dlsym(engine, name) : NULL;
    if (engine) dlclose(engine);
    return function;
}

/* The engine's TWAIN state; 0 when it is not loaded. */
static int32_t engineState(void) {
    int32_t (*stateOf)(void) = engineFunction("MVTWAIN_State");
    return stateOf ? stateOf() : 0;
}

/* A host that closes the engine from an exit handler (a static object's
 * destructor), registered before SANE loaded its backends: it runs after
 * their static objects are gone. */
static void unloadAtExit(void) {
    int32_t (*unload)(void) = engineFunction("MVTWAIN_UnloadSourceManager");
    if (unload) unload();
}

/* The child: sets up the configuration, registers the library, uses the
 * control, releases it and leaves through exit() with the library still
 * loaded, as most hosts end: every library's exit handlers run then. */
static void runChild(const char* library, const char* registry, Use use, int machine) {
    failures = 0; /* the parent's count is not the child's */
    setenv("TMPDIR", pathIn("tmp"), 1);
    setenv("XDG_CONFIG_HOME", pathIn("config"), 1);
    if (machine) unsetenv("SANE_CONFIG_DIR");
    else setenv("SANE_CONFIG_DIR", pathIn("sane"), 1);
    loadedLibrary = library;
    if (use == kCountSourcesUnloadingAtExit) atexit(unloadAtExit);
    if (!loadServer(library, registry)) exit(3);
    CHECK(serverRegister() == 0);
    calledControl = createControl(&kClsidTwain);
    if (!calledControl) exit(3);
    VARIANT hide[1] = {argFlag(1)};
    callNone(kTwainSetHideUI, hide, 1);
    /* A second control: SANE stays open while either holds it. */
    Dispatch* other = use == kCountSources ? createControl(&kClsidTwain) : NULL;
    useControl(use, machine);
    if (other) {
        CHECK(other->vtbl->Release(other) == 0);
        CHECK(engineState() == 3);
    }
    /* A host that forgets its control still ends: SANE is then left open. */
    if (use != kCountSourcesKeepingTheControl && use != kCountSourcesUnloadingAtExit) {
        CHECK(calledControl->vtbl->Release(calledControl) == 0);
        CHECK(engineState() == 1);
    }
    CHECK(serverUnregister() == 0);
    exit(failures ? 1 : 0);
}

static void runCase(const char* library, const char* registry, Use use, int machine) {
    fflush(NULL);
    const pid_t child = fork();
    CHECK(child >= 0);
    if (child == 0) runChild(library, registry, use, machine);
    if (child < 0) return;
    int status = 0;
    CHECK(waitpid(child, &status, 0) == child);
    const int clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!clean)
        fprintf(stderr, "%s with the %s SANE configuration: %s %d\n", useName(use),
                machine ? "machine's" : "test backend's", WIFSIGNALED(status) ? "signal" : "exit status",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    CHECK(clean);
}

int main(int argc, char** argv) {
    const int machine = argc == 4 && strcmp(argv[3], "machine") == 0;
    if (argc != 3 && !machine) {
        fprintf(stderr, "usage: %s LIBRARY REGISTRY-FILE [machine]\n", argv[0]);
        return 2;
    }
    makeFolders();
    runCase(argv[1], argv[2], kCountSources, machine);
    runCase(argv[1], argv[2], kOpenDefaultSource, machine);
    /* The machine may have no scanner to scan from; a control left behind
     * is a leak the leak check of the test backend's run would report. */
    if (!machine) runCase(argv[1], argv[2], kScanAPage, 0);
    if (machine) runCase(argv[1], argv[2], kCountSourcesKeepingTheControl, 1);
    if (machine) runCase(argv[1], argv[2], kCountSourcesUnloadingAtExit, 1);
    return finishScratch();
}
