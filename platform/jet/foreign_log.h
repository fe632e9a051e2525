#pragma once
// A write-ahead log beside a book is applied by the engine to whatever file
// stands under the book's name when it is opened, and nothing in the log ties
// it to one file. So before the engine sees it, a log is tried on a private
// copy of the book:
// - beside a file whose header says rollback mode it was not written for that
//   file (a book is in write-ahead mode only while it is open, and goes back
//   to rollback mode, log emptied and removed, when it closes): a backup put
//   back after its book crashed, or a log of another file;
// - beside a file in write-ahead mode (a book left by a crash, or a copy of a
//   book made while it was open) it is the book's own only when the copy it
//   was applied to passes the engine's full check (every index against its
//   table) and is still this book: the same identity, every table there.
// A log that fails is moved aside, never applied; the book itself is not
// written until its log has passed.
// Internal to platform/jet.
#include <filesystem>

namespace jet::detail {

// Moves a log (and its shared-memory index) that does not belong to `book`
// out of the engine's way, keeping the log as "<book>-wal.stale" (a number
// added when that name is taken). Error 3051 naming the log when it is there
// and cannot be moved; 3049 when the book is damaged with or without the log
// (then the log stays, for whoever mends the book).
// Call only while no other program has the book open (lock_holder.h).
// Whether the file was found in write-ahead mode, as a book is while open
// (left by a crash, or copied while open), with or without a log.
bool setAsideForeignLog(const std::filesystem::path& book);

// The name of the row of the book's properties that holds its identity: a
// random text given to each book when it is made, the same in every copy of
// it, so that a log written for another book is told apart.
inline constexpr const char* kIdentityProperty = "identity";

}  // namespace jet::detail
