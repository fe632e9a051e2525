#pragma once
// The one way this system writes a file: whole or not at all. The bytes go
// into a file beside the target (same folder, so that it stays on one file
// system) that has no name while it is written (O_TMPFILE), which is flushed,
// synced, held against the size written and only then given a name: the
// target's own when there is none yet, else a temporary one renamed over the
// target at once; the folder is synced so that the name survives a crash. On
// any failure the file is dropped and the target is left as it was; a program
// killed part-way leaves nothing (killed in the instant between the temporary
// name and the rename, a whole file of the pattern below). Where the file system has no unnamed files,
// the bytes go under a temporary name of one fixed pattern, hidden, which
// removeStaleTemporaries() clears at the next start.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace files {

// Who a file is written for, which sets its mode. Every writer states it.
struct FileMode {
    mode_t bits = 0;
    // True: the file gets exactly `bits`, whatever the umask and whatever the
    // file it replaces had. False: a new file is created with `bits` less the
    // umask (as any program's new file), a replaced file keeps its own mode.
    bool exact = false;
};

// What is the program's own (a book, its bills, exports, settings, the
// registry): read and write for the owner alone.
inline constexpr FileMode kPrivateFile{0600, true};
// A file written for a caller (a host's scans, logs, downloads): 0666 less
// the umask when new, or the mode of the file it replaces, so that a file
// meant for a shared folder or a service can be read there.
inline constexpr FileMode kCallersFile{0666, false};

// A temporary name beside `target`: ".part-<pid>-<random>", of the same short
// length whatever the target's name, so that any name the file system takes
// can be written.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target);

// Whether `name` (a file name, no folder) is one of our temporary names
// (including the longer ".<name>.part-<pid>-<random>" of earlier versions).
bool isTemporaryName(std::string_view name);

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside `target`; `mode` says whose file it
    // is. The error is the system's (ENOENT: no such folder, EACCES, ...);
    // EINVAL for a target with no file name or with a NUL in it, which the
    // system would cut short.
    std::error_code open(const std::filesystem::path& target, FileMode mode);
    std::error_code write(const void* data, size_t size);
    std::error_code write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Gives the file its mode, syncs, closes, checks the size, renames into
    // place and syncs the folder.
    std::error_code commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    // For content written by another library that takes a file name (a PDF
    // or spreadsheet writer): a name of the file being written (under /proc
    // for a file that has none yet). Whatever it wrote there is what
    // commitWrittenByName() puts into place. A writer whose target is such a
    // name writes into that file itself: it is out of sight until the outer
    // writer commits.
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    // Closes our handle and commits the file as the other library left it,
    // refusing an empty one when `mayBeEmpty` is false.
    std::error_code commitWrittenByName(bool mayBeEmpty = false);

private:
    std::error_code finish(bool checkSize, bool mayBeEmpty);
    std::error_code openUnnamed();
    std::error_code openNamed();
    // Gives the unnamed file its name: the target's, or a temporary one renamed over it.
    std::error_code linkIntoPlace();
    // The mode the file is given at commit; none when it keeps the one it was created with.
    std::optional<mode_t> finalMode() const;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileMode mode_;
    int fd_ = -1;
    // How the file being written is reached: it has no name yet, or it is the
    // unnamed file of an outer writer, written in its place.
    bool unnamed_ = false;
    bool inPlace_ = false;
    uint64_t written_ = 0;
    uint64_t writebackStarted_ = 0;  // bytes handed to the disk ahead of the sync
};

// Writes the whole of `bytes` as `target` through an AtomicFileWriter.
std::error_code writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, FileMode mode);

// Syncs the folder itself, so that a rename or removal in it survives a crash
// (a file system that cannot sync a folder counts as synced).
std::error_code syncFolder(const std::filesystem::path& folder);

// Moves the file `from` to `to` (which must not exist: EEXIST leaves both as
// they were), then syncs both folders: the file is under one of its two
// names whatever moment the program is killed at.
std::error_code moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the temporary files (and folders built whole under a temporary
// name) of our pattern in `folder` (not below it) whose writing process is
// gone; returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace files
