#include "platform/files/atomic_file_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "platform/files/testing/scoped_umask.h"
#include "platform/files/testing/scratch_folder.h"

namespace files {
namespace {

using testing::ScratchFolder;

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MoveWithoutReplacingTest, AFileMovesToAFreeNameAndNeverOverAnother) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "kept");
    folder.write("bill.pdf", "the bill");
    folder.write("other.pdf", "another bill");
    std::filesystem::copy_file(folder / "other.pdf", folder / "kept" / "taken.pdf");
    // A name already there refuses the move and changes neither file.
    EXPECT_EQ(moveWithoutReplacing(folder / "bill.pdf", folder / "kept" / "taken.pdf"), std::errc::file_exists);
    EXPECT_EQ(contentOf(folder / "bill.pdf"), "the bill");
    EXPECT_EQ(contentOf(folder / "kept" / "taken.pdf"), "another bill");
    // A free name takes the file whole; the old name is gone.
    EXPECT_FALSE(moveWithoutReplacing(folder / "bill.pdf", folder / "kept" / "bill.pdf"));
    EXPECT_EQ(contentOf(folder / "kept" / "bill.pdf"), "the bill");
    EXPECT_FALSE(std::filesystem::exists(folder / "bill.pdf"));
    // A file that is not there is an error, not a success.
    EXPECT_EQ(moveWithoutReplacing(folder / "bill.pdf", folder / "kept" / "again.pdf"), std::errc::no_such_file_or_directory);
}

TEST(AtomicFileWriterTest, ACommittedFileReplacesTheOldOneAndLeavesNoTemporary) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "report.pdf";
    folder.write("report.pdf", "old");
    ASSERT_FALSE(writeFileAtomically(target, "new content", kPrivateFile));
    EXPECT_EQ(contentOf(target), "new content");
    EXPECT_EQ(folder.names(), std::vector<std::filesystem::path>{"report.pdf"});
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Whose file it is sets its mode: the program's own is its owner's alone
// whatever the umask and the file it replaces; a caller's is created as any
// new file (0666 less the umask) or keeps the mode of the file it replaces.
// Both ways of writing agree: our bytes, and another library's by name.
TEST(AtomicFileWriterTest, AFilesModeIsWhatItsWriterStates) {
    struct Case {
        const char* what;
        FileMode mode;
        mode_t umask;
        int replaced;  // the mode of the file there before; -1: none
        int expected;
    };
    const Case cases[] = {
        {"own, new, umask 0", kPrivateFile, 0, -1, 0600},
        {"own, new, umask 022", kPrivateFile, 022, -1, 0600},
        {"own over 0644", kPrivateFile, 022, 0644, 0600},
        {"caller's, new, umask 022", kCallersFile, 022, -1, 0644},
        {"caller's, new, umask 002", kCallersFile, 002, -1, 0664},
        {"caller's, new, umask 077", kCallersFile, 077, -1, 0600},
        {"caller's over 0666", kCallersFile, 022, 0666, 0666},
        {"caller's over 0640", kCallersFile, 022, 0640, 0640},
        {"caller's over 0444", kCallersFile, 077, 0444, 0444},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        for (const bool byName : {false, true}) {
            const std::filesystem::path target = folder / "scan.png";
            std::filesystem::remove(target);
            if (c.replaced >= 0) {
                folder.write("scan.png", "old");
                ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.replaced)), 0);
            }
            std::error_code error;
            {
                testing::ScopedUmask mask(c.umask);
                if (!byName) {
                    error = writeFileAtomically(target, "new", c.mode);
                } else {
                    AtomicFileWriter writer;
                    error = writer.open(target, c.mode);
                    if (!error) std::ofstream(writer.temporaryPath(), std::ios::binary) << "new";
                    if (!error) error = writer.commitWrittenByName();
                }
            }
            ASSERT_FALSE(error) << c.what << ": " << error.message();
            EXPECT_EQ(contentOf(target), "new") << c.what;
            EXPECT_EQ(testing::PermissionsOf(target.c_str()), c.expected)
                << c.what << (byName ? ", written by name" : "");
        }
    }
}

