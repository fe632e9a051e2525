// The program is started with posix_spawn, never a bare fork: hosts run many
// threads, and a forked copy of one of them may hold any lock. Every
// descriptor made here is close-on-exec, so that a program another thread of
// the host starts at the same time inherits none of them; the program gets
// its two, the host's stderr and the document handed to it, no other.
#include "platform/process/request_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/process/descriptor_io.h"
#include "platform/process/process_limits.h"

extern char** environ;

namespace process {
namespace {

using Clock = std::chrono::steady_clock;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A descriptor moved above the three the program gets, so that none of ours
// is overwritten while the program's are put in place.
bool moveAbove(Descriptor& fd, int lowest) {
    if (fd.get() > lowest) return true;
    const int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, lowest + 1);
    if (moved < 0) return false;
    fd.reset(moved);
    return true;
}

// The request in a memory file sealed against change: the program reads it
// from its start.
Descriptor requestFile(std::initializer_list<std::span<const std::uint8_t>> parts) {
    Descriptor fd(::memfd_create("request", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd.ok()) return {};
    for (const auto& part : parts)
        if (!WriteAll(fd.get(), part.data(), part.size())) return {};
    if (::lseek(fd.get(), 0, SEEK_SET) != 0 ||
        ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return fd;
}

class SpawnActions {
public:
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return ok_ ? &actions_ : nullptr; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    // The program starts with every signal at its default and none blocked,
    // whatever the host set: the CPU limit's signal must end it.
    SpawnAttributes() {
        ok_ = ::posix_spawnattr_init(&attributes_) == 0;
        if (!ok_) return;
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        ok_ = ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
              ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
              ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return ok_ ? &attributes_ : nullptr; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Asks the pipe for room for a megabyte, so that many pixels cross in few
// turns of the two processes; a pipe that cannot grow is only slower.
void widenPipe(int fd) { ::fcntl(fd, F_SETPIPE_SZ, 1 << 20); }

}  // namespace

bool IsExecutable(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

RequestProcess::~RequestProcess() {
    if (pid_ > 0) Stop();
    if (reply_ >= 0) ::close(reply_);
}

Start RequestProcess::Begin(const std::string& program, std::initializer_list<std::span<const std::uint8_t>> request,
                            const Limits& limits, bool widePipe, int document) {
    if (pid_ > 0 || reply_ >= 0) return Start::NotRunnable;  // one program a request
    Descriptor input = requestFile(request);
    int pipeEnds[2] = {-1, -1};
    if (!input.ok() || ::pipe2(pipeEnds, O_CLOEXEC) != 0) return Start::OutOfMemory;
    Descriptor replyRead(pipeEnds[0]), replyWrite(pipeEnds[1]);
    if (widePipe) widenPipe(replyWrite.get());
    // Above the host's stderr too, which the program keeps, and above the
    // document's place. The document is handed as a copy made here, also
    // moved above them, whatever number the host's has.
    constexpr int kKeptByProgram = kDocumentFd;
    Descriptor file;
    if (document >= 0) {
        file.reset(::fcntl(document, F_DUPFD_CLOEXEC, kKeptByProgram + 1));
        if (!file.ok()) return errno == EBADF ? Start::NotRunnable : Start::OutOfMemory;
    }
    if (!moveAbove(input, kKeptByProgram) || !moveAbove(replyWrite, kKeptByProgram)) return Start::OutOfMemory;

    // Whatever the host holds open without close-on-exec stays with the host.
    const int firstClosed = file.ok() ? kDocumentFd + 1 : kDocumentFd;
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.get() || !attributes.get()) return Start::OutOfMemory;
    const bool arranged = ::posix_spawn_file_actions_adddup2(actions.get(), input.get(), kRequestFd) == 0 &&
                          ::posix_spawn_file_actions_adddup2(actions.get(), replyWrite.get(), kReplyFd) == 0 &&
                          (!file.ok() ||
                           ::posix_spawn_file_actions_adddup2(actions.get(), file.get(), kDocumentFd) == 0) &&
                          ::posix_spawn_file_actions_addclosefrom_np(actions.get(), firstClosed) == 0;
    if (!arranged) return Start::OutOfMemory;

    std::string cpu = std::to_string(limits.cpuSeconds), memory = std::to_string(limits.memoryBytes),
                host = std::to_string(::getpid());
    char* arguments[] = {const_cast<char*>(program.c_str()), cpu.data(), memory.data(), host.data(), nullptr};
    pid_t pid = 0;
    deadline_ = Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
    // A start that found no memory for the new process is the host's lack of
    // memory; a program that cannot be run at all is another failure.
    if (const int failed = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), arguments, environ);
        failed != 0)
        return failed == ENOMEM || failed == EAGAIN ? Start::OutOfMemory : Start::NotRunnable;
    pid_ = pid;
    reply_ = replyRead.release();
    return Start::Started;
}

bool RequestProcess::Read(void* data, std::size_t size) {
    if (reply_ < 0) return false;
    return ReadAll(reply_, data, size, [&] {
        for (;;) {
            pollfd polled{reply_, POLLIN, 0};
            const int ready = ::poll(&polled, 1, millisecondsLeft(deadline_));
            if (ready < 0 && errno == EINTR) continue;
            return ready > 0;
        }
    });
}

Ending RequestProcess::Finish() { return reap(deadline_); }

Ending RequestProcess::Stop() { return reap(Clock::now()); }

// Waits for the program to end until the deadline, then ends it.
Ending RequestProcess::reap(Clock::time_point deadline) {
    if (pid_ <= 0) return Ending::Failed;
    const pid_t pid = std::exchange(pid_, 0);
    // Its descriptor turns readable when it ends.
    const Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (!WIFEXITED(status)) return Ending::Failed;
            if (WEXITSTATUS(status) == 0) return Ending::Finished;
            return WEXITSTATUS(status) == kResidentMemoryExitStatus ? Ending::OutOfMemory : Ending::Failed;
        }
        if (done < 0 && errno == EINTR) continue;
        // A host that ignores SIGCHLD has its children reaped by the system.
        if (done < 0) return errno == ECHILD ? Ending::Finished : Ending::Failed;
        if (Clock::now() >= deadline) break;
        if (ended.ok()) {
            pollfd polled{ended.get(), POLLIN, 0};
            ::poll(&polled, 1, millisecondsLeft(deadline));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return Ending::Failed;
}

}  // namespace process
