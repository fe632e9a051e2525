/*
 * Wraps six system calls of the engine's unix file layer with functions that check one
 * process-wide State before calling the real ones. failRun and failNth arm one kind of call with a
 * window of call numbers, and fails() counts each wrapped call of the armed kind and fails those
 * inside the window. The real calls are taken from the layer before the wrappers are installed,
 * and the destructor installs nullptr, which gives the engine back its defaults.
 */
#include "platform/jet/testing/failing_system_calls.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <stdexcept>

namespace jet::testing {

namespace {

using Call = FailingSystemCalls::Call;

// Atomic fields, since the engine may make its system calls from any thread.
struct State {
    std::atomic<int> call{-1};  // the kind armed; -1: none
    std::atomic<int64_t> count{0};
    std::atomic<int64_t> failAt{0};
    std::atomic<int> error{0};
    std::atomic<bool> failed{false};
    std::atomic<int64_t> failLast{0};  // the last call that fails
    std::atomic<bool> kill{false};
};

State& state() {
    static State s;
    return s;
}

// Whether this call of `kind` is the one to fail (errno set then).
bool fails(Call kind) {
    State& s = state();
    // Calls of other kinds are not counted, so the count is of the armed kind only, since it was
    // armed.
    if (s.call.load() != static_cast<int>(kind)) return false;
    const int64_t n = ++s.count;
    // For example, failNth(Write, 3, EIO) sets the window to 3..3: the third write fails, the
    // second and fourth are made; failRun(Read, 2, 3, EIO) fails reads 2, 3 and 4.
    if (n < s.failAt.load() || n > s.failLast.load()) return false;
    s.failed = true;
    // SIGKILL ends the process here, before the real call is made.
    if (s.kill) ::kill(::getpid(), SIGKILL);
    errno = s.error.load();
    return true;
}

sqlite3_vfs* unixLayer() {
    sqlite3_initialize();
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    // xGetSystemCall and xSetSystemCall exist only from version 3 of the layer's structure.
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall) throw std::runtime_error("no unix file layer to wrap");
    return vfs;
}

template <typename F>
F real(const char* name) {
    sqlite3_vfs* vfs = unixLayer();
    return reinterpret_cast<F>(vfs->xGetSystemCall(vfs, name));
}

using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using TruncateFn = int (*)(int, off_t);
using OpenFn = int (*)(const char*, int, int);

struct RealCalls {
    ReadFn read = real<ReadFn>("read");
    PreadFn pread64 = real<PreadFn>("pread64");
    WriteFn write = real<WriteFn>("write");
    PwriteFn pwrite64 = real<PwriteFn>("pwrite64");
    TruncateFn ftruncate = real<TruncateFn>("ftruncate");
    OpenFn open = real<OpenFn>("open");
};

const RealCalls& calls() {
    static const RealCalls r;
    return r;
}

ssize_t readCall(int fd, void* buffer, size_t size) { return fails(Call::Read) ? -1 : calls().read(fd, buffer, size); }
ssize_t preadCall(int fd, void* buffer, size_t size, off_t offset) {
    return fails(Call::Read) ? -1 : calls().pread64(fd, buffer, size, offset);
}
ssize_t writeCall(int fd, const void* buffer, size_t size) {
    return fails(Call::Write) ? -1 : calls().write(fd, buffer, size);
}
ssize_t pwriteCall(int fd, const void* buffer, size_t size, off_t offset) {
    return fails(Call::Write) ? -1 : calls().pwrite64(fd, buffer, size, offset);
}
// Truncation shares the Write count with write and pwrite64.
int ftruncateCall(int fd, off_t size) { return fails(Call::Write) ? -1 : calls().ftruncate(fd, size); }
int openCall(const char* name, int flags, int mode) { return fails(Call::Open) ? -1 : calls().open(name, flags, mode); }

void install(const char* name, sqlite3_syscall_ptr call) {
    sqlite3_vfs* vfs = unixLayer();
    if (vfs->xSetSystemCall(vfs, name, call) != SQLITE_OK) throw std::runtime_error(std::string("cannot wrap ") + name);
}

}  // namespace

FailingSystemCalls::FailingSystemCalls() {
    disarm();
    // Fills the real calls before any wrapper is installed; read afterwards, they would be the
    // wrappers, which would call themselves.
    calls();
    install("read", reinterpret_cast<sqlite3_syscall_ptr>(readCall));
    install("pread64", reinterpret_cast<sqlite3_syscall_ptr>(preadCall));
    install("write", reinterpret_cast<sqlite3_syscall_ptr>(writeCall));
    install("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwriteCall));
    install("ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(ftruncateCall));
    install("open", reinterpret_cast<sqlite3_syscall_ptr>(openCall));
}

FailingSystemCalls::~FailingSystemCalls() {
    disarm();
    sqlite3_vfs* vfs = unixLayer();
    for (const char* name : {"read", "pread64", "write", "pwrite64", "ftruncate", "open"})
        vfs->xSetSystemCall(vfs, name, nullptr);
}

void FailingSystemCalls::failNth(Call call, int64_t n, int error, bool persistent) {
    // With persistent, calls is max - n, so the last failing call is n + (max - n) - 1 = max - 1
    // and the sum cannot overflow.
    failRun(call, n, persistent ? std::numeric_limits<int64_t>::max() - n : 1, error);
}

void FailingSystemCalls::failRun(Call call, int64_t n, int64_t calls, int error) {
    State& s = state();
    // The kind is cleared first and set last, so a wrapped call made meanwhile is not counted
    // against a half-set window.
    s.call = -1;
    s.failLast = n + calls - 1;
    s.kill = false;
    s.count = 0;
    s.failed = false;
    s.error = error;
    s.failAt = n;
    s.call = static_cast<int>(call);
}

void FailingSystemCalls::killAtNth(Call call, int64_t n) {
    failNth(call, n, 0);
    state().kill = true;
}

void FailingSystemCalls::disarm() {
    State& s = state();
    s.call = -1;
    s.count = 0;
    s.failAt = 0;
    // With the kind cleared, fails() returns false whatever the other fields hold.
    s.failed = false;
}

bool FailingSystemCalls::failed() const { return state().failed; }

}  // namespace jet::testing
