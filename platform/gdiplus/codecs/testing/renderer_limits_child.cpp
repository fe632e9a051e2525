#include "platform/gdiplus/codecs/testing/renderer_limits_child.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/descriptor_io.h"
#include "platform/gdiplus/codecs/metafile_process.h"
#include "platform/process/process_limits.h"
#include "platform/gdiplus/codecs/testing/child_coverage.h"

namespace gdiplus::codecs::metafile_fuzzing {
namespace {

using Clock = std::chrono::steady_clock;

// What the target sends the server for one drawing; the metafile's bytes
// follow.
struct Job {
    metafile_render::RenderRequest request;
    std::uint32_t detail = 0;
    std::int32_t wallMilliseconds = 0;
    std::uint64_t byteCount = 0;
};

// What the server answers: how the drawing's process ended.
struct Outcome {
    std::int32_t status = 0;        // as waitpid gives it
    std::uint8_t started = 0;       // it got as far as its drawing
    std::uint8_t pastWallTime = 0;  // stopped at its wall time
    std::int64_t cpuMilliseconds = 0;
};

struct Server {
    int socket = -1;
    ChildCoverage* coverage = nullptr;
};

Server& TheServer() {
    static Server server;
    return server;
}

// Whole messages over the socket, across interruptions (libFuzzer's timer
// signal among them), read with the renderer protocol's ReadAll. Written with
// send, not write: no SIGPIPE, so a server gone is told, not a silent end.
bool SendAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::send(fd, at, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The drawing's process, forked from the server.
[[noreturn]] void RunChild(const Job& job, std::span<const std::uint8_t> bytes, Drawing drawing,
                           ChildCoverage& coverage, pid_t server, int startedEnd) {
    // Ends with the server, which ends with the target: a target ended by
    // libFuzzer's timeout or a stop of the run no longer waits for it, and a
    // child hung without using its CPU time would be left behind for ever.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != server) ::_exit(2);
    ::close(TheServer().socket);
    coverage.StartInChild();
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(job.request);
    std::string cpu = std::to_string(limits.cpuSeconds);
    std::string memory = std::to_string(limits.memoryBytes + process::ResidentBytes());
    std::string host = std::to_string(server);
    char name[] = "drawing";
    char* arguments[] = {name, cpu.data(), memory.data(), host.data(), nullptr};
    if (!process::ApplyProcessLimits(4, arguments)) ::_exit(2);
    const char started = 1;
    if (::write(startedEnd, &started, 1) != 1) ::_exit(2);
    drawing(job.request, bytes, job.detail);
    coverage.SaveInChild();
    // No exit handlers: the leak checker has nothing to say of a process that
    // drew once, as the renderer program ends after one drawing.
    ::_exit(0);
}

// Waits until the child has closed its end of the pipe (it ended), or the
// deadline; notes whether it said that it started. True when it ended.
bool AwaitEnd(int pipeEnd, Clock::time_point deadline, Outcome& outcome) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ended{pipeEnd, POLLIN, 0};
        const int ready = ::poll(&ended, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char byte = 0;
        const ssize_t got = ::read(pipeEnd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got == 1) {
            outcome.started = 1;
            continue;
        }
        return got == 0;
    }
}

// One drawing in a child of the server, stopped at its wall time.
Outcome DrawInChild(const Job& job, std::span<const std::uint8_t> bytes, Drawing drawing, ChildCoverage& coverage) {
    Outcome outcome;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) ::_exit(2);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(job.wallMilliseconds);
    const pid_t server = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) ::_exit(2);
    if (child == 0) {
        ::close(pipeEnds[0]);
        RunChild(job, bytes, drawing, coverage, server, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    const bool ended = AwaitEnd(pipeEnds[0], deadline, outcome);
    ::close(pipeEnds[0]);
    // A child that has closed its descriptors is on its way out, which takes
    // a moment more.
    int status = 0;
    rusage usage{};
    pid_t reaped = 0;
    while ((reaped = ::wait4(child, &status, WNOHANG, &usage)) == 0 && ended && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (reaped != child) {
        ::kill(child, SIGKILL);  // past the wall time, as the engine stops the program
        outcome.pastWallTime = 1;
        while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    }
    outcome.status = status;
    outcome.cpuMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
                              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    return outcome;
}

// The server: one thread, which reads a drawing, forks it and answers how it
// ended, until the target closes its end.
[[noreturn]] void Serve(int socket, Drawing drawing, ChildCoverage& coverage, pid_t target) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != target) ::_exit(2);
    std::vector<std::uint8_t> bytes;
    Job job;
    while (process::ReadAll(socket, &job, sizeof job)) {
        // The target sends what libFuzzer hands it, which it holds in memory.
        bytes.resize(job.byteCount);
        if (!process::ReadAll(socket, bytes.data(), bytes.size())) break;
        const Outcome outcome = DrawInChild(job, bytes, drawing, coverage);
        if (!SendAll(socket, &outcome, sizeof outcome)) break;
    }
    ::_exit(0);
}

// The threads of this process; 0 when /proc cannot tell.
int ThreadCount() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
    return count;
}

