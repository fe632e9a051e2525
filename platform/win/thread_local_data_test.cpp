#include "platform/win/thread_local_data.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>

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
    std::thread([&] {
        before = LibrariesWithoutThreadLocalData();
        ReserveThreadLocalData();
        after = LibrariesWithoutThreadLocalData();
    }).join();
    EXPECT_GE(before, 1) << "the probe's block is taken only on first use";
    EXPECT_EQ(after, 0);
    dlclose(probe);
}

}  // namespace
}  // namespace win
