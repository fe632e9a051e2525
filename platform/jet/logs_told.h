#pragma once
// Which of the logs set aside beside a book (foreign_log.h) the user has been
// told of. The list is kept in a file beside the book, so that a program
// stopped after it moved a log aside and before it said so tells of it at
// the next start, and a log is told of once, whichever start moved it.
// Internal to platform/jet.
#include <filesystem>
#include <vector>

namespace jet::detail {

// The logs set aside beside `book` ("<book>-wal.stale", ".stale.2", ...) not
// yet told of, in the order they were set aside. Listing them notes nothing.
std::vector<std::filesystem::path> untoldLogsSetAside(const std::filesystem::path& book);

// Notes `log`, one of the logs set aside beside `book`, as told of: called
// once its message was shown, so that a program stopped before that tells of
// it at the next start. Where the note cannot be written (a read-only folder)
// the log is told again rather than never.
void noteLogTold(const std::filesystem::path& book, const std::filesystem::path& log);

// The file that keeps the list: "<book>-logs-told".
std::filesystem::path toldListOf(const std::filesystem::path& book);

}  // namespace jet::detail
