// Programs started for one request, and how the host learns how they ended:
// the answer of one that ends well, and for one that ends at a fault whether
// its memory had run out. Without the sanitizers only: there the memory limit
// is the address space, whose exhaustion ends a library's process by a fault
// (under AddressSanitizer a watch on the resident memory keeps it).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/process/request_process.h"

namespace process {
namespace {

constexpr Limits kLimits{5, std::uint64_t{256} << 20, 20'000};

TEST(RequestProcess, AnAnswerIsReadWholeFromAProgramThatEndsWell) {
    const std::string request = "a request in two parts", first = request.substr(0, 9), rest = request.substr(9);
    RequestProcess program;
    ASSERT_EQ(program.Begin(STAND_IN_ECHO, {BytesOf(first), BytesOf(rest)}, kLimits, false), Start::Started);
    std::string answer(request.size(), '\0');
    ASSERT_TRUE(program.Read(answer.data(), answer.size()));
    EXPECT_EQ(answer, request);
    char more = 0;
    EXPECT_FALSE(program.Read(&more, 1)) << "the answer ends where the program does";
    EXPECT_EQ(program.Finish(), Ending::Finished);
}

// A fault that comes when a few megabytes more cannot be had is the memory
// limit; any other fault, even a refused request for far more than the
// limit, is a fault.
TEST(RequestProcess, AProgramThatFaultsEndsAsOutOfMemoryOnlyWhereItsMemoryRanOut) {
    const struct {
        const char* program;
        Ending ending;
    } cases[] = {
        {STAND_IN_ALLOCATE, Ending::OutOfMemory},
        {STAND_IN_CRASH, Ending::Failed},
        {STAND_IN_ALLOCATE_HUGE, Ending::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        RequestProcess program;
        ASSERT_EQ(program.Begin(c.program, {BytesOf("request")}, kLimits, false), Start::Started);
        char byte = 0;
        EXPECT_FALSE(program.Read(&byte, 1));
        EXPECT_EQ(program.Finish(), c.ending);
    }
}

TEST(RequestProcess, AProgramThatCannotBeRunIsNotStarted) {
    const struct {
        const char* name;
        const char* program;
        int document;
    } cases[] = {
        {"no such file", "/nonexistent/program", -1},
        {"a folder", "/", -1},
        {"a document the host does not hold", STAND_IN_DESCRIPTORS, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestProcess program;
        EXPECT_EQ(program.Begin(c.program, {BytesOf("request")}, kLimits, false, c.document), Start::NotRunnable);
        EXPECT_EQ(program.Stop(), Ending::Failed) << "nothing runs";
    }
}

// The program gets the document the host hands it as kDocumentFd, and no
// other descriptor of the host's, even one the host left open across exec.
TEST(RequestProcess, AProgramGetsTheDocumentHandedToItAndNoOtherDescriptor) {
    const int document = ::memfd_create("document", 0);
    ASSERT_GE(document, 0);
    const std::string contents = "the document";
    ASSERT_EQ(::write(document, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    const int stray = ::dup(document);
    ASSERT_GE(stray, 0);
    const struct {
        const char* name;
        int document;
        std::string answer;
    } cases[] = {
        {"with a document", document, "0 1 2 3 :" + contents},
        {"without one", -1, "0 1 2 :"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestProcess program;
        ASSERT_EQ(program.Begin(STAND_IN_DESCRIPTORS, {BytesOf("request")}, kLimits, false, c.document),
                  Start::Started);
        std::string answer(c.answer.size(), '\0');
        ASSERT_TRUE(program.Read(answer.data(), answer.size()));
        EXPECT_EQ(answer, c.answer);
        char more = 0;
        EXPECT_FALSE(program.Read(&more, 1)) << "no more descriptors, no more of the document";
        EXPECT_EQ(program.Finish(), Ending::Finished);
    }
    ::close(stray);
    ::close(document);
}

}  // namespace
}  // namespace process
