#include "platform/win/thread_local_data.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "platform/win/testing/mapped_bytes.h"

namespace win {
namespace {

// A library loaded at run time has no thread-local block in a thread until
// the thread uses it; the reservation takes it at once, and afterwards no
// loaded library is left without one. In a thread of its own, so that the
// test's main thread is as it was.
TEST(ThreadLocalDataTest, ALibraryLoadedAtRunTimeHasItsBlockOnceReserved) {
    void* probe = dlopen(THREAD_LOCAL_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    int before = -1, after = -1;
    bool reserved = false;
    std::thread([&] {
        before = LibrariesWithoutThreadLocalData();
        reserved = ReserveThreadLocalData();
        after = LibrariesWithoutThreadLocalData();
    }).join();
    EXPECT_GE(before, 1) << "the probe's block is taken only on first use";
    EXPECT_TRUE(reserved);
    EXPECT_EQ(after, 0);
    dlclose(probe);
}

using testing::MappedBytes;

struct CeilingCase {
    const char* name;
    std::size_t headroomBytes;
    bool reserved;
};

void PrintTo(const CeilingCase& c, std::ostream* out) { *out << c.name; }

class ThreadLocalDataUnderCeilingTest : public ::testing::TestWithParam<CeilingCase> {};

// In a child whose address space is capped at what it has mapped plus the
// headroom, the reservation of a library loaded before the cap answers
// instead of ending the process: false with no room, true with enough, and
// then the block is there.
TEST_P(ThreadLocalDataUnderCeilingTest, AnswersInsteadOfEndingTheProcess) {
    void* probe = dlopen(THREAD_LOCAL_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    // This thread never used the probe, nor does the child before the cap.
    ASSERT_GE(LibrariesWithoutThreadLocalData(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit ceiling{};
        ::getrlimit(RLIMIT_AS, &ceiling);
        ceiling.rlim_cur = MappedBytes() + GetParam().headroomBytes;
        if (::setrlimit(RLIMIT_AS, &ceiling) != 0) ::_exit(3);
        // No headroom: what is left under the cap is taken, a page at a time at the end.
        for (std::size_t block = std::size_t{1} << 20; GetParam().headroomBytes == 0 && block >= 4096; block /= 2)
            while (::mmap(nullptr, block, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) != MAP_FAILED) {
            }
        const bool reserved = ReserveThreadLocalData();
        const bool taken = LibrariesWithoutThreadLocalData() == 0;
        ::_exit(reserved == GetParam().reserved && taken == reserved ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    dlclose(probe);
}

INSTANTIATE_TEST_SUITE_P(Headroom, ThreadLocalDataUnderCeilingTest,
                         ::testing::Values(CeilingCase{"None", 0, false},
                                           CeilingCase{"Enough", std::size_t{32} << 20, true}),
                         [](const ::testing::TestParamInfo<CeilingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace win
