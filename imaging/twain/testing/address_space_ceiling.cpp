#include "imaging/twain/testing/address_space_ceiling.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/win/testing/mapped_bytes.h"

namespace scanvelt::testing_support {
namespace {

// What the child exits with when its ceiling could not be set: no verdict.
constexpr int kNoCeiling = 125;
// A child that has not answered by then hangs: it is ended by SIGALRM.
constexpr unsigned kChildSeconds = 60;

}  // namespace

std::string ChildEnd::describe() const {
    if (signal != 0) return "killed by signal " + std::to_string(signal);
    if (exitCode == kNoCeiling) return "the address space ceiling could not be set";
    if (!answer) return "ended with exit code " + std::to_string(exitCode) + " before answering";
    return "answered " + std::to_string(*answer);
}

ChildEnd RunUnderAddressSpaceCeiling(std::optional<std::size_t> headroom, const std::function<void()>& prepare,
                                     const std::function<int()>& act, const std::function<std::uint64_t()>& inspect) {
    ChildEnd end;
    int channel[2];
    if (::pipe(channel) != 0) return end;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A crash ends the child as it ends a host; the sanitizer's report
        // would need memory the ceiling no longer gives and can hang.
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(fault, SIG_DFL);
        ::alarm(kChildSeconds);
        prepare();
        rlimit unlimited{};
        if (::getrlimit(RLIMIT_AS, &unlimited) != 0) ::_exit(kNoCeiling);
        if (headroom) {
            const std::size_t mapped = win::testing::MappedBytes();
            rlimit ceiling = unlimited;
            ceiling.rlim_cur = mapped + *headroom;
            if (mapped == 0 || (unlimited.rlim_max != RLIM_INFINITY && ceiling.rlim_cur > unlimited.rlim_max))
                ::_exit(kNoCeiling);
            if (::setrlimit(RLIMIT_AS, &ceiling) != 0) ::_exit(kNoCeiling);
        }
        const int answer = act();
        if (::setrlimit(RLIMIT_AS, &unlimited) != 0) ::_exit(kNoCeiling);
        const std::uint64_t fingerprint = inspect();
        const bool sent = ::write(channel[1], &answer, sizeof answer) == sizeof answer &&
                          ::write(channel[1], &fingerprint, sizeof fingerprint) == sizeof fingerprint;
        // No exit handlers: the parent's fixtures and the leak check belong to the parent.
        ::_exit(sent ? 0 : kNoCeiling);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return end;
    }
    int answer = 0;
    std::uint64_t fingerprint = 0;
    const bool answered = ::read(channel[0], &answer, sizeof answer) == sizeof answer &&
                          ::read(channel[0], &fingerprint, sizeof fingerprint) == sizeof fingerprint;
    ::close(channel[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return end;
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (answered) {
        end.answer = answer;
        end.fingerprint = fingerprint;
    }
    return end;
}

}  // namespace scanvelt::testing_support
