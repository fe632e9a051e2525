#include "platform/gdiplus/codecs/testing/renderer_limits_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdiplus/codecs/metafile_process.h"
#include "platform/gdiplus/codecs/renderer/process_limits.h"

namespace gdiplus::codecs::metafile_fuzzing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void RunChild(const MetafileRendererLimits& limits, const std::function<void()>& draw) {
    std::string cpu = std::to_string(limits.cpuSeconds);
    std::string memory = std::to_string(limits.memoryBytes + metafile_render::ResidentBytes());
    std::string host = std::to_string(::getppid());
    char name[] = "drawing";
    char* arguments[] = {name, cpu.data(), memory.data(), host.data(), nullptr};
    if (!metafile_render::ApplyProcessLimits(4, arguments)) ::_exit(2);
    draw();
    // No exit handlers: the leak checker has nothing to say of a process that
    // drew once, as the renderer program ends after one drawing.
    ::_exit(0);
}

// Waits for the child to end (its end of the pipe closes) until the
// deadline, then stops it; its status.
int AwaitChild(pid_t child, int pipeEnd, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd ended{pipeEnd, POLLIN, 0};
        const int ready = ::poll(&ended, 1, static_cast<int>(left));
        if (ready > 0) break;
        if (ready < 0 && errno != EINTR) break;
    }
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    ::kill(child, SIGKILL);  // past the wall time, as the engine stops the program
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool StoppedAtALimit(int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL;
    return WIFEXITED(status) && WEXITSTATUS(status) == metafile_render::kResidentMemoryExitStatus;
}

}  // namespace

void DrawUnderRendererLimits(const metafile_render::RenderRequest& request, const std::function<void()>& draw) {
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(request);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
    const pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) {
        ::close(pipeEnds[0]);
        RunChild(limits, draw);
    }
    ::close(pipeEnds[1]);
    const int status = AwaitChild(child, pipeEnds[0], deadline);
    ::close(pipeEnds[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (StoppedAtALimit(status)) return;
    std::fprintf(stderr, "the drawing's process %s %d\n", WIFSIGNALED(status) ? "died of signal" : "ended with status",
                 WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    std::abort();
}

}  // namespace gdiplus::codecs::metafile_fuzzing
