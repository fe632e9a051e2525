#include "platform/gdiplus/address_space_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace gdiplus {
namespace {

bool KernelCountsEveryMapping() {
    std::ifstream mode("/proc/sys/vm/overcommit_memory");
    int value = 0;
    return mode >> value && value == 2;
}

// The answer in a child process whose soft address-space limit is `soft`
// (the hard one is kept); -1 when the limit could not be set.
int AnswerUnderLimit(rlim_t soft) {
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        limit.rlim_cur = soft;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        ::_exit(AddressSpaceMayBeRefused() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2) return -1;
    return WEXITSTATUS(status);
}

TEST(AddressSpaceLimitTest, ALimitInForceMayRefuseAndNoneOnlyWhereTheKernelCountsEveryMapping) {
    rlimit inherited{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &inherited), 0);
    if (inherited.rlim_max != RLIM_INFINITY) GTEST_SKIP() << "the test runs under a hard address-space limit";
    struct Case {
        rlim_t soft;
        int answer;
    };
    const Case cases[] = {
        {RLIM_INFINITY, KernelCountsEveryMapping() ? 1 : 0},
        {rlim_t{64} << 40, 1},  // far above anything mapped: still a limit
        {rlim_t{1} << 30, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerUnderLimit(c.soft), c.answer) << "soft limit " << c.soft;
}

}  // namespace
}  // namespace gdiplus
