#include "platform/jet/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/jet/disk_fault.h"
#include "platform/jet/error.h"
#include "platform/jet/file_name.h"
#include "platform/jet/foreign_log.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/lock_holder.h"
#include "platform/jet/page_cache.h"
#include "platform/jet/logs_told.h"
#include "platform/jet/recordset_state.h"
#include "platform/jet/sqlite_statement.h"
#include "platform/jet/watched_file_layer.h"
#include "platform/jet/testing/own_connection.h"

namespace jet {

using detail::Connection;
using detail::FileFaultWatch;
using detail::setAsideForeignLog;
using detail::Statement;

namespace {

// How long an opening waits for another program's lock on the book to end
// before it says the book is in use: a short read passes, a browser that keeps
// the book locked is named at once rather than met by every statement.
constexpr std::chrono::milliseconds kWaitForOtherPrograms{1500};

// The book's own properties (its password) live in a table of this layer,
// apart from the program's tables.
constexpr const char* kPropertiesTable = "_jet_book";

std::string passwordFromConnect(std::string_view connect) {
    while (!connect.empty()) {
        const size_t end = connect.find(';');
        std::string_view part = connect.substr(0, end);
        connect = end == std::string_view::npos ? std::string_view() : connect.substr(end + 1);
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(part.substr(0, eq));
        std::erase(key, ' ');
        if (key.size() == 3 && (key[0] | 0x20) == 'p' && (key[1] | 0x20) == 'w' && (key[2] | 0x20) == 'd')
            return std::string(part.substr(eq + 1));
    }
    return {};
}

// A connection to the book through the watched file layer. The engine opens
// the book, and at the first read the log beside it, for reading when the
// open for writing fails, and says nothing: one failed open (a disk that
// failed once) would make the whole session read-only. An opening that met
// a failed call is tried again once; when the disk fails it again, that is told.
sqlite3* openConnection(const std::string& path, int flags) {
    for (int attempt = 1;; ++attempt) {
        const FileFaultWatch watch;
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &db, flags, detail::watchedFileLayer());
        // What this read finds is left to the statements that follow (a file
        // that is no book, another program's lock): it only opens the log.
        if (rc == SQLITE_OK) sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        const bool diskFailed = watch.fault() && detail::isDiskFault(*watch.fault());
        if (rc == SQLITE_OK && !diskFailed) return db;
        if (attempt == 2 || !diskFailed) {
            Error error = rc != SQLITE_OK ? detail::errorFromSqlite(db, rc, path) : detail::diskFaultError(*watch.fault());
            sqlite3_close_v2(db);
            throw error;
        }
        sqlite3_close_v2(db);
    }
}

// A log the opening sets aside is told to the user by tellLogsSetAside().
// The page cache in force now (page_cache.h); a smaller one gives back at
// once the pages it held beyond.
void keepPageCache(sqlite3* db) {
    sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(pageCacheKib())).c_str(), nullptr, nullptr, nullptr);
}

std::shared_ptr<Connection> connect(const std::string& path) {
    // Nothing is read or written while another program holds the book: its
    // log is its own, live, and must not be tried or moved.
    detail::waitForOtherPrograms(path, kWaitForOtherPrograms);
    const detail::LogCheck check = setAsideForeignLog(path);
    // A book that may not be written, or whose folder or log's index may not
    // take the engine's writes, opens for reading: every write is refused
    // (3027) rather than failing half-way for want of a journal.
    const bool writable = !Database::readOnlyHere(path);
    // A connection is used by one thread at a time: its statements and
    // caches (Connection) are not guarded, so the engine's own lock around
    // every call of its interface would guard nothing, and it cost the save's
    // running-balance pass about a twentieth of its time.
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = openConnection(path, flags);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    // FULL: in either journal mode a commit is on disk before COMMIT returns,
    // so a committed save survives a crash or a power cut.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // The pages are kept across read transactions while the book is not
    // changed (page_cache.h).
    keepPageCache(db);
    auto connection = std::make_shared<Connection>(db, path);
    connection->foundLeftOpen = check.foundLeftOpen;
    // Without a trial now, an earlier one of this process may still stand.
    connection->provedSound = check.provedSound ? check.provedSound : detail::takeProvedSound(path);
    return connection;
}

