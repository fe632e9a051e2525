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
    FileSeen log;
    bool operator==(const FilesSeen&) const = default;
};

// None when either file cannot be looked at.
std::optional<FilesSeen> filesSeen(const std::filesystem::path& book);

}  // namespace jet::detail
