// The type probe of files cut short, run under valgrind, which sees a
// comparison of bytes that were never read (testdata/short_file_probe.cpp).
// valgrind cannot run a program built with the address sanitizer: this test
// is built only without the sanitizers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plugins/mvimgplug/testing/plugin_test_support.h"

namespace mvimgplug::testing {
namespace {

TEST(ShortFileProbe, ReadsOnlyWhatTheFilesHold) {
    ASSERT_EQ(std::system("valgrind --version >/dev/null 2>&1"), 0) << "valgrind is missing: scripts/setup installs it";
    ScratchFolder scratch;
    const std::string command = std::string("valgrind --quiet --error-exitcode=99 ") + SHORT_FILE_PROBE + " " +
                                scratch.path() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace mvimgplug::testing
