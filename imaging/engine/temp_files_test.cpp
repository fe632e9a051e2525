/*
 * Checks the temp_files functions and the page-file names made through NewPageFileName against
 * real scratch folders. Environment variables are pointed at those folders for the life of a
 * scope. Files are created, rewritten and stat'ed to check names, sizes and permissions. The
 * open-file dialog is driven through a replaceable handler, which each dialog test clears on
 * tear-down.
 */
#include "imaging/engine/temp_files.h"
#include "imaging/engine/page_folder.h"

#include "platform/win/open_file_dialog.h"
#include "platform/win/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace scanvelt {
namespace {

using win::testing::ScopedEnvironment;
using win::testing::ScratchFolder;

// Points every spelling of the temporary-folder variables at one folder.
class TempFolderAt {
public:
    // TMP carries the folder, while tmp, TEMP and temp are given null, so no other spelling can
    // name a different folder.
    explicit TempFolderAt(const std::string& folder)
        : tmp_("TMP", folder.c_str()), tmpLower_("tmp", nullptr), temp_("TEMP", nullptr),
          tempLower_("temp", nullptr) {}

private:
    ScopedEnvironment tmp_, tmpLower_, temp_, tempLower_;
};

TEST(GetTempFolder, OneSeparatorIsAlwaysAdded) {
    ScopedEnvironment tmpLower("tmp", nullptr), tempLower("temp", nullptr);
    // Lower-case tmp and temp are nulled for all cases. Each case sets only one of TMP, TEMP or
    // TMPDIR, and the last sets none, falling back to "/tmp".
    struct Case { const char* tmp; const char* temp; const char* tmpdir; std::string expected; } cases[] = {
        {"/var/scans", nullptr, nullptr, "/var/scans/"},
        {nullptr, "/var/scans/", nullptr, "/var/scans//"},  // a second separator, as a caller sees it
        {nullptr, nullptr, "/run/user/tmp", "/run/user/tmp/"},
        {nullptr, nullptr, nullptr, "/tmp/"},
    };
    for (const auto& c : cases) {
        // These are declared inside the loop, so one case's variables last only for its own
        // iteration.
        ScopedEnvironment tmp("TMP", c.tmp), temp("TEMP", c.temp), tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(GetTempFolder(), c.expected);
    }
}

// Scratch files are made in the folder this process holds inside the
// temporary folder (page_folder.h), never at the temporary folder's top.
TEST(NewPageFileName, CreatesNewEmptyFilesNamedByOneToEightDigitsInTheHeldFolder) {
    ScratchFolder scratch;
    TempFolderAt folder(scratch.path());
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        const std::filesystem::path path = NewPageFileName();
        // The file sits two levels down: the scratch folder holds the process's page folder, and
        // that folder holds the files.
        ASSERT_EQ(path.parent_path().parent_path(), scratch.path()) << path;
        ASSERT_TRUE(path.parent_path().filename().string().starts_with("scanvelt-pages-")) << path;
        std::string name = path.filename().string();
        ASSERT_GE(name.size(), 1u);
        ASSERT_LE(name.size(), 8u);
        EXPECT_EQ(name.find_first_not_of("0123456789"), std::string::npos) << name;
        // Names are plain decimal, so a leading zero is allowed only in the name "0".
        EXPECT_TRUE(name == "0" || name[0] != '0') << "no leading zeros: " << name;
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_size, 0);
        // The file is readable and writable by its owner only, and the held folder, checked next,
        // must be 0700.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(names.insert(name).second) << "repeated " << name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1) << "one folder, nothing beside it";
}

