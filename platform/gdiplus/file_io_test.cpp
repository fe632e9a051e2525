/*
 * Tests ReadWholeFile and AtomicFileWriter against files in a scratch folder: whole reads and how
 * each failure is named, and that a write becomes visible only on Commit and leaves nothing behind
 * when it is not committed.
 */
#include "platform/gdiplus/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/files/atomic_file_writer.h"
#include "platform/gdiplus/test_support.h"

namespace gdiplus {
namespace {

using testing_support::ScratchFolder;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(FileIo, ReadsWholeFilesAndNamesFailures) {
    ScratchFolder folder;
    // 200000 bytes take several 65536-byte reads, and the different last byte shows a dropped or
    // misplaced final chunk.
    std::string big(200000, 'x');
    big[199999] = 'y';
    std::ofstream(folder / "big") << big;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(folder / "big", bytes), Ok);
    EXPECT_EQ(bytes, Bytes(big));
    EXPECT_EQ(ReadWholeFile(folder / "missing", bytes), FileNotFound);
    // A path below a regular file fails with ENOTDIR, which maps to FileNotFound just as ENOENT
    // does.
    EXPECT_EQ(ReadWholeFile(folder / "big" / "below", bytes), FileNotFound);
    // A folder opens read-only, but reading it fails with an errno that StatusFromErrno sends to
    // its default, Win32Error.
    EXPECT_EQ(ReadWholeFile(folder.path(), bytes), Win32Error);
}

TEST(FileIo, CommitReplacesTheFileInOneStep) {
    ScratchFolder folder;
    std::ofstream(folder / "out") << "old";
    AtomicFileWriter writer;
    ASSERT_EQ(writer.Open(folder / "out", files::kCallersFile), Ok);
    ASSERT_EQ(writer.Write(Bytes("new contents")), Ok);
    // The old file, and the temporary one only where the file system names it.
    for (const std::filesystem::path& name : folder.names())
        if (name != "out") EXPECT_TRUE(files::isTemporaryName(name.string())) << name;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(folder / "out", bytes), Ok);
    // Until Commit, only the temporary file has the new bytes and the old contents are still what
    // a reader sees.
    EXPECT_EQ(bytes, Bytes("old"));
    ASSERT_EQ(writer.Commit(), Ok);
    EXPECT_EQ(folder.names(), std::vector<std::filesystem::path>{"out"});
    ASSERT_EQ(ReadWholeFile(folder / "out", bytes), Ok);
    EXPECT_EQ(bytes, Bytes("new contents"));
    // Commit clears open_ before it renames, so a second Commit is WrongState.
    EXPECT_EQ(writer.Commit(), WrongState);
}

TEST(FileIo, AnUncommittedWriteLeavesNothing) {
    ScratchFolder folder;
    {
        AtomicFileWriter writer;
        ASSERT_EQ(writer.Open(folder / "out", files::kCallersFile), Ok);
        ASSERT_EQ(writer.Write(Bytes("half")), Ok);
    }
    // The writer's destructor removed the temporary file, so no name is left in the folder.
    EXPECT_TRUE(folder.names().empty());
}

TEST(FileIo, OpenNamesWhyItCannotWrite) {
    ScratchFolder folder;
    AtomicFileWriter writer;
    EXPECT_EQ(writer.Open(folder / "no" / "out", files::kCallersFile), FileNotFound);
    // A failed Open leaves open_ false, so Write answers WrongState without touching the file
    // system.
    EXPECT_EQ(writer.Write(Bytes("x")), WrongState);
    if (::geteuid() != 0) {  // permissions do not bind the superuser
        std::filesystem::create_directory(folder / "locked");
        ::chmod((folder / "locked").c_str(), 0500);
        // Mode 0500 takes away write permission, so creating the temporary file fails with EACCES,
        // which maps to AccessDenied.
        EXPECT_EQ(writer.Open(folder / "locked" / "out", files::kCallersFile), AccessDenied);
        ::chmod((folder / "locked").c_str(), 0700);
    }
}

}  // namespace
}  // namespace gdiplus
