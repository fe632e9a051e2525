#pragma once
// A write-ahead log beside a book is applied by the engine to whatever file
// stands under the book's name when it is opened, and nothing in the log ties
// it to one file. So before the engine is let loose on it, the log is tried:
// - beside a file whose header says rollback mode it was not written for that
//   file (a book is in write-ahead mode only while it is open, and goes back
//   to rollback mode, log emptied and removed, when it closes): a backup put
//   back after its book crashed, or a log of another file;
// - beside a file in write-ahead mode (a book left by a crash, or a copy of a
//   book made while it was open) it is the book's own only when the book with
//   the log applied passes the engine's full check (every index against its
//   table) and is still this book: the same identity, every table there;
// - beside a file of no known kind (not an engine file, or its header
//   damaged) it is tried as beside a book left by a crash, so that a file
//   refused as damaged is never rewritten by the engine folding the log in;
//   an empty file with a log is refused at once (the engine would take it
//   for a new database and remove the log).
// A header that cannot be read (a failed open or read) is a trial that could
// not run.
// The trial reads the real files through the engine without writing them: a
// read-only view with the log (it may rebuild the log's shared-memory index,
// "<book>-shm", which is derived from the log and never holds a save, but it
// never copies the log into the book nor removes it) and a view of the file
// alone that does not look at the log at all. No copy is made, so no other
// folder needs room.
// Only a trial that ran to its end may set a log aside. One that could not
// run (a read or the index's write failed, no room for the index) changes
// nothing and is an error that says so: the book is not opened, the log stays
// where it is for the next start.
// Internal to platform/jet.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/jet/error.h"
#include "platform/jet/files_seen.h"

namespace jet::detail {

struct LogCheck {
    // The file was found in write-ahead mode, as a book is while open (left
    // by a crash, or copied while open), with or without a log.
    bool foundLeftOpen = false;
    // Where a log that did not belong to the book was moved: the user is to
    // be told, as the saves in it are not in the book.
    std::optional<std::filesystem::path> setAsideAs;
    // The trial checked the book with its log applied in full and found it
    // sound, on the files as seen here (before it read them).
    std::optional<FilesSeen> provedSound;
};

// Moves a log (and its shared-memory index) that does not belong to `book`
// out of the engine's way, keeping the log as "<book>-wal.stale" (a number
// added when that name is taken). Errors, with the book and the log left as
// they were: when the log cannot be moved, logNotMovedAside(); 3049 when the book
// is damaged with or without the log; 3026 (no room) or 3043 (a read or write
// failed) when the trial could not run, naming the file and what to do;
// 3051 when it could not run because the log's index is missing and the
// system refuses to make it (read-only media): no disk failed.
// Call only while no other program has the book open (lock_holder.h).
LogCheck setAsideForeignLog(const std::filesystem::path& book);

// Why a log that is not the book's could not be moved to `stale`, the system
// having answered `systemError` (errno), naming the log and what to do, and
// that nothing was changed: 3051 where the system refuses to change the
// folder (read-only media: copy the folder to a writable place; no right to
// change it); else the disk's fault, 3043 (3026 for want of room).
Error logNotMovedAside(const std::filesystem::path& log, const std::filesystem::path& stale, int systemError);

// The name of the row of the book's properties that holds its identity: a
// random text given to each book when it is made, the same in every copy of
// it, so that a log written for another book is told apart.
inline constexpr const char* kIdentityProperty = "identity";

// The identity is also kept in the file's header (its application id and
// user version fields), and every commit of this layer rewrites that header
// page, so every log this layer writes carries the identity of the book it
// was written for, whichever pages its saves touched.
struct HeaderMark {
    int32_t applicationId = 0;
    int32_t userVersion = 0;
    bool present() const { return applicationId != 0 || userVersion != 0; }
    bool operator==(const HeaderMark&) const = default;
};
HeaderMark headerMarkOf(std::string_view identity);

}  // namespace jet::detail
