#include "imaging/engine/page_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/imaging_session.h"
#include "imaging/engine/testing/codec_spy_support.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/test_files.h"

namespace scanvelt {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const std::vector<std::pair<uint32_t, uint32_t>> kThreePages = {{4, 3}, {5, 2}, {6, 1}};

class PageFolderTest : public EngineTest {
protected:
    static size_t FilesIn(const fs::path& folder) {
        size_t files = 0;
        std::error_code gone;
        for (const auto& entry : fs::directory_iterator(folder, gone)) files += entry.is_regular_file() ? 1 : 0;
        return files;
    }
    std::set<fs::path> EntriesOfTheTemporaryFolder() const {
        std::set<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder_.path())) entries.insert(entry.path());
        return entries;
    }
    // A split of three pages from a stream, its page files in the folder given back.
    int32_t SplitThreePages(fs::path& pageFolder) {
        int32_t id = 0;
        EXPECT_EQ(LoadSplitFrames(id, TestFramesFile(kThreePages)), OK);
        const ImageEntry* entry = FindImageEntry(id);
        if (entry == nullptr || entry->PageFiles.size() != 3) {
            ADD_FAILURE() << "not split";
            return id;
        }
        pageFolder = fs::path(entry->PageFiles[0]).parent_path();
        for (const std::string& file : entry->PageFiles) EXPECT_EQ(fs::path(file).parent_path(), pageFolder);
        return id;
    }

    ScopedTestFolder folder_{"scanvelt_page_folder"};
    ScopedTempFolderVariable temp_{folder_.path()};
    ScopedFakeDecoder fakeDecoder_;
    ScopedEncoderSpy tiffSpy_{gdiplus::kTiffCodec};
    ScopedTestFramesDecoder decoder_{gdiplus::ImageFormatTIFF};
};

// A host that ended in the middle of its work (ended here without a word, as
// a killed one ends) leaves its page folder; the next start of the engine
// removes it, and leaves alone the folder of a process still holding its
// pages and a link that only looks like a page folder.
TEST_F(PageFolderTest, AStartRemovesTheFoldersOfEndedHostsAndNothingElse) {
    fs::path ours;
    const int32_t held = SplitThreePages(ours);
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours.parent_path(), folder_.path()) << "a folder of the temporary folder";
    EXPECT_EQ(EntriesOfTheTemporaryFolder(), std::set<fs::path>{ours}) << "nothing beside it";

    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        fs::path theirs;
        SplitThreePages(theirs);
        ::_exit(theirs.empty() || theirs == ours ? 1 : 0);  // no clean-up of any kind
    }
    int status = 0;
    ASSERT_EQ(::waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host split into a folder of its own";
    std::set<fs::path> left = EntriesOfTheTemporaryFolder();
    left.erase(ours);
    ASSERT_EQ(left.size(), 1u);
    const fs::path theirs = *left.begin();
    EXPECT_EQ(FilesIn(theirs), 3u);

    const fs::path elsewhere = folder_.path() / "elsewhere";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "kept") << "a file the link leads to";
    const fs::path lookalike = theirs.string() + "-link";
    fs::create_directory_symlink(elsewhere, lookalike);

    OnFreshThread([] {
        StartImaging();
        StopImaging();
    });
    EXPECT_FALSE(fs::exists(theirs));
    EXPECT_EQ(FilesIn(ours), 3u);
    EXPECT_TRUE(fs::is_symlink(lookalike));
    EXPECT_TRUE(fs::exists(elsewhere / "kept"));
    EXPECT_EQ(ReleaseImage(held), OK);
    EXPECT_EQ(FilesIn(ours), 0u);
}

// A cleaner of the temporary folder may remove the page folder under a
// running host: the next split makes a new folder and keeps its pages there,
// and the image split before keeps its page list.
TEST_F(PageFolderTest, ASplitAfterThePageFolderWasRemovedMakesANewOne) {
    fs::path first;
    const int32_t before = SplitThreePages(first);
    ASSERT_FALSE(first.empty());
    fs::remove_all(first);

    fs::path second;
    const int32_t after = SplitThreePages(second);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(second.parent_path(), folder_.path());
    EXPECT_EQ(FilesIn(second), 3u);
    const ImageEntry* entry = FindImageEntry(after);
    ASSERT_NE(entry, nullptr);
    for (const std::string& file : entry->PageFiles) EXPECT_TRUE(fs::is_regular_file(file)) << file;

    EXPECT_EQ(ReleaseImage(before), OK);
    EXPECT_EQ(FilesIn(second), 3u) << "the pages of the later split stay";
    EXPECT_EQ(ReleaseImage(after), OK);
    EXPECT_EQ(FilesIn(second), 0u);
}

}  // namespace
}  // namespace scanvelt