// A symlink in the target's place is replaced, never written through, and
// the file it points to (and that file's mode) stays as it was.
TEST(AtomicFileWriterTest, ASymlinkInTheTargetsPlaceIsReplacedNotWrittenThrough) {
    ScratchFolder folder;
    folder.write("private.txt", "kept");
    ASSERT_EQ(::chmod((folder / "private.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "private.txt", folder / "scan.png");
    testing::ScopedUmask mask(022);
    ASSERT_FALSE(writeFileAtomically(folder / "scan.png", "new", kCallersFile));
    EXPECT_EQ(contentOf(folder / "private.txt"), "kept");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "scan.png"));
    EXPECT_EQ(contentOf(folder / "scan.png"), "new");
    EXPECT_EQ(testing::PermissionsOf((folder / "scan.png").c_str()), 0644);
}

// Linux takes names of up to 255 bytes; the temporary name beside one is as
// short whatever the target's name, also for a file written under the
// temporary name of another (a saver writing through a second writer).
TEST(AtomicFileWriterTest, AnyNameTheFileSystemTakesCanBeWritten) {
    ScratchFolder folder;
    for (const size_t length : {1u, 198u, 227u, 255u}) {
        const std::filesystem::path target = folder / std::string(length, 'n');
        EXPECT_FALSE(writeFileAtomically(target, "direct", kCallersFile)) << length;
        EXPECT_EQ(contentOf(target), "direct") << length;
        AtomicFileWriter outer;
        ASSERT_FALSE(outer.open(target, kCallersFile)) << length;
        EXPECT_FALSE(writeFileAtomically(outer.temporaryPath(), "nested", kCallersFile)) << length;
        EXPECT_FALSE(outer.commitWrittenByName()) << length;
        EXPECT_EQ(contentOf(target), "nested") << length;
        EXPECT_LE(temporaryNameFor(target).filename().string().size(), 32u) << length;
    }
    EXPECT_EQ(folder.names().size(), 4u) << "no temporary file is left";
}

// A document written page by page learns at its open, not at its end after
// every page, that its name is longer than the file system holds.
TEST(AtomicFileWriterTest, ANameLongerThanTheFileSystemHoldsIsRefusedAtTheOpen) {
    ScratchFolder folder;
    AtomicFileWriter writer;
    EXPECT_EQ(writer.open(folder / std::string(256, 'n'), kCallersFile), std::errc::filename_too_long);
    EXPECT_TRUE(folder.names().empty());
}

// The system would take a name only up to a NUL in it: a write to
// "nul.png\0.evil" would make "nul.png" and say it did what was asked.
TEST(AtomicFileWriterTest, ANameWithANulOrWithoutAFileNameIsRefused) {
    ScratchFolder folder;
    std::string withNul = (folder / "nul.png").string();
    withNul += std::string_view("\0.evil", 6);
    for (const std::filesystem::path& target : {std::filesystem::path(withNul), folder.path() / ""}) {
        EXPECT_EQ(writeFileAtomically(target, "bytes", kCallersFile), std::errc::invalid_argument) << target;
        AtomicFileWriter writer;
        EXPECT_EQ(writer.open(target, kPrivateFile), std::errc::invalid_argument) << target;
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST(AtomicFileWriterTest, ADiscardedOrFailedWriteKeepsTheOldFile) {
    ScratchFolder folder;
    const std::filesystem::path target = folder / "book.csv";
    folder.write("book.csv", "old");
    {
        AtomicFileWriter writer;
        ASSERT_FALSE(writer.open(target, kPrivateFile));
        ASSERT_FALSE(writer.write("half"));
    }  // dropped without commit
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(folder.names().size(), 1u);

    EXPECT_TRUE(writeFileAtomically(folder / "missing" / "x.csv", "bytes", kPrivateFile));
}

TEST(AtomicFileWriterTest, AFileCutShortByAFullDiskIsNeverRenamedIntoPlace) {
    // A file size limit makes the write fail part-way as a full disk would.
    ScratchFolder folder;
    const std::filesystem::path target = folder / "export.csv";
    folder.write("export.csv", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::error_code error = writeFileAtomically(target, std::string(10000, 'x'), kPrivateFile);
        ::_exit(error ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut write was reported as a success";
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(folder.names().size(), 1u);
}

// A writer killed at any point of its work, by name or not, over an old file
// or none, leaves nothing beside its target: the file it writes has no name
// until it is whole.
TEST(AtomicFileWriterTest, AWriterKilledAtAnyPointLeavesNothingBesideItsTarget) {
    enum class Point { Opened, HalfWritten, WrittenByAnotherLibrary, Committed };
    const struct {
        Point point;
        const char* what;
    } points[] = {
        {Point::Opened, "opened"},
        {Point::HalfWritten, "half written"},
        {Point::WrittenByAnotherLibrary, "written by name"},
        {Point::Committed, "committed"},
    };
    for (const auto& p : points) {
        for (const bool oldFile : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (oldFile ? ", over an old file" : ", a new file"));
            ScratchFolder folder;
            const std::filesystem::path target = folder / "scan.pdf";
            if (oldFile) folder.write("scan.pdf", "old");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                AtomicFileWriter writer;
                if (writer.open(target, kCallersFile)) ::_exit(1);
                if (p.point == Point::HalfWritten && writer.write(std::string(100000, 'x'))) ::_exit(1);
                if (p.point == Point::WrittenByAnotherLibrary) {
                    std::ofstream(writer.temporaryPath(), std::ios::binary) << "%PDF";
                    if (!std::filesystem::exists(writer.temporaryPath())) ::_exit(1);
                }
                if (p.point == Point::Committed && (writer.write("new") || writer.commit())) ::_exit(1);
                ::kill(::getpid(), SIGKILL);
                ::_exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer did not get there";
            const bool committed = p.point == Point::Committed;
            EXPECT_EQ(folder.names(), (committed || oldFile ? std::vector<std::filesystem::path>{"scan.pdf"}
                                                            : std::vector<std::filesystem::path>{}));
            if (committed || oldFile) EXPECT_EQ(contentOf(target), committed ? "new" : "old");
        }
    }
}

// A write past the process's file-size limit (`ulimit -f`) fails as on a full
// disk, with EFBIG, and the process lives on with the signal mask it had; its
// own choice for the signal stands.
TEST(AtomicFileWriterTest, AWritePastTheFileSizeLimitFailsAndTheProcessLives) {
    for (const bool hostBlocksTheSignal : {false, true}) {
        SCOPED_TRACE(hostBlocksTheSignal ? "the host blocks SIGXFSZ" : "SIGXFSZ as a process starts");
        ScratchFolder folder;
        const std::filesystem::path target = folder / "export.csv";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            sigset_t mask;
            sigemptyset(&mask);
            if (hostBlocksTheSignal) sigaddset(&mask, SIGXFSZ);
            ::sigprocmask(SIG_SETMASK, &mask, nullptr);
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::error_code error = writeFileAtomically(target, std::string(10000, 'x'), kPrivateFile);
            sigset_t after;
            ::sigprocmask(SIG_SETMASK, nullptr, &after);
            sigset_t pending;
            ::sigpending(&pending);
            const bool maskKept = sigismember(&after, SIGXFSZ) == (hostBlocksTheSignal ? 1 : 0);
            // A host that blocks the signal gets it as it asked: pending.
            const bool pendingAsAsked = sigismember(&pending, SIGXFSZ) == (hostBlocksTheSignal ? 1 : 0);
            ::_exit(error == std::errc::file_too_large && maskKept && pendingAsAsked ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "not EFBIG, or the signal mask changed";
        EXPECT_TRUE(folder.names().empty());
    }
}

TEST(AtomicFileWriterTest, AnotherLibrarysFileIsCommittedByNameAndAnEmptyOneRefused) {
    ScratchFolder folder;
    AtomicFileWriter writer;
    ASSERT_FALSE(writer.open(folder / "a.pdf", kCallersFile));
    std::ofstream(writer.temporaryPath(), std::ios::binary) << "%PDF";
    ASSERT_FALSE(writer.commitWrittenByName());
    EXPECT_EQ(contentOf(folder / "a.pdf"), "%PDF");

    AtomicFileWriter empty;
    ASSERT_FALSE(empty.open(folder / "b.pdf", kCallersFile));
    EXPECT_TRUE(empty.commitWrittenByName());
    EXPECT_FALSE(std::filesystem::exists(folder / "b.pdf"));
    EXPECT_EQ(folder.names(), std::vector<std::filesystem::path>{"a.pdf"});
}

TEST(AtomicFileWriterTest, OnlyAFileIsReplacedNeverAFolderOrADeviceOrAPipe) {
    ScratchFolder folder;
    const std::filesystem::path pipe = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.path() / "sub");
    for (const std::filesystem::path& target : {pipe, folder.path() / "sub"}) {
        AtomicFileWriter file;
        EXPECT_TRUE(file.open(target, kCallersFile)) << target;
        EXPECT_TRUE(writeFileAtomically(target, "bytes", kCallersFile)) << target;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "sub"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(AtomicFileWriterTest, StaleTemporariesOfDeadWritersAreRemovedOthersKept) {
    ScratchFolder folder;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = "." "x.csv.part-" + std::to_string(child) + "-0123456789abcdef";
    const std::string live = "." "y.csv.part-" + std::to_string(::getpid()) + "-0123456789abcdef";
    for (const std::string& name : {dead, live, std::string(".z.part-12-notours"), std::string("keep.csv")})
        folder.write(name, "x");
    EXPECT_EQ(removeStaleTemporaries(folder.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / dead));
    EXPECT_TRUE(std::filesystem::exists(folder / live));
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.csv"));
    EXPECT_TRUE(isTemporaryName(temporaryNameFor(folder / "r.pdf").filename().string()));
}

}  // namespace
}  // namespace files
