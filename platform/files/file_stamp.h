#pragma once
// A file as the system shows it at one moment, to tell whether it was written
// between two moments: a step that writes a file counts as done only when it
// wrote the file itself (a file of the same name left earlier is never taken
// for the new one), and a finding about a file stands only while the file is
// the one it was made on.
#include <cstdint>
#include <filesystem>

namespace files {

struct FileStamp {
    bool exists = false;  // false: no regular file there (every other field is zero)
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;
    int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::filesystem::path& file);

// The file exists now and is not the one `before` describes.
bool writtenSince(const FileStamp& before, const std::filesystem::path& file);

}  // namespace files
