/*
 * Checks the export's file name and appendThroughTemporaryFile. A name keeps every digit of a
 * ten-digit period, and each append lands after the old content in a file of mode 0600. A missing
 * folder, a name held by a directory, a file-size limit, a read-only folder or an exception from
 * the producer each leave the old file whole. Counting the folder's entries after each call shows
 * that no temporary file was left, and bytesWrittenSoFar reads sizes through /proc to show that
 * pieces reach the disk while they are being made.
 */
#include "petty/reports/export_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/jet/test_support.h"

namespace petty {
namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts every entry, directories included. A count of 1 after a call means no temporary file was
// left beside the target.
size_t filesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(ExportFileName, MomentAndEveryDigitOfThePeriod) {
    EXPECT_EQ(exportFileName(*vb::DateTime::fromParts(2015, 5, 17, 14, 30, 5), 1505171400),
              "May172015_143005 PettycashBackup PeriodID_1505171400.csv");
    // The format pads day, hour, minute and second to two digits: 2 January at 03:04:05 gives
    // "Jan022026_030405".
    EXPECT_EQ(exportFileName(*vb::DateTime::fromParts(2026, 1, 2, 3, 4, 5), 2601020304),
              "Jan022026_030405 PettycashBackup PeriodID_2601020304.csv");
}

TEST(AppendThroughTemporaryFile, CreatesThenAppendsLeavingNoTemporaryBehind) {
    jet::testing::TestFolder folder;
    const std::filesystem::path file = folder.path() / "export.csv";
    // The first call creates the file and the second appends after its old content.
    ASSERT_TRUE(appendThroughTemporaryFile(file, "a,b\r\n"));
    ASSERT_TRUE(appendThroughTemporaryFile(file, "c,d\r\n"));
    EXPECT_EQ(contentOf(file), "a,b\r\nc,d\r\n");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(AppendThroughTemporaryFile, TheExportIsItsOwnersAloneWhateverTheUmask) {
    jet::testing::TestFolder folder;
    // Under umask 022 a plain new file would get 0644, so 0600 shows the mode is set whatever the
    // umask. The umask is restored before any assertion can return.
    const mode_t before = ::umask(022);
    const bool written = appendThroughTemporaryFile(folder.path() / "export.csv", "a\r\n");
    ::umask(before);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "export.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "another local user must not read the period's vouchers";
}

TEST(AppendThroughTemporaryFile, AMissingFolderFailsWithoutCreatingAnything) {
    jet::testing::TestFolder folder;
    // The folder "absent" is never created.
    EXPECT_FALSE(appendThroughTemporaryFile(folder.path() / "absent" / "export.csv", "a\r\n"));
    EXPECT_EQ(filesIn(folder.path()), 0u);
}

TEST(AppendThroughTemporaryFile, ANameTakenByAFolderFailsAndLeavesItAlone) {
    jet::testing::TestFolder folder;
    const std::filesystem::path taken = folder.path() / "export.csv";
    std::filesystem::create_directory(taken);
    EXPECT_FALSE(appendThroughTemporaryFile(taken, "a\r\n"));
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    // The one entry left is the directory itself.
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// A write that the system refuses part-way (here: beyond the file-size limit,
// which binds root too) leaves the old file whole and no temporary behind.
TEST(AppendThroughTemporaryFile, AWriteRefusedPartWayKeepsTheOldFile) {
    jet::testing::TestFolder folder;
    const std::filesystem::path file = folder.path() / "export.csv";
    ASSERT_TRUE(appendThroughTemporaryFile(file, "old\r\n"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // A 4-byte limit cannot be met, because the 5 old bytes "old\r\n" that are copied into the
    // temporary file already exceed it.
    const rlimit small{4, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = appendThroughTemporaryFile(file, "new\r\n");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf(file), "old\r\n");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(AppendThroughTemporaryFile, AReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    jet::testing::TestFolder folder;
    const std::filesystem::path file = folder.path() / "export.csv";
    ASSERT_TRUE(appendThroughTemporaryFile(file, "old\r\n"));
    ::chmod(folder.path().c_str(), 0500);
    EXPECT_FALSE(appendThroughTemporaryFile(file, "new\r\n"));
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(contentOf(file), "old\r\n");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// The bytes of the file being written that have reached the system: the size
// of the file this process holds open in `folder` other than `file` (0 when
// there is none). It is found by its descriptor, as it may have no name yet.
uintmax_t bytesWrittenSoFar(const std::filesystem::path& folder, const std::filesystem::path& file) {
    // The trailing slash keeps a sibling folder whose name starts with the same text from
    // matching.
    const std::string inFolder = folder.string() + "/";
    // Each entry in /proc/self/fd links to what its descriptor holds, and stat follows the link to
    // the open file whether or not it has a name.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // Skips the target file itself and anything outside the folder; the size of the first
        // match is returned.
        if (error || target == file || target.string().rfind(inFolder, 0) != 0) continue;
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) == 0) return static_cast<uintmax_t>(status.st_size);
    }
    return 0;
}

// A large export reaches the disk as it is made, not after it is whole, and
// ends as one file after the old content.
TEST(AppendThroughTemporaryFile, PiecesReachTheTemporaryFileAsTheyAreMade) {
    jet::testing::TestFolder folder;
    const std::filesystem::path file = folder.path() / "export.csv";
    ASSERT_TRUE(appendThroughTemporaryFile(file, "old\r\n"));
    const std::string line(1000, 'x');
    std::vector<uintmax_t> seen;
    // Makes 1,000 pieces of 1,000 bytes each and takes a sample after every 100 pieces.
    const bool written = appendThroughTemporaryFile(file, [&](const BytesWriter& write) {
        for (int i = 0; i < 1000; ++i) {
            write(line);
            if (i % 100 == 99) seen.push_back(bytesWrittenSoFar(folder.path(), file));
        }
    });
    ASSERT_TRUE(written);
    ASSERT_EQ(seen.size(), 10u);
    // A run is flushed once it reaches 65,536 bytes, here after 66 pieces. By the first sample, at
    // 100,000 bytes made, bytes must already be on disk, but fewer than 200,000.
    EXPECT_GT(seen.front(), 0u) << "nothing reached the disk after 100,000 bytes";
    EXPECT_LT(seen.front(), 200000u);
    // The last sample, taken after 1,000,000 bytes, must find more than 800,000 on disk.
    EXPECT_GT(seen.back(), 800000u);
    // 5 old bytes plus 1,000,000 new ones.
    EXPECT_EQ(std::filesystem::file_size(file), 5u + 1000u * line.size());
    EXPECT_EQ(contentOf(file).substr(0, 6), "old\r\nx");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// An export whose reading fails part-way (a disk error in the walk) leaves
// the old file whole, no temporary file, and its error goes to the caller.
TEST(AppendThroughTemporaryFile, AFailureWhileTheBytesAreMadeKeepsTheOldFile) {
    jet::testing::TestFolder folder;
    const std::filesystem::path file = folder.path() / "export.csv";
    ASSERT_TRUE(appendThroughTemporaryFile(file, "old\r\n"));
    const std::string line(1000, 'x');
    // Half a million bytes have been handed over when the producer throws. The exception reaches
    // the caller, and the file keeps only its 5 old bytes.
    EXPECT_THROW(appendThroughTemporaryFile(file,
                                            [&](const BytesWriter& write) {
                                                for (int i = 0; i < 500; ++i) write(line);
                                                throw std::runtime_error("the read failed");
                                            }),
                 std::runtime_error);
    EXPECT_EQ(contentOf(file), "old\r\n");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace petty
