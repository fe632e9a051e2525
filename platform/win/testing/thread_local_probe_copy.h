#pragma once
// For tests of what loads a library at run time: a copy of the thread-local
// probe (platform/win/testdata/thread_local_probe.cpp, built as
// THREAD_LOCAL_PROBE_PATH) under a name of its own. A file of its own is a
// library apart from the probe and from every other copy, so no thread has
// its thread-local data until something takes it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/win/testing/scratch_folder.h"
#include "platform/win/thread_local_data.h"

namespace win::testing {

inline std::string ThreadLocalProbeCopy(const ScratchFolder& folder, const std::string& fileName) {
    const std::string copy = folder.file(fileName);
    std::error_code failed;
    std::filesystem::copy_file(THREAD_LOCAL_PROBE_PATH, copy, std::filesystem::copy_options::overwrite_existing,
                               failed);
    EXPECT_FALSE(failed) << failed.message();
    return copy;
}

// Whether the library at `path` is loaded, and the calling thread has a block
// of every loaded library's thread-local data, the copy's among them.
inline ::testing::AssertionResult LoadedWithItsThreadLocalData(const std::string& path) {
    void* loaded = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (loaded == nullptr) return ::testing::AssertionFailure() << path << " was not loaded";
    ::dlclose(loaded);
    const int without = LibrariesWithoutThreadLocalData();
    if (without != 0) return ::testing::AssertionFailure() << without << " libraries without their thread-local data";
    return ::testing::AssertionSuccess();
}

// A way a library is loaded at run time: `load` loads the library at a path
// as it would load its own (whether the copy binds or not), `restore` puts
// back what it set.
struct RuntimeLoad {
    const char* name;
    std::function<void(const std::string& path)> load;
    std::function<void()> restore;
};

// Each load, given a probe copy of its own, leaves the calling thread with
// the thread-local data of everything loaded, the copy's among them.
inline void ExpectEachLoadTakesThreadLocalData(std::initializer_list<RuntimeLoad> loads) {
    ScratchFolder folder;
    for (const RuntimeLoad& l : loads) {
        SCOPED_TRACE(l.name);
        const std::string probe = ThreadLocalProbeCopy(folder, std::string("lib") + l.name + "probe.so");
        ASSERT_TRUE(ReserveThreadLocalData());
        l.load(probe);
        l.restore();
        EXPECT_TRUE(LoadedWithItsThreadLocalData(probe));
    }
}

}  // namespace win::testing
