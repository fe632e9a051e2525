#include "platform/win/runtime_library.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/win/testing/scratch_folder.h"
#include "platform/win/testing/thread_local_probe_copy.h"

namespace win {
namespace {

// A library opened at run time has its thread-local data, and that of all it
// brought in, in the opening thread before the caller can call anything of
// it; a thread that opens it again gets its own. Threads of their own, so
// that the test's main thread is as it was.
TEST(RuntimeLibraryTest, AnOpenedLibraryHasItsThreadLocalDataInTheThreadThatOpenedIt) {
    testing::ScratchFolder folder;
    const std::string probe = testing::ThreadLocalProbeCopy(folder, "libopenedprobe.so");
    for (int thread = 0; thread < 2; ++thread) {
        SCOPED_TRACE(thread);
        std::thread([&] {
            ASSERT_TRUE(ReserveThreadLocalData());
            const RuntimeLibrary opened = OpenRuntimeLibrary(probe);
            ASSERT_NE(opened.handle, nullptr) << opened.error;
            EXPECT_FALSE(opened.memoryShort);
            EXPECT_TRUE(testing::LoadedWithItsThreadLocalData(probe));
        }).join();
    }
}

TEST(RuntimeLibraryTest, AFileThatIsNoLibraryIsRefusedWithTheLoadersWords) {
    testing::ScratchFolder folder;
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"missing", folder.file("libmissing.so")}, {"not a library", folder.write("libtext.so", "text")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RuntimeLibrary opened = OpenRuntimeLibrary(c.path);
        EXPECT_EQ(opened.handle, nullptr);
        EXPECT_FALSE(opened.memoryShort);
        EXPECT_NE(opened.error.find(c.path), std::string::npos) << opened.error;
    }
}

}  // namespace
}  // namespace win
