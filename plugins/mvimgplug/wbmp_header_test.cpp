// WBMP headers as the library reads them, byte by byte: an extension header
// cut off by the end of the file had it read its last byte again for good (a
// fuzzed file of 9 bytes never returned), and the sizes it keeps in 16 bits
// whatever number of bytes the file spends on them. Each load runs in a child
// process, so a load that never returns fails the case instead of the run.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/files/testing/fault_inputs.h"
#include "plugins/mvimgplug/mvimgplug.h"
#include "plugins/mvimgplug/testing/plugin_test_support.h"

namespace mvimgplug::testing {
namespace {

// Far above the milliseconds a load of a few bytes takes under the sanitizers.
constexpr auto kDeadline = std::chrono::seconds(30);

// "<width>x<height>" of the WBMP at `path` as the plug-in loads it ("0x0"
// when it refuses it), or "no answer" when the load has not returned by the
// deadline.
std::string LoadInChild(const std::string& path) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        Bitmap loaded(MVIMGPLUG_LoadU(kWbmp, U16(path).c_str(), 0));
        const std::string answer = std::to_string(loaded ? MVIMGPLUG_GetWidth(loaded.get()) : 0) + "x" +
                                   std::to_string(loaded ? MVIMGPLUG_GetHeight(loaded.get()) : 0);
        const bool written = ::write(pipeEnds[1], answer.data(), answer.size()) == ssize_t(answer.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string answer = child < 0 ? "no child" : "no answer";
    pollfd readable{pipeEnds[0], POLLIN, 0};
    if (child > 0 && ::poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kDeadline).count())) == 1) {
        char buffer[64];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) answer.assign(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return answer;
}

TEST(WbmpHeader, IsReadAsTheLibraryReadsIt) {
    const struct {
        const char* what;
        std::string bytes;
        const char* loaded;
    } cases[] = {
        // Type 0 in four bytes, a fixed byte saying extensions follow, one
        // whose 22 parameter bytes the file does not hold: the fuzz target's
        // committed input.
        {"an extension header cut off by the end of the file",
         FileBytes(files::testing::FaultInputPath("plugins_mvimgplug_fuzz", "wbmp-extension-header-cut-by-the-end.wbmp")),
         "0x0"},
        {"a file that ends where an extension header is announced", std::string("\0\x80", 2), "0x0"},
        {"extension bytes that each announce another, to the end", std::string("\0\x80\x80\xA0", 4), "0x0"},
        {"a file that ends before its fixed header byte", std::string("\0", 1), "0x0"},
        {"a size of 65535 x 65535, each number in ten bytes",
         std::string("\0\0", 2) + std::string(7, '\x80') + "\x83\xFF\x7F" + std::string(7, '\x80') + "\x83\xFF\x7F" +
             std::string(16, '\xFF'),
         "0x0"},
        {"a plain header", std::string("\0\0\x03\x02\xFF\xFF", 6), "3x2"},
        {"an extension of a multi-byte field", std::string("\0\x80\0\x81\x01\x03\x02\xFF\xFF", 9), "3x2"},
        {"two extension bytes of no fields", std::string("\0\x80\xA0\x20\x03\x02\xFF\xFF", 8), "3x2"},
        {"an extension of parameter bytes", std::string("\0\x80\x61" "abcdefg" "\x03\x02\xFF\xFF", 14), "3x2"},
        {"a type and a width in more bytes than 16 bits hold",
         std::string("\x84\x80\0\0\x84\x80\x03\x02\xFF\xFF", 10), "3x2"},
    };
    ASSERT_EQ(cases[0].bytes.size(), 9u) << "the committed input";
    ScratchFolder scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadInChild(scratch.write("header.wbmp", c.bytes)), c.loaded);
    }
}

}  // namespace
}  // namespace mvimgplug::testing