// A commit then appends its pages to the write-ahead log and syncs that one
// file; a rollback journal cost three syncs and a directory sync per save.
// Only a file that proved to be a book is switched (the mode is written into
// the file's header), and the connection puts it back in rollback mode when
// it closes, so a closed book is one self-contained file that opens from
// read-only media too. A book that cannot take the mode (read-only) keeps its
// own and works as before.
void writeAheadWhileOpen(Connection& connection) {
    sqlite3_exec(connection.handle(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
}

// Gives the book its identity: a random text, kept by every copy of the book.
std::string identityInsert(std::string_view verb) {
    return std::string(verb) + " INTO " + kPropertiesTable + " VALUES ('" + detail::kIdentityProperty +
           "', lower(hex(randomblob(16))))";
}

std::optional<std::string> storedIdentity(Connection& connection) {
    try {
        Statement read(connection, std::string("SELECT value FROM ") + kPropertiesTable + " WHERE name = '" +
                                       detail::kIdentityProperty + "'");
        if (read.step()) return read.column(0, FieldType::Text).asText();
    } catch (const Error&) {
    }
    return std::nullopt;
}

detail::HeaderMark storedMark(Connection& connection) {
    const auto number = [&](const char* pragma) {
        Statement read(connection, pragma);
        return read.step() ? static_cast<int32_t>(read.columnInt64(0)) : 0;
    };
    return {number("PRAGMA main.application_id"), number("PRAGMA main.user_version")};
}

std::string setMark(const detail::HeaderMark& mark) {
    return "PRAGMA main.application_id = " + std::to_string(mark.applicationId) +
           "; PRAGMA main.user_version = " + std::to_string(mark.userVersion) + ";";
}

// Every commit made through the connection carries the book's identity
// (foreign_log.h). A book made before books carried an identity, or kept it
// in the header, is given it here at its first opening that may write (best
// effort: a book without one is still checked by its tables when a log is
// found beside it).
void markCommitsWithIdentity(Connection& connection) {
    sqlite3* db = connection.handle();
    // Once per connection; never inside a transaction another Database object
    // on the same file has open (its work is not this opening's to commit).
    if (connection.marksCommits() || sqlite3_db_readonly(db, "main") || !sqlite3_get_autocommit(db)) return;
    try {
        std::optional<std::string> identity = storedIdentity(connection);
        if (!identity) {
            sqlite3_exec(db, identityInsert("INSERT OR IGNORE").c_str(), nullptr, nullptr, nullptr);
            identity = storedIdentity(connection);
            if (!identity) return;
        }
        const detail::HeaderMark mark = detail::headerMarkOf(*identity);
        if (storedMark(connection) != mark &&
            sqlite3_exec(db, ("BEGIN IMMEDIATE; " + setMark(mark) + " COMMIT;").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
        connection.markCommitsWith(mark.userVersion);
    } catch (const Error&) {
    }
}

std::string storedPassword(Connection& connection) {
    try {
        Statement statement(connection, std::string("SELECT value FROM ") + kPropertiesTable + " WHERE name = 'password'");
        if (!statement.step()) throw errors::unrecognizedFormat(connection.path());
        return statement.column(0, FieldType::Text).asText();
    } catch (const Error& e) {
        // A database without our properties is not a book.
        if (e.number() == 3078) throw errors::unrecognizedFormat(connection.path());
        throw;
    }
}

// Database objects on one file share its connection while any of them is open.
struct Workspace {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Connection>> open;
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

int& ownConnectionScopes() {
    static int scopes = 0;
    return scopes;
}

std::shared_ptr<Connection> sharedConnection(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string key = std::filesystem::canonical(file, ec).string();
    if (ec) throw errors::cannotOpenFile(file.string());
    Workspace& w = workspace();
    std::lock_guard lock(w.mutex);
    const bool own = ownConnectionScopes() > 0;
    if (!own)
        if (auto existing = w.open[key].lock()) return existing;
    std::shared_ptr<Connection> opened = connect(key);
    if (!own) w.open[key] = opened;
    return opened;
}

// Every open connection to a book keeps the page cache in force now.
void keepPageCacheInOpenBooks() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(workspace().mutex);
        for (const auto& [file, connection] : workspace().open)
            if (auto held = connection.lock()) open.push_back(std::move(held));
    }
    for (const auto& connection : open) keepPageCache(connection->handle());
}

}  // namespace

LogInPageCache::LogInPageCache() {
    if (detail::logInPageCaches()++ == 0) keepPageCacheInOpenBooks();
}

LogInPageCache::~LogInPageCache() {
    if (--detail::logInPageCaches() == 0) keepPageCacheInOpenBooks();
}

int64_t Database::pageCacheKib() const {
    sqlite3* db = connection_->handle();
    const auto pragma = [db](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        int64_t value = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    };
    const int64_t size = pragma("PRAGMA cache_size");
    // Negative: in KiB; otherwise in pages.
    return size < 0 ? -size : size * pragma("PRAGMA page_size") / 1024;
}

bool Database::readOnlyHere(const std::filesystem::path& file) {
    const std::string folder = file.parent_path().string();
    if (::access(file.c_str(), W_OK) != 0 || ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0)
        return true;
    // The engine writes the log's index as it reads the log: one it may not
    // change, it reads the log without, and every write fails on it.
    return detail::mayNotBeWritten(file.string() + "-shm");
}

Database::Database(std::shared_ptr<Connection> connection, std::filesystem::path path)
    : connection_(std::move(connection)), path_(std::move(path)) {}

Database Database::open(const std::filesystem::path& path, std::string_view connectString) {
    const auto file = findIgnoringCase(path);
    if (!file) throw errors::fileNotFound(path.string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) throw errors::cannotOpenFile(file->string());
    auto connection = sharedConnection(*file);
    if (storedPassword(*connection) != passwordFromConnect(connectString)) throw errors::notValidPassword();
    writeAheadWhileOpen(*connection);
    markCommitsWithIdentity(*connection);
    return Database(std::move(connection), *file);
}

Database Database::create(const std::filesystem::path& path, std::string_view password) {
    if (findIgnoringCase(path)) throw errors::databaseExists(path.string());
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) throw errors::databaseExists(path.string());
        throw errors::cannotOpenFile(path.string());
    }
    ::close(fd);
    try {
        auto connection = connect(path.string());
        connection->exec("BEGIN IMMEDIATE");
        connection->exec(std::string("CREATE TABLE ") + kPropertiesTable + " (name TEXT PRIMARY KEY, value TEXT)");
        Statement insert(*connection, std::string("INSERT INTO ") + kPropertiesTable + " VALUES ('password', ?)");
        insert.bind(1, Value(password));
        insert.step();
        connection->exec(identityInsert("INSERT"));
        if (const auto identity = storedIdentity(*connection))
            if (sqlite3_exec(connection->handle(), setMark(detail::headerMarkOf(*identity)).c_str(), nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                throw detail::errorFromSqlite(connection->handle(), sqlite3_extended_errcode(connection->handle()), path.string());
        connection->exec("COMMIT");
    } catch (...) {
        std::filesystem::remove(path);
        throw;
    }
    return open(path, ";pwd=" + std::string(password));
}

int64_t Database::execute(std::string_view sql, const std::vector<Value>& params) {
    const Translation translation = translateSql(sql);
    if (translation.isSelect) throw errors::cannotExecuteSelect();
    Statement statement(*connection_, translation.sql);
    statement.bindParameters(translation.params, params);
    const int64_t before = sqlite3_total_changes64(connection_->handle());
    while (statement.step()) {
    }
    return sqlite3_total_changes64(connection_->handle()) - before;
}

struct Command::State {
    std::shared_ptr<Connection> connection;
    Translation translation;
    std::unique_ptr<Statement> statement;
};

Command::Command(std::shared_ptr<Connection> connection, std::string_view sql) : s_(std::make_unique<State>()) {
    s_->translation = translateSql(sql);
    if (s_->translation.isSelect) throw errors::cannotExecuteSelect();
    s_->connection = std::move(connection);
    s_->statement = std::make_unique<Statement>(*s_->connection, s_->translation.sql);
}

Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;
Command::~Command() = default;

int64_t Command::execute(const std::vector<Value>& params) {
    Statement& statement = *s_->statement;
    // Every parameter is bound anew below: no need to clear the last ones.
    statement.rewind();
    statement.bindParameters(s_->translation.params, params);
    const int64_t before = sqlite3_total_changes64(s_->connection->handle());
    while (statement.step()) {
    }
    statement.reset();
    return sqlite3_total_changes64(s_->connection->handle()) - before;
}

Command Database::prepare(std::string_view sql) { return Command(connection_, sql); }

void Database::forEachRow(std::string_view sql, const std::vector<Value>& params,
                          const std::function<void(const std::vector<Value>&)>& row) {
    const Translation translation = translateSql(sql);
    if (!translation.isSelect) throw errors::invalidOperation();
    Statement query(*connection_, translation.sql);
    query.bindParameters(translation.params, params);
    const int count = query.columnCount();
    std::vector<std::optional<FieldType>> types;
    for (int i = 0; i < count; ++i) types.push_back(query.declaredType(i));
    std::vector<Value> values(static_cast<size_t>(count));
    while (query.step()) {
        for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = query.column(i, types[static_cast<size_t>(i)]);
        row(values);
    }
}

Recordset Database::openRecordset(std::string_view source, const std::vector<Value>& params, RecordsetType type) {
    Translation translation = translateRecordSource(source);
    if (!translation.isSelect) throw errors::invalidOperation();
    return Recordset(std::make_unique<detail::RecordsetState>(connection_, std::move(translation), params, type));
}

std::vector<std::string> Database::checkStructure(Check depth) {
    const bool full = depth == Check::Full || connection_->foundLeftOpen;
    // The same check ran at the opening on exactly these files (no write to
    // the book or its log since): its finding stands, once.
    if (full && connection_->provedSound) {
        const bool unchanged = detail::filesSeen(connection_->path()) == connection_->provedSound;
        connection_->provedSound.reset();
        if (unchanged) {
            connection_->foundLeftOpen = false;
            return {};
        }
    }
    std::vector<std::string> faults;
    // The engine reports a page it failed to read as a finding ("unable to
    // get the page"): a check that met a failed call did not run to its end.
    const FileFaultWatch watch;
    Statement check(*connection_, full ? "PRAGMA integrity_check(20)" : "PRAGMA quick_check(20)");
    while (check.step()) {
        std::string line = check.column(0, FieldType::Text).asText();
        if (line != "ok") faults.push_back(std::move(line));
    }
    if (watch.fault() && detail::isDiskFault(*watch.fault())) throw detail::diskFaultError(*watch.fault());
    if (full && faults.empty()) connection_->foundLeftOpen = false;
    return faults;
}

bool Database::foundLeftOpen() const { return connection_->foundLeftOpen; }

void Database::tellLogsSetAside(const std::function<void(const std::filesystem::path&)>& tell) {
    const std::string& book = connection_->path();
    std::vector<std::filesystem::path> untold;
    {
        std::lock_guard lock(workspace().mutex);
        untold = detail::untoldLogsSetAside(book);
    }
    // Not under the lock: telling waits for the user.
    for (const std::filesystem::path& log : untold) {
        tell(log);
        std::lock_guard lock(workspace().mutex);
        detail::noteLogTold(book, log);
    }
}

void Database::checkpoint() {
    sqlite3* db = connection_->handle();
    int logged = 0, copied = 0;
    const FileFaultWatch watch;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
    if (rc != SQLITE_OK) throw detail::errorFromSqlite(db, sqlite3_extended_errcode(db), connection_->path());
    if (logged != copied) throw errors::locked();
}

FoldResult Database::foldIntoOneFile(std::chrono::milliseconds wait) {
    Connection& c = *connection_;
    if (c.transactionDepth > 0 || c.inReadMoment()) throw errors::invalidOperation();
    sqlite3* db = c.handle();
    if (sqlite3_db_readonly(db, "main")) return {};  // never switched
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Back to rollback mode: the engine copies the log into the file and
        // removes it, which needs the file to itself. Only another
        // connection's lock is waited on; a failed read or write is the disk's.
        const FileFaultWatch watch;
        const int rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (watch.fault() && detail::isDiskFault(*watch.fault())) throw detail::diskFaultError(*watch.fault());
        Statement mode(c, "PRAGMA journal_mode");
        if (!mode.step() || mode.column(0, FieldType::Text).asText() != "wal") return {};
        const int primary = rc & 0xff;
        if (rc != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
            throw detail::errorFromSqlite(db, sqlite3_extended_errcode(db), c.path());
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FoldResult result;
    result.folded = false;
    result.holder = programHolding(c.path());
    return result;
}

std::string programHolding(const std::filesystem::path& book) {
    const std::optional<pid_t> holder = detail::listedLockHolderOf(book);
    return holder ? detail::programDescription(*holder) : std::string();
}

void Database::beginTrans() {
    Connection& c = *connection_;
    if (c.inReadMoment()) throw errors::invalidOperation();
    c.exec(c.transactionDepth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT jet_" + std::to_string(c.transactionDepth));
    if (c.transactionDepth == 0) c.changesAtBegin = sqlite3_total_changes64(c.handle());
    ++c.transactionDepth;
}

void Database::commitTrans() {
    Connection& c = *connection_;
    if (c.transactionDepth == 0) throw errors::noTransaction();
    if (c.transactionDepth == 1) c.markCommit(c.changesAtBegin);
    c.exec(c.transactionDepth == 1 ? "COMMIT" : "RELEASE jet_" + std::to_string(c.transactionDepth - 1));
    --c.transactionDepth;
}

void Database::rollback() {
    Connection& c = *connection_;
    if (c.transactionDepth == 0) throw errors::noTransaction();
    ++c.rollbacks;
    if (sqlite3_get_autocommit(c.handle())) {
        // The engine has already undone the whole transaction (a disk error).
        c.transactionDepth = 0;
        return;
    }
    if (c.transactionDepth == 1) {
        c.exec("ROLLBACK");
    } else {
        const std::string name = "jet_" + std::to_string(c.transactionDepth - 1);
        c.exec("ROLLBACK TO " + name);
        c.exec("RELEASE " + name);
    }
    --c.transactionDepth;
}

bool Database::inTransaction() const { return connection_->transactionDepth > 0; }

uint64_t Database::version() const { return connection_->version(); }

bool Database::schemaHolds(const std::string& fact, const std::function<bool()>& check) {
    return connection_->schemaHolds(fact, check);
}

bool Database::readOnly() const { return sqlite3_db_readonly(connection_->handle(), "main") == 1; }

Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.rollback();
    } catch (...) {
        // A destructor must not throw; the engine undoes an unfinished
        // transaction when the connection closes in any case.
    }
}

void Transaction::commit() {
    db_.commitTrans();
    done_ = true;
}

ReadMoment::ReadMoment(Database& db) : connection_(db.connection_) {
    Connection& c = *connection_;
    const bool outermost = c.readMoments == 0 && c.transactionDepth == 0 && sqlite3_get_autocommit(c.handle());
    ++c.readMoments;
    if (!outermost) return;
    try {
        c.exec("BEGIN");
        // The engine takes its snapshot at the first read, not at BEGIN.
        c.exec("SELECT count(*) FROM sqlite_master");
        c.beginReadMoment();
    } catch (...) {
        --c.readMoments;
        c.endReadMoment();
        throw;
    }
}

ReadMoment::~ReadMoment() {
    Connection& c = *connection_;
    if (--c.readMoments == 0 && c.inReadMoment()) c.endReadMoment();
}

testing::OwnConnection::OwnConnection() {
    std::lock_guard lock(workspace().mutex);
    ++ownConnectionScopes();
}

testing::OwnConnection::~OwnConnection() {
    std::lock_guard lock(workspace().mutex);
    --ownConnectionScopes();
}

}  // namespace jet
