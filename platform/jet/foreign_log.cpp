#include "platform/jet/foreign_log.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/jet/disk_fault.h"
#include "platform/jet/error.h"
#include "platform/jet/watched_file_layer.h"

namespace jet::detail {

namespace {

// The file's header: "SQLite format 3\0", then at offset 18 the write version
// (1 rollback journal, 2 write-ahead log).
constexpr size_t kWriteVersionOffset = 18;
constexpr char kRollbackMode = 1;
constexpr char kWriteAheadMode = 2;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
// A log no longer than its header holds no page to apply.
constexpr uintmax_t kLogHeaderSize = 32;

enum class Mode { Rollback, WriteAhead, Unknown };

// The file's first bytes, read through the watched file layer: a failed open
// or read is noted in `watch` (and the answer then means nothing), never
// taken for a file too short to be a book.
std::string headerBytes(const std::filesystem::path& book) {
    sqlite3_vfs* layer = sqlite3_vfs_find(watchedFileLayer());
    // The layer reads the name's parameters after its end: a name as the engine makes them.
    const std::unique_ptr<const char, void (*)(const char*)> name(
        sqlite3_create_filename(book.c_str(), "", "", 0, nullptr),
        [](const char* made) { sqlite3_free_filename(const_cast<char*>(made)); });
    if (!name) {
        noteFault({book.string(), false, SQLITE_NOMEM, ENOMEM});
        return {};
    }
    std::vector<std::max_align_t> storage(static_cast<size_t>(layer->szOsFile) / sizeof(std::max_align_t) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int opened = 0;
    if (layer->xOpen(layer, name.get(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &opened) != SQLITE_OK) {
        if (file->pMethods) file->pMethods->xClose(file);
        return {};
    }
    std::string header(kWriteVersionOffset + 1, '\0');
    const int rc = file->pMethods->xRead(file, header.data(), static_cast<int>(header.size()), 0);
    file->pMethods->xClose(file);
    // Too short: the layer fills the rest with zeros, which no engine file starts with.
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ ? header : std::string();
}

Mode modeOf(const std::string& header) {
    // Too short to tell, or no engine file: the trial decides what it is.
    if (header.size() <= kWriteVersionOffset || std::string_view(header).substr(0, kMagic.size()) != kMagic)
        return Mode::Unknown;
    if (header[kWriteVersionOffset] == kRollbackMode) return Mode::Rollback;
    return header[kWriteVersionOffset] == kWriteAheadMode ? Mode::WriteAhead : Mode::Unknown;
}

// What to do where the book's folder cannot be written (read-only media).
std::string copyToWritablePlace(const std::string& folder) {
    return "Copy the folder " + folder +
           " to a place that can be written, such as a folder on this computer's disk, and open the book there.";
}

// Why a trial could not run, as the user is to be told: the failed call the
// file layer saw, else what the engine said.
[[noreturn]] void cannotCheck(const std::optional<FileFault>& seen, sqlite3* db, int rc,
                              const std::filesystem::path& book) {
    FileFault fault = seen.value_or(FileFault{book.string(), false, rc, db ? sqlite3_system_errno(db) : 0});
    const bool full = noRoom(fault);
    const std::string log = book.string() + "-wal";
    const std::string index = book.string() + "-shm";
    std::string cause;
    if (fault.index || full)
        cause = full ? "there is no room for the log's index '" + index + "'"
                     : "making the log's index '" + index + "' failed";
    else if (fault.file == log)
        cause = "reading the log '" + log + "' failed";
    else
        cause = "reading the book '" + book.string() + "' failed";
    const std::string folder = book.parent_path().string();
    // No disk failed here: the system refuses to make the index (3051).
    if (fault.index && !full && ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        throw Error(errors::cannotOpenFile({}).number(), "The latest saves of the book are in its log '" + log + "', which cannot be read here: the log's index '" +
                              index + "' is not beside it, and the folder '" + folder +
                              "' cannot be written to make it. Nothing was changed. " + copyToWritablePlace(folder));
    throw errors::logNotChecked(log, folder, cause + " (" + reasonOf(fault) + ")", full);
}

// A view of the book through the engine that never writes the book or its
// log: with the log read-only (the engine reads the log's pages over the
// file's, and neither copies them in nor removes the log when it closes), or
// of the file alone ("immutable": no lock, no log, no index).
class View {
public:
    View(const std::filesystem::path& book, bool withLog, const FileFaultWatch& watch) : book_(book), watch_(watch) {
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        const std::string name = withLog ? book.string() : "file:" + uriPath(book) + "?immutable=1";
        const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, watchedFileLayer());
        if (rc != SQLITE_OK) {
            try {
                fail(rc);
            } catch (...) {
                sqlite3_close_v2(db_);
                throw;
            }
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~View() { sqlite3_close_v2(db_); }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The first column of every row of `sql`; nullopt when what it reads is
    // damaged or no such file or table (a finding of the trial). Any other
    // failure means the trial could not run: an error.
    std::optional<std::vector<std::string>> column(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        std::vector<std::string> rows;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                rows.emplace_back(text ? text : "");
            }
            sqlite3_finalize(stmt);
            // A call of the file layer failed on the way: whatever the
            // engine made of it, the view is not to be trusted.
            if (watch_.fault()) fail(rc);
            if (rc == SQLITE_DONE) return rows;
        }
        if (watch_.fault()) fail(rc);
        // No such table: the book as it stands has none by that name.
        if ((rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            return std::nullopt;
        fail(rc);
    }

private:
    [[noreturn]] void fail(int rc) { cannotCheck(watch_.fault(), db_, rc, book_); }

    // The path in a "file:" name: the characters the name gives a meaning escaped.
    static std::string uriPath(const std::filesystem::path& book) {
        std::string out;
        for (const char c : std::filesystem::absolute(book).string()) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
        return out;
    }

    std::filesystem::path book_;
    const FileFaultWatch& watch_;
    sqlite3* db_ = nullptr;
};

// What a view of the book shows, as far as the trial needs; each part read
// only when asked, the full check (the costly part) above all.
class Inspection {
public:
    Inspection(const std::filesystem::path& book, bool withLog, const FileFaultWatch& watch)
        : view_(book, withLog, watch) {}

    bool sound() {
        if (!sound_) {
            const auto found = view_.column("PRAGMA integrity_check(1)");
            sound_ = found && found->size() == 1 && found->front() == "ok";
        }
        return *sound_;
    }
    // Nullopt when the schema cannot be read.
    std::optional<std::set<std::string>> tables() {
        const auto names = view_.column("SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!names) return std::nullopt;
        return std::set<std::string>(names->begin(), names->end());
    }
    std::optional<std::string> identity() {
        const auto found =
            view_.column(std::string("SELECT value FROM _jet_book WHERE name = '") + kIdentityProperty + "'");
        if (!found || found->empty()) return std::nullopt;
        return found->front();
    }
    HeaderMark mark() {
        const auto number = [this](const char* pragma) -> int32_t {
            const auto found = view_.column(pragma);
            return found && !found->empty() ? static_cast<int32_t>(std::strtol(found->front().c_str(), nullptr, 10)) : 0;
        };
        return {number("PRAGMA application_id"), number("PRAGMA user_version")};
    }

private:
    View view_;
    std::optional<bool> sound_;
};

enum class Verdict { Belongs, Foreign, BookDamaged };

// The book with the log applied against the book as it stands. The first is
// checked in full; the second only when that is needed to tell a foreign log
// from a damaged book.
Verdict tryLog(const std::filesystem::path& book) {
    const FileFaultWatch watch;
    Inspection applied(book, true, watch);
    Inspection alone(book, false, watch);
    if (!applied.sound()) return alone.sound() ? Verdict::Foreign : Verdict::BookDamaged;
    // A log of another book, or of another kind of file, makes a sound file
    // that is not this book. The identity in the header is in every log this
    // layer writes; the row only where a save touched its page.
    const HeaderMark mark = alone.mark();
    if (mark.present() && applied.mark() != mark) return Verdict::Foreign;
    const std::optional<std::string> identity = alone.identity();
    if (identity && applied.identity() != identity) return Verdict::Foreign;
    const auto before = alone.tables();
    const auto after = applied.tables();
    if (before && (!after || !std::includes(after->begin(), after->end(), before->begin(), before->end())) &&
        alone.sound())
        return Verdict::Foreign;
    return Verdict::Belongs;
}

// "<book>-wal.stale", or the first of "<book>-wal.stale.2", ".3", ... not taken.
std::filesystem::path staleName(const std::filesystem::path& book) {
    const std::string base = book.string() + "-wal.stale";
    std::error_code ec;
    std::filesystem::path name = base;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "." + std::to_string(n);
    return name;
}

std::filesystem::path setAside(const std::filesystem::path& book, const std::filesystem::path& log) {
    std::error_code ec;
    const std::filesystem::path stale = staleName(book);
    std::filesystem::rename(log, stale, ec);
    if (ec) throw logNotMovedAside(log, stale, ec.value());
    // The index of the log's pages: of no use without the log.
    std::filesystem::remove(book.string() + "-shm", ec);
    return stale;
}

}  // namespace

LogCheck setAsideForeignLog(const std::filesystem::path& book) {
    const std::filesystem::path log = book.string() + "-wal";
    const FileFaultWatch watch;
    const std::string header = headerBytes(book);
    std::error_code ec;
    const bool logBeside = std::filesystem::exists(std::filesystem::symlink_status(log, ec));
    LogCheck check;
    if (watch.fault()) {
        // Whether the log is the book's own cannot be told without the
        // header: nothing is applied or moved.
        if (logBeside) cannotCheck(watch.fault(), nullptr, SQLITE_IOERR, book);
        // Without a log nothing is applied; the full check at log-in decides.
        check.foundLeftOpen = true;
        return check;
    }
    const Mode mode = modeOf(header);
    check.foundLeftOpen = mode == Mode::WriteAhead;
    if (!logBeside) return check;
    if (mode == Mode::Rollback) {
        check.setAsideAs = setAside(book, log);
        return check;
    }
    // A file of no known kind (no book, or damaged in its header) with a
    // log beside it is tried as one left by a crash: the engine would fold
    // the log into it at its first opening, rewriting it before anything
    // could refuse it.
    // An empty file is a new database to the engine, which removes a log
    // beside it: the log may hold the only copy of the book.
    if (std::filesystem::file_size(book, ec) == 0 && !ec) throw errors::corrupt(book.string());
    const uintmax_t size = std::filesystem::file_size(log, ec);
    if (ec || size <= kLogHeaderSize) return check;
    const std::optional<FilesSeen> tried = filesSeen(book);
    switch (tryLog(book)) {
        case Verdict::Foreign: check.setAsideAs = setAside(book, log); break;
        case Verdict::BookDamaged: throw errors::corrupt(book.string());
        case Verdict::Belongs: check.provedSound = tried; break;
    }
    return check;
}

Error logNotMovedAside(const std::filesystem::path& log, const std::filesystem::path& stale, int systemError) {
    const std::string folder = log.parent_path().string();
    const std::string what = "The log '" + log.string() +
                             "' beside the book was not written for it and is to be moved aside as '" + stale.string() +
                             "' before the book is opened, but moving it failed (" + std::strerror(systemError) +
                             "). Nothing was changed";
    switch (systemError) {
        case EROFS:
            return Error(3051, what + ": the folder '" + folder + "' cannot be written here. " + copyToWritablePlace(folder));
        case EACCES:
        case EPERM:
            return Error(3051, what + ": you may not change the folder '" + folder +
                                   "'. Ask for the right to change it, or move the log out of it, then open the book again.");
        default: return errors::diskFault(what, noRoom(systemError));
    }
}

HeaderMark headerMarkOf(std::string_view identity) {
    // FNV-1a: the same mark for the same identity on every build and machine.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    HeaderMark mark{static_cast<int32_t>(static_cast<uint32_t>(hash >> 32)), static_cast<int32_t>(static_cast<uint32_t>(hash))};
    if (!mark.present()) mark.userVersion = 1;
    return mark;
}

}  // namespace jet::detail
