#pragma once
// A program started by a host for one request, the way the host keeps a
// library with a poor record at arm's length: whatever the program does
// (crash, hang, allocate without end, answer nonsense) costs that one
// request, never the host.
//
// The program is started with its limits as arguments (CPU seconds, bytes of
// memory), then the host's process id (process_limits.h applies them), and
// these descriptors:
//   0: a sealed memory file holding the request, read from its start;
//   1: a pipe for the answer;
//   3: when the host hands one, the file the request is about, opened by
//      the host (a file replaced or removed by name since is still this one).
// The host reads the answer until the request's wall time, then waits for
// the program to end until then, and ends it past it.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace process {

constexpr int kRequestFd = 0;
constexpr int kReplyFd = 1;
constexpr int kDocumentFd = 3;

// The limits one request runs under. The wall time is kept by the host
// (the program is killed); the others by the program on itself.
struct Limits {
    int cpuSeconds = 0;
    std::uint64_t memoryBytes = 0;
    int wallMilliseconds = 0;
};

enum class Start {
    Started,
    // No memory, process or descriptor for it could be had now: the host's
    // lack of memory.
    OutOfMemory,
    // The program cannot be run at all.
    NotRunnable,
};

enum class Ending {
    Finished,     // it ended of itself with status 0
    OutOfMemory,  // it ended at its memory limit (process_limits.h)
    Failed,       // any other end: a fault, a limit of time, another status
};

// The bytes of a text, as a part of a request (or any other byte span).
inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// True for a file that can be run.
bool IsExecutable(const std::string& path);

class RequestProcess {
public:
    RequestProcess() = default;
    // Stops a program still running.
    ~RequestProcess();
    RequestProcess(const RequestProcess&) = delete;
    RequestProcess& operator=(const RequestProcess&) = delete;

    // Starts `program` with the request (its parts one after the other) and
    // the limits. `widePipe` asks for a pipe of a megabyte, for answers of
    // many pixels. `document`, when not -1, is a descriptor of the host's
    // that the program gets as kDocumentFd; the program gets no other.
    Start Begin(const std::string& program, std::initializer_list<std::span<const std::uint8_t>> request,
                const Limits& limits, bool widePipe, int document = -1);
    // Reads `size` bytes of the answer; false when the program ends, or the
    // wall time passes, before they are whole.
    bool Read(void* data, std::size_t size);
    // Waits for the program to end until the wall time, then ends it.
    Ending Finish();
    // Ends the program at once (its answer is not wanted).
    Ending Stop();

private:
    Ending reap(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = 0;
    int reply_ = -1;
    std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace process
