#include "platform/win/address_space.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/win/testing/mapped_bytes.h"

namespace win {
namespace {

using testing::MappedBytes;

// Room is there with no ceiling; under a ceiling a few megabytes over what
// the process holds, a block beyond them is short and one within is not.
TEST(AddressSpaceTest, ShortOnlyWhereTheCeilingLeavesNoRoom) {
    EXPECT_FALSE(AddressSpaceShort(std::size_t{64} << 20));
    EXPECT_FALSE(AddressSpaceShort(0));
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit ceiling{};
        ::getrlimit(RLIMIT_AS, &ceiling);
        ceiling.rlim_cur = MappedBytes() + (std::size_t{8} << 20);
        if (::setrlimit(RLIMIT_AS, &ceiling) != 0) ::_exit(3);
        const bool beyond = AddressSpaceShort(std::size_t{64} << 20);
        const bool within = AddressSpaceShort(std::size_t{1} << 20);
        ::_exit(beyond && !within ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace win
