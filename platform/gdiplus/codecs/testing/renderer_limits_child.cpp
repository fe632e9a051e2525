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
#include "platform/gdiplus/codecs/testing/child_coverage.h"

namespace gdiplus::codecs::metafile_fuzzing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void RunChild(const MetafileRendererLimits& limits, const std::function<void()>& draw,
                           ChildCoverage& coverage) {
    coverage.StartInChild();
    std::string cpu = std::to_string(limits.cpuSeconds);
    std::string memory = std::to_string(limits.memoryBytes + metafile_render::ResidentBytes());
    char name[] = "drawing";
    char* arguments[] = {name, cpu.data(), memory.data(), nullptr};
    if (!metafile_render::ApplyProcessLimits(3, arguments)) ::_exit(2);
    draw();
    coverage.SaveInChild();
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

// The limit that stopped the child, or null when none did.
const char* LimitThatStopped(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return "its CPU time";
    // Sent past the wall time, or a second past the CPU time.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return "its wall or CPU time";
    if (WIFEXITED(status) && WEXITSTATUS(status) == metafile_render::kResidentMemoryExitStatus) return "its memory";
    return nullptr;
}

// Set (to anything) by scripts/fuzz for the committed inputs of mended faults
// that ended by themselves when committed: a stop at a limit is then a
// slowness come back, and fails the input. The CPU time and memory stay
// limited, but not the wall time, which a busy machine can run out with an
// input as fast as ever (a child that waits for ever is stopped by
// libFuzzer's timeout of the input).
bool StopsFail() { return std::getenv("METAFILE_FUZZ_STOPS_FAIL") != nullptr; }

}  // namespace

void DrawUnderRendererLimits(const metafile_render::RenderRequest& request, const std::function<void()>& draw) {
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(request);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
    const Clock::time_point deadline =
        Clock::now() + (StopsFail() ? std::chrono::milliseconds(std::chrono::hours(24))
                                    : std::chrono::milliseconds(limits.wallMilliseconds));
    ChildCoverage coverage;
    const pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) {
        ::close(pipeEnds[0]);
        RunChild(limits, draw, coverage);
    }
    ::close(pipeEnds[1]);
    const int status = AwaitChild(child, pipeEnds[0], deadline);
    ::close(pipeEnds[0]);
    coverage.AddToParent();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (const char* limit = LimitThatStopped(status)) {
        if (!StopsFail()) return;
        std::fprintf(stderr, "the drawing was stopped at the renderer's limits (%s)\n", limit);
        std::abort();
    }
    std::fprintf(stderr, "the drawing's process %s %d\n", WIFSIGNALED(status) ? "died of signal" : "ended with status",
                 WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    std::abort();
}

}  // namespace gdiplus::codecs::metafile_fuzzing