// Asks the server for one drawing; its counts added to this process's.
Outcome DrawInServer(const Job& job, std::span<const std::uint8_t> bytes) {
    Server& server = TheServer();
    if (server.socket < 0) {
        std::fprintf(stderr, "the drawing server was not started (StartDrawingServer)\n");
        std::abort();
    }
    Outcome outcome;
    if (!SendAll(server.socket, &job, sizeof job) || !SendAll(server.socket, bytes.data(), bytes.size()) ||
        !process::ReadAll(server.socket, &outcome, sizeof outcome)) {
        std::fprintf(stderr, "the drawing server ended\n");
        std::abort();
    }
    server.coverage->AddToParent();
    return outcome;
}

// The limit that stopped the child, or null when none did (its wall time is
// told apart by the server).
const char* LimitThatStopped(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return "its CPU time";
    // The system's, a second past the CPU time.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return "its CPU time";
    if (WIFEXITED(status) && WEXITSTATUS(status) == process::kResidentMemoryExitStatus) return "its memory";
    return nullptr;
}

// Set (to anything) by scripts/fuzz for the committed inputs of mended faults
// that ended by themselves when committed: a stop at a limit is then a
// slowness come back, and fails the input.
bool StopsFail() { return std::getenv("METAFILE_FUZZ_STOPS_FAIL") != nullptr; }

// A stop at the wall time is no verdict on the input: a busy machine runs it
// out with a drawing as fast as ever (the CPU time, which a slow drawing runs
// out first, is the renderer's limit that tells). So a drawing stopped there
// is drawn again with a longer wall time, and fails only when it keeps
// running past it: a drawing that did not end is never a pass. The inputs
// known to end by themselves get the longer time from the first drawing.
constexpr int kWallStretch = 4;
constexpr int kDrawingsPastWallTime = 3;

}  // namespace

void StartDrawingServer(Drawing drawing) {
    Server& server = TheServer();
    if (server.socket >= 0) return;
    if (const int threads = ThreadCount(); threads > 1) {
        std::fprintf(stderr, "the drawing server must start while the target has one thread (it has %d)\n", threads);
        std::abort();
    }
    // The counts of every drawing come back through this one map, shared by
    // the server's children; one drawing runs at a time.
    static ChildCoverage coverage;
    server.coverage = &coverage;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    const pid_t target = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::close(ends[0]);
        server.socket = ends[1];
        Serve(ends[1], drawing, coverage, target);
    }
    ::close(ends[1]);
    server.socket = ends[0];
}

void DrawUnderRendererLimits(const metafile_render::RenderRequest& request, std::span<const std::uint8_t> bytes,
                             std::uint32_t detail) {
    const MetafileRendererLimits limits = MetafileRendererLimitsFor(request);
    Job job;
    job.request = request;
    job.detail = detail;
    job.byteCount = bytes.size();
    Outcome outcome;
    for (int drawn = 0; drawn < kDrawingsPastWallTime; ++drawn) {
        job.wallMilliseconds = limits.wallMilliseconds * (StopsFail() || drawn > 0 ? kWallStretch : 1);
        outcome = DrawInServer(job, bytes);
        if (!outcome.pastWallTime) break;
    }
    const int status = outcome.status;
    if (outcome.pastWallTime) {
        std::fprintf(stderr,
                     "the drawing %s within its wall time, %d times in a row (the last: %d ms, %lld ms of CPU time)\n",
                     outcome.started ? "did not end" : "did not start", kDrawingsPastWallTime, job.wallMilliseconds,
                     static_cast<long long>(outcome.cpuMilliseconds));
        std::abort();
    }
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
