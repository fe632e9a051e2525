#include "platform/jet/foreign_log.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "platform/jet/error.h"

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

Mode headerMode(const std::filesystem::path& book) {
    std::ifstream in(book, std::ios::binary);
    char header[kWriteVersionOffset + 1] = {};
    in.read(header, sizeof header);
    // Too short to tell, or no engine file: the engine decides what it is.
    if (!in || std::string_view(header, kMagic.size()) != kMagic) return Mode::Unknown;
    if (header[kWriteVersionOffset] == kRollbackMode) return Mode::Rollback;
    return header[kWriteVersionOffset] == kWriteAheadMode ? Mode::WriteAhead : Mode::Unknown;
}

// A private folder, removed with what it holds.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "jet-log-check-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw errors::diskError();
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What a copy of the book holds, as far as the checks need.
struct Inspection {
    bool sound = false;             // the engine's full check passed
    std::set<std::string> tables;   // by name, as stored
    std::optional<std::string> identity;
};

std::optional<std::string> firstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::string> text;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (value) text = value;
    }
    sqlite3_finalize(stmt);
    return text;
}

// Opens the copy (which applies a log beside it) and checks it.
Inspection inspect(const std::filesystem::path& copy) {
    Inspection found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return found;
    }
    found.sound = firstText(db, "PRAGMA integrity_check(1)") == "ok";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) found.tables.insert(name);
    sqlite3_finalize(stmt);
    found.identity = firstText(db, (std::string("SELECT value FROM _jet_book WHERE name = '") + kIdentityProperty + "'").c_str());
    sqlite3_close_v2(db);
    return found;
}

enum class Verdict { Belongs, Foreign, BookDamaged };

// The book and the log tried on private copies: the book as it stands, and
// the book with the log applied.
Verdict tryLogOnCopy(const std::filesystem::path& book, const std::filesystem::path& log) {
    PrivateFolder folder;
    const std::filesystem::path alone = folder.path() / "alone";
    const std::filesystem::path applied = folder.path() / "applied";
    std::filesystem::copy_file(book, alone);
    std::filesystem::copy_file(book, applied);
    std::filesystem::copy_file(log, applied.string() + "-wal");
    const Inspection before = inspect(alone);
    const Inspection after = inspect(applied);
    if (!after.sound) return before.sound ? Verdict::Foreign : Verdict::BookDamaged;
    // A log of another book, or of another kind of file, makes a sound file
    // that is not this book.
    if (before.identity && after.identity != before.identity) return Verdict::Foreign;
    if (before.sound && !std::includes(after.tables.begin(), after.tables.end(), before.tables.begin(), before.tables.end()))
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

void setAside(const std::filesystem::path& book, const std::filesystem::path& log) {
    std::error_code ec;
    std::filesystem::rename(log, staleName(book), ec);
    if (ec)
        throw Error(3051, "The log file '" + log.string() + "' does not belong to the book '" + book.string() +
                              "' and cannot be moved aside (" + ec.message() + "). Remove it, then open the book again.");
    // The index of the log's pages: of no use without the log.
    std::filesystem::remove(book.string() + "-shm", ec);
}

}  // namespace

bool setAsideForeignLog(const std::filesystem::path& book) {
    const std::filesystem::path log = book.string() + "-wal";
    const Mode mode = headerMode(book);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(log, ec))) return mode == Mode::WriteAhead;
    switch (mode) {
        case Mode::Rollback: setAside(book, log); return false;
        case Mode::Unknown: return false;
        case Mode::WriteAhead: break;
    }
    const uintmax_t size = std::filesystem::file_size(log, ec);
    if (ec || size <= kLogHeaderSize) return true;
    Verdict verdict = Verdict::Belongs;
    try {
        verdict = tryLogOnCopy(book, log);
    } catch (const std::filesystem::filesystem_error& e) {
        // No room for the copies: nothing is applied unchecked.
        throw e.code() == std::errc::no_space_on_device ? errors::diskFull() : errors::diskError();
    }
    if (verdict == Verdict::Foreign) setAside(book, log);
    if (verdict == Verdict::BookDamaged) throw errors::corrupt(book.string());
    return true;
}

}  // namespace jet::detail
