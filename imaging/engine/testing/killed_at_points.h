#pragma once
// Work killed part-way, as a host is killed at a moment no one chose, yet at
// points a test can name: the work runs in a forked child that the test
// traces (ptrace), and the child is sent SIGKILL as its calling thread enters
// its n-th system call that makes, writes, names, syncs, closes or removes a
// file. A table kills a member at points spread over all the calls it makes.
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace scanvelt::testing_support {

enum class KilledAt { Killed, Finished, Failed };

// Whether the system call may change a file or what names it.
inline bool ChangesFiles(long call) {
    switch (call) {
    case SYS_open: case SYS_openat: case SYS_creat: case SYS_write: case SYS_pwrite64: case SYS_writev:
    case SYS_pwritev: case SYS_ftruncate: case SYS_fsync: case SYS_fdatasync: case SYS_sync_file_range:
    case SYS_link: case SYS_linkat: case SYS_rename: case SYS_renameat: case SYS_renameat2: case SYS_unlink:
    case SYS_unlinkat: case SYS_mkdir: case SYS_mkdirat: case SYS_rmdir: case SYS_close: case SYS_fchmod:
        return true;
    default: return false;
    }
}

// Runs `work` in a traced child, killed as it enters its `point`-th call that
// changes files (from 1; 0 never). Finished, with `calls` set to how many such
// calls it made, when the work ended first.
inline KilledAt RunKilledAt(int point, const std::function<void()>& work, int* calls = nullptr) {
    const pid_t child = ::fork();
    if (child < 0) return KilledAt::Failed;
    if (child == 0) {
        // Never outlives the test, whatever fails there.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
        ::raise(SIGSTOP);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return KilledAt::Failed;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0, signal = 0;
    bool entering = true;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) return KilledAt::Failed;
        signal = 0;
        if (::waitpid(child, &status, 0) != child) return KilledAt::Failed;
        if (WIFEXITED(status)) {
            if (calls) *calls = seen;
            return WEXITSTATUS(status) == 0 ? KilledAt::Finished : KilledAt::Failed;
        }
        if (WIFSIGNALED(status)) return KilledAt::Failed;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // the child's own signal, passed on
            continue;
        }
        if (entering) {
            const long call = ::ptrace(PTRACE_PEEKUSER, child, offsetof(user_regs_struct, orig_rax), nullptr);
            if (ChangesFiles(call) && ++seen == point) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? KilledAt::Killed : KilledAt::Failed;
            }
        }
        entering = !entering;
    }
}

// Points spread over `calls` calls: the first few one by one, then `spread`
// more evenly up to the last.
inline std::vector<int> PointsOver(int calls, int first = 3, int spread = 6) {
    std::set<int> points;
    for (int p = 1; p <= std::min(first, calls); ++p) points.insert(p);
    for (int i = 1; i <= spread && calls > 0; ++i) points.insert(std::max(1, calls * i / spread));
    return {points.begin(), points.end()};
}

}  // namespace scanvelt::testing_support
