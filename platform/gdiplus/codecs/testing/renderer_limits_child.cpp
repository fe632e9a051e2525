#include "platform/gdiplus/codecs/testing/renderer_limits_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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
                           ChildCoverage& coverage, pid_t parent) {
    // Ends with the target: a target ended by libFuzzer's timeout or a stop
    // of the run no longer waits for it, and a child hung without using its
    // CPU time would be left behind for ever.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(2);
    coverage.StartInChild();
    std::string cpu = std::to_string(limits.cpuSeconds);
    std::string memory = std::to_string(limits.memoryBytes + metafile_render::ResidentBytes());
    std::string host = std::to_string(::getppid());
    char name[] = "drawing";
    char* arguments[] = {name, cpu.data(), memory.data(), host.data(), nullptr};
    if (!metafile_render::ApplyProcessLimits(4, arguments)) ::_exit(2);
    draw();
    coverage.SaveInChild();
    // No exit handlers: the leak checker has nothing to say of a process that
    // drew once, as the renderer program ends after one drawing.
    ::_exit(0);
}

// Waits for the child to end (its end of the pipe closes) until the
// deadline, then stops it (and says so in `pastWallTime`); its status.
int AwaitChild(pid_t child, int pipeEnd, Clock::time_point deadline, bool& pastWallTime) {
    pastWallTime = false;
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
    pastWallTime = true;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The limit that stopped the child, or null when none did.
const char* LimitThatStopped(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return "its CPU time";
    // Sent past the wall time, or a second past the CPU time.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return "its wall time or CPU time";
    if (WIFEXITED(status) && WEXITSTATUS(status) == metafile_render::kResidentMemoryExitStatus) return "its memory";
    return nullptr;
}

// Set (to anything) by scripts/fuzz for the committed inputs of mended faults
// that ended by themselves when committed: a stop at a limit is then a
// slowness come back, and fails the input. A stop at the wall time alone
// tells nothing of the input, though: a busy machine runs it out with an
// input as fast as ever, and now and then a child hangs at its start, its
// threads waiting for a lock of the sanitizer's allocator that another
// thread held when it was forked. There the wall time is stretched, and a
// drawing stopped by it is drawn again, a few times, before it fails.
bool StopsFail() { return std::getenv("METAFILE_FUZZ_STOPS_FAIL") != nullptr; }
constexpr int kWallStretchWhenStopsFail = 4;
constexpr int kDrawingsWhenStopsFail = 3;

// One drawing in a child; its status.
int DrawInChild(const MetafileRendererLimits& limits, const std::function<void()>& draw, bool& pastWallTime) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
    const int wall = limits.wallMilliseconds * (StopsFail() ? kWallStretchWhenStopsFail : 1);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wall);
    ChildCoverage coverage;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) {
        ::close(pipeEnds[0]);
        RunChild(limits, draw, coverage, parent);
    }
    ::close(pipeEnds[1]);
    const int status = AwaitChild(child, pipeEnds[0], deadline, pastWallTime);
    ::close(pipeEnds[0]);
    coverage.AddToParent();
    return status;
}

}  // namespace

void DrawUnderRendererLimits(const metafile_render::RenderRequest& request, const std::function<void()>& draw) {
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(request);
    bool pastWallTime = false;
    int status = DrawInChild(limits, draw, pastWallTime);
    for (int drawn = 1; StopsFail() && pastWallTime && drawn < kDrawingsWhenStopsFail; ++drawn)
        status = DrawInChild(limits, draw, pastWallTime);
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