TEST(NewPageFileName, NeverTakesOrOverwritesAnExistingName) {
    // Names taken by earlier calls (files with contents of their own) are
    // never handed out again, and nothing is overwritten.
    // Whether a taken name is drawn again is win::CreateNewFile's to answer;
    // its own tests give it names that exist.
    ScratchFolder scratch;
    TempFolderAt folder(scratch.path());
    std::set<std::string> existing;
    for (int i = 0; i < 200; ++i) {
        std::string path = NewPageFileName();
        // Each earlier file gets content of its own, so a later truncation or rewrite would show.
        std::ofstream(path) << "owner " << i;
        existing.insert(path);
    }
    // A folder named ".12345" is put beside the page files before the second round of names.
    std::filesystem::create_directory(std::filesystem::path(*existing.begin()).parent_path() / ".12345");
    for (int i = 0; i < 200; ++i) {
        std::string path = NewPageFileName();
        EXPECT_EQ(existing.count(path), 0u) << path;
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
    int kept = 0;
    for (const auto& path : existing) {
        std::ifstream in(path);
        std::string word;
        in >> word;
        // A file that still starts with "owner" was neither truncated nor rewritten by the second
        // round.
        kept += word == "owner";
    }
    EXPECT_EQ(kept, 200) << "no earlier file was overwritten";
}

TEST(NewPageFileName, AFolderThatTakesNoFilesGivesAnEmptyName) {
    ScratchFolder scratch;
    // TMP names a path that was never created, so no file can be made there.
    TempFolderAt folder(scratch.file("does-not-exist"));
    EXPECT_EQ(NewPageFileName(), "");
}

TEST(DeleteFileQuietly, DeletesByWindowsPathAndIgnoresWhatIsNotThere) {
    ScratchFolder folder;
    const std::string file = folder.write("Page.tmp", "x");
    const std::string other = folder.write("Other.tmp", "y");
    // The upper-case name with a backslash separator must still reach "Page.tmp", written above.
    DeleteFileQuietly(folder.path() + "\\PAGE.TMP");
    EXPECT_FALSE(std::filesystem::exists(file)) << "found in any case, through \\ separators";
    // A second delete of the same file and a delete of "" must neither throw nor touch Other.tmp.
    DeleteFileQuietly(file);
    DeleteFileQuietly("");
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(NormalizePath, Table) {
    // "a//" has only three characters, so only its slashes turn. Four leading backslashes before
    // "server" shrink to the two of a UNC prefix, and doubled ones later collapse.
    struct Case { const char* in; const char* out; } cases[] = {
        {" C:/images//scan.tif ", "C:\\images\\scan.tif"},
        {"\\\\\\\\server\\share\\\\a.gif", "\\\\server\\share\\a.gif"},
        {"\\\\\\x\\y", "\\\\x\\y"},                  // three leading backslashes leave two
        {"C:\\\\\\\\a", "C:\\a"},                    // C: and four backslashes
        {"a//", "a\\\\"},                            // three characters: only the slashes turn
        {"//", "\\\\"},
        {"\\\\server\\share", "\\\\server\\share"},  // a UNC prefix stays
        {"x\\\\\\\\y", "x\\\\y"},                    // the first two characters are left as they are
        {"C:\\Dir\\.\\..\\File.TXT\\", "C:\\Dir\\.\\..\\File.TXT\\"},  // no case change, no dots resolved
        {"   ", ""},
        {"", ""},
        {"\t/a/b\t", "\t\\a\\b\t"},                  // only spaces are trimmed
        {"/home/user/scans//bill.jpg", "\\home\\user\\scans\\bill.jpg"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
}

class ShowOpenFileDialogTest : public ::testing::Test {
protected:
    // Clears the handler each test installed, so one test's fake dialog never answers in the next.
    void TearDown() override { win::SetOpenFileDialogHandler({}); }
};

TEST_F(ShowOpenFileDialogTest, AsksForAnOpenFileDialogWithA256CharacterBuffer) {
    win::OpenFileDialogRequest seen;
    win::SetOpenFileDialogHandler([&](const win::OpenFileDialogRequest& request) -> std::optional<std::string> {
        seen = request;
        return "/scans/bill.tif";
    });
    EXPECT_EQ(ShowOpenFileDialog(1234), "/scans/bill.tif");
    EXPECT_EQ(seen.ownerWindow, 1234u);
    EXPECT_EQ(seen.title, "Open File");
    EXPECT_EQ(seen.filter, "");
    // 6 is OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY as ShowOpenFileDialog sets them, and 255 is one
    // less than its 256-character buffer.
    EXPECT_EQ(seen.flags, 6u);
    EXPECT_EQ(seen.maxPathLength, 255u);
}

TEST_F(ShowOpenFileDialogTest, CancelledTooLongOrNoDialogGivesEmptyText) {
    // With no handler installed here, the call still gives empty text.
    EXPECT_EQ(ShowOpenFileDialog(0), "");
    win::SetOpenFileDialogHandler([](const win::OpenFileDialogRequest&) { return std::optional<std::string>(); });
    EXPECT_EQ(ShowOpenFileDialog(0), "");
    // A 301-character path, longer than the 255 requested, also comes back as empty text.
    win::SetOpenFileDialogHandler([](const win::OpenFileDialogRequest&) -> std::optional<std::string> {
        return "/" + std::string(300, 'x');
    });
    EXPECT_EQ(ShowOpenFileDialog(0), "");
}

}  // namespace
}  // namespace scanvelt
