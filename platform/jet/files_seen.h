#pragma once
// A book and its log as the system shows them, to tell whether either was
// written between two moments: the opening's trial of the log (foreign_log.h)
// checks the book in full, and its finding stands for the log-in's check only
// while the files are the ones it read.
// Internal to platform/jet.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace jet::detail {

struct FileSeen {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    int64_t written = 0;  // nanoseconds since the epoch of the last write
    bool operator==(const FileSeen&) const = default;
};

struct FilesSeen {
    FileSeen book;
    std::optional<FileSeen> log;  // none: no log beside the book
    bool operator==(const FilesSeen&) const = default;
};

// None when the book cannot be looked at.
std::optional<FilesSeen> filesSeen(const std::filesystem::path& book);

// A finding of the full check that outlives the connection it was made for:
// the start opens the book, closes it (the engine folding the log into the
// book as it was checked) and the log-in opens it again. Kept for the
// process, by book, until taken.
void keepProvedSound(const std::string& book, const FilesSeen& seen);
std::optional<FilesSeen> takeProvedSound(const std::string& book);

}  // namespace jet::detail
