#pragma once
// A book and its log as the system shows them, to tell whether either was
// written between two moments: the opening's trial of the log (foreign_log.h)
// checks the book in full, and its finding stands for the log-in's check only
// while the files are the ones it read.
// Internal to platform/jet.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/file_stamp.h"

namespace jet::detail {

struct FilesSeen {
    files::FileStamp book;
    files::FileStamp log;  // not `exists`: no log beside the book, or an empty one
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
