#include "platform/jet/sqlite_statement.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <string_view>

#include "platform/jet/disk_fault.h"
#include "platform/jet/failed_commit.h"
#include "platform/vb/text_compare.h"

namespace jet::detail {

namespace {

std::string afterPrefix(std::string_view message, std::string_view prefix) {
    std::string name(message.substr(prefix.size()));
    if (name.rfind("main.", 0) == 0) name.erase(0, 5);
    return name;
}

std::string isoText(const vb::DateTime& d) {
    const bool midnight = d.hour() == 0 && d.minute() == 0 && d.second() == 0;
    return midnight ? d.toIsoDate() : d.toIsoDateTime();
}

// A stored amount has at most four decimals, so its double lies within
// rounding noise of a whole number of ten-thousandths; only other values need
// the full decimal rounding (which goes through text and is slower).
vb::Currency currencyFromStored(double d) {
    const double scaled = d * static_cast<double>(vb::Currency::kScale);
    const double whole = std::nearbyint(scaled);
    if (std::fabs(scaled) < 1e14 && std::fabs(scaled - whole) < 1e-6)
        return vb::Currency::fromUnits(static_cast<int64_t>(whole));
    return Value(d).asCurrency();
}

Value parameterValue(ParamKind kind, const Value& value) {
    if (value.isNull() || kind == ParamKind::Plain) return value;
    if (kind == ParamKind::LikePattern) return Value(translateLikePattern(value.asText()));
    try {
        return Value(value.asDate().dateOnly());
    } catch (const Error&) {
        throw errors::dataTypeMismatchInCriteria();
    }
}

constexpr std::string_view kOutsideTransactions[] = {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT",
                                                     "RELEASE", "PRAGMA", "VACUUM", "ATTACH", "DETACH"};

}  // namespace

// Enough for every text the program asks again and again; beyond it a
// finished statement is finalized, so odd one-off texts cannot pile up.
constexpr size_t kIdleStatementLimit = 128;

Connection::~Connection() {
    for (auto& [sql, idle] : idle_) sqlite3_finalize(idle.stmt);
    sqlite3_finalize(schemaQuery_);
    sqlite3_finalize(commitMark_);
    // Back to rollback mode (this checkpoints the log into the file and
    // removes it); it fails harmlessly while another connection has the file
    // open or when the file is read-only, and is a no-op in rollback mode.
    // A book found left open stays so until it has passed the full check.
    if (!foundLeftOpen && !sqlite3_db_readonly(db_, "main"))
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // A finding of the full check not yet used, on files this connection did
    // not write, holds for the files its close leaves (the log folded in).
    const bool proofStands = provedSound && filesSeen(path_) == provedSound;
    sqlite3_close_v2(db_);
    if (proofStands)
        if (const std::optional<FilesSeen> left = filesSeen(path_)) keepProvedSound(path_, *left);
}

int64_t Connection::schemaVersion() {
    if (!schemaQuery_ && sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &schemaQuery_, nullptr) != SQLITE_OK)
        return -1;
    const int64_t version = sqlite3_step(schemaQuery_) == SQLITE_ROW ? sqlite3_column_int64(schemaQuery_, 0) : -1;
    sqlite3_reset(schemaQuery_);
    // Reading the version does not bring the engine's own copy of the schema
    // up to date, only a statement that checks it does: a text prepared
    // before that, after another program changed a table, would describe the
    // table's old columns until it runs. So a changed version is checked at once.
    if (version >= 0 && version != checkedSchema_) {
        sqlite3_exec(db_, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
        checkedSchema_ = version;
    }
    return version;
}

sqlite3_stmt* Connection::takeIdle(const std::string& sql, int64_t schema) {
    auto [it, end] = idle_.equal_range(sql);
    while (it != end) {
        const Idle idle = it->second;
        it = idle_.erase(it);
        if (schema >= 0 && idle.schema == schema) return idle.stmt;
        sqlite3_finalize(idle.stmt);
    }
    return nullptr;
}

void Connection::keepIdle(const std::string& sql, sqlite3_stmt* stmt, int64_t schema) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (schema < 0 || idle_.size() >= kIdleStatementLimit) {
        sqlite3_finalize(stmt);
        return;
    }
    idle_.emplace(sql, Idle{stmt, schema});
}

std::shared_ptr<const SetDescription> Connection::description(const std::string& key, int64_t schema) const {
    const auto found = described_.find(key);
    if (schema < 0 || found == described_.end() || found->second.schema != schema) return nullptr;
    return found->second.description;
}

void Connection::keepDescription(const std::string& key, int64_t schema,
                                 std::shared_ptr<const SetDescription> described) {
    if (schema < 0) return;
    // Odd one-off texts cannot pile up: past the limit the descriptions kept are forgotten.
    if (described_.size() >= kIdleStatementLimit) described_.clear();
    described_.insert_or_assign(key, Described{schema, std::move(described)});
}

bool Connection::schemaHolds(const std::string& fact, const std::function<bool()>& check) {
    const int64_t schema = schemaVersion();
    if (const auto found = facts_.find(fact); schema >= 0 && found != facts_.end() && found->second.schema == schema)
        return found->second.holds;
    const bool holds = check();
    if (schema >= 0) facts_.insert_or_assign(fact, Fact{schema, holds});
    return holds;
}

uint64_t Connection::version() const { return (fileChanges() << kFileChangesShift) + ownWrites(); }

uint64_t Connection::ownWrites() const { return static_cast<uint64_t>(sqlite3_total_changes64(db_)) + rollbacks; }

uint64_t Connection::fileChanges() const {
    if (momentBegan_) return fileChanges_;
    // The engine's own count: it moves with this connection's commits and as
    // a read transaction finds another connection's commits; by itself it is
    // only 32 bits wide, so its moves are counted.
    unsigned int seen = dataVersion_;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &seen) == SQLITE_OK && seen != dataVersion_) {
        dataVersion_ = seen;
        ++fileChanges_;
    }
    return fileChanges_;
}

void Connection::beginReadMoment() {
    fileChanges();
    momentBegan_ = true;
}

void Connection::endReadMoment() {
    momentBegan_ = false;
    if (sqlite3_get_autocommit(db_)) return;  // the engine ended it already, at an error
    // Nothing was written in it: its end only lets go of the snapshot.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Connection::markCommitsWith(int32_t userVersion) {
    sqlite3_finalize(commitMark_);
    commitMark_ = nullptr;
    // The value the header holds already: rewriting it changes no byte, yet
    // the engine writes the header page into the commit all the same.
    const std::string sql = "PRAGMA main.user_version = " + std::to_string(userVersion);
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &commitMark_, nullptr) != SQLITE_OK)
        throw errorFromSqlite(db_, sqlite3_extended_errcode(db_), path_);
}

void Connection::markCommit(int64_t changesAtBegin) {
    if (!commitMark_ || sqlite3_total_changes64(db_) == changesAtBegin) return;
    const FileFaultWatch watch;
    const int rc = sqlite3_step(commitMark_);
    sqlite3_reset(commitMark_);
    if (rc != SQLITE_DONE) throw errorFromSqlite(db_, rc, path_);
}

void Connection::exec(const std::string& sql) {
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

Error errorFromSqlite(sqlite3* db, int rc, std::string_view path) {
    if (std::optional<Error> disk = diskFaultBehind(rc)) return std::move(*disk);
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_CONSTRAINT:
            if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return errors::duplicateKey();
            if (rc == SQLITE_CONSTRAINT_NOTNULL) return errors::nullInKey();
            return errors::engine(message);
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return errors::locked();
        case SQLITE_READONLY: return errors::readOnly();
        case SQLITE_CORRUPT: return errors::corrupt(path);
        case SQLITE_NOTADB: return errors::unrecognizedFormat(path);
        case SQLITE_FULL: return errors::diskFull();
        case SQLITE_IOERR: {
            // A write the system refused for want of space (the log's index
            // growing, say) is a full disk, whatever step of the engine met it.
            const int systemError = db ? sqlite3_system_errno(db) : 0;
            return systemError == ENOSPC || systemError == EDQUOT ? errors::diskFull() : errors::diskError();
        }
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return errors::cannotOpenFile(path);
        case SQLITE_MISMATCH: return errors::dataTypeMismatchInCriteria();
        case SQLITE_ERROR:
            if (message.rfind("no such table: ", 0) == 0) return errors::tableNotFound(afterPrefix(message, "no such table: "));
            if (message.rfind("no such column: ", 0) == 0) return errors::itemNotFound();
            return errors::syntax(message);
        default: return errors::engine(message);
    }
}

Statement::Statement(Connection& connection, const std::string& sql)
    : connection_(connection), sql_(sql), schema_(connection.schemaVersion()) {
    stmt_ = connection.takeIdle(sql, schema_);
    if (stmt_) return;
    // Preparing reads the schema: a failed read is told as the disk's.
    const FileFaultWatch watch;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) throw errorFromSqlite(connection.handle(), sqlite3_extended_errcode(connection.handle()), connection.path());
    if (!stmt_) throw errors::syntax(sql);  // nothing but blanks
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
            sqlite3_finalize(stmt_);
            throw errors::charactersAfterEnd();
        }
    }
}

Statement::~Statement() { connection_.keepIdle(sql_, stmt_, schema_); }

bool Statement::step() {
    if ((testing::beforeEachStatement || connection_.inReadMoment()) && !sqlite3_stmt_busy(stmt_)) {
        if (testing::beforeEachStatement) (*testing::beforeEachStatement)();
        // A write inside a read moment would be committed, or lost, with it:
        // the writer ends its moment first.
        if (connection_.inReadMoment() && !sqlite3_stmt_readonly(stmt_)) throw errors::invalidOperation();
    }
    if (commitsOnItsOwn()) return stepInItsOwnTransaction();
    const FileFaultWatch watch;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(sqlite3_extended_errcode(connection_.handle()));
}

void Statement::fail(int extended) {
    Error error = errorFromSqlite(connection_.handle(), extended, connection_.path());
    sqlite3_reset(stmt_);
    // A commit (COMMIT, or a write outside a transaction) reported as failed
    // must not turn up at the next start: whatever the disk failed at, a
    // write or a read the engine took for damage.
    if (error.number() == errors::diskError().number() || error.number() == errors::diskFull().number())
        forgetFailedCommit(connection_);
    throw error;
}

bool Statement::commitsOnItsOwn() const {
    sqlite3* db = connection_.handle();
    if (!connection_.commitMark_ || !sqlite3_get_autocommit(db) || sqlite3_stmt_busy(stmt_) ||
        sqlite3_stmt_readonly(stmt_) || sqlite3_column_count(stmt_) != 0)
        return false;
    // Statements that begin or end transactions, and those the engine runs
    // only outside one, are left as they are.
    const size_t start = sql_.find_first_not_of(" \t\r\n");
    const std::string_view text = start == std::string::npos ? std::string_view() : std::string_view(sql_).substr(start);
    for (const std::string_view word : kOutsideTransactions)
        if (text.size() >= word.size() && vb::equalIgnoringCase(text.substr(0, word.size()), word)) return false;
    return true;
}

bool Statement::stepInItsOwnTransaction() {
    sqlite3* db = connection_.handle();
    connection_.exec("BEGIN IMMEDIATE");
    const int64_t changesAtBegin = sqlite3_total_changes64(db);
    const FileFaultWatch watch;
    try {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE) fail(sqlite3_extended_errcode(db));
        connection_.markCommit(changesAtBegin);
        connection_.exec("COMMIT");
    } catch (const Error& e) {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // What a failed commit may have left in the log goes with it.
            if (e.number() == errors::diskFull().number() || e.number() == errors::diskError().number())
                forgetFailedCommit(connection_);
        }
        throw;
    }
    return false;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::rewind() { sqlite3_reset(stmt_); }

void Statement::bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (value.isBool()) {
        rc = sqlite3_bind_int(stmt_, index, value.asBool() ? 1 : 0);
    } else if (value.isLong()) {
        rc = sqlite3_bind_int64(stmt_, index, value.asLong());
    } else if (value.isDouble() || value.isCurrency()) {
        rc = sqlite3_bind_double(stmt_, index, value.asDouble());
    } else {
        const std::string text = value.isDate() ? isoText(value.asDate()) : value.asText();
        rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) throw errorFromSqlite(connection_.handle(), rc, connection_.path());
}

void Statement::bindParameters(const std::vector<ParamKind>& kinds, const std::vector<Value>& values) {
    if (values.size() < kinds.size()) throw errors::tooFewParameters(kinds.size() - values.size());
    if (values.size() > kinds.size()) throw errors::invalidArgument();
    for (size_t i = 0; i < kinds.size(); ++i) bind(static_cast<int>(i) + 1, parameterValue(kinds[i], values[i]));
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

std::optional<FieldType> Statement::declaredType(int column) const {
    const char* declared = sqlite3_column_decltype(stmt_, column);
    return declared ? fieldTypeFromDeclared(declared) : std::nullopt;
}

std::string Statement::originTable(int column) const {
    const char* table = sqlite3_column_table_name(stmt_, column);
    return table ? table : "";
}

std::string Statement::originColumn(int column) const {
    const char* name = sqlite3_column_origin_name(stmt_, column);
    return name ? name : "";
}

int64_t Statement::columnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

Value Statement::column(int column, std::optional<FieldType> type) const {
    Value value;
    readColumn(column, type, value);
    return value;
}

void Statement::readColumn(int column, std::optional<FieldType> type, Value& into) const {
    const int storage = sqlite3_column_type(stmt_, column);
    if (storage == SQLITE_NULL) return into.hold(std::monostate());
    const auto view = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return std::string_view(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    };
    const auto whole = [&] { return static_cast<int64_t>(sqlite3_column_int64(stmt_, column)); };
    const auto number = [&] { return sqlite3_column_double(stmt_, column); };
    // A value stored in a form its column does not declare is handed over as
    // it is, rather than lost.
    const auto asStored = [&] {
        if (storage == SQLITE_INTEGER) return into.hold(whole());
        if (storage == SQLITE_FLOAT) return into.hold(number());
        into.holdText(view());
    };
    const bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    if (!type) return asStored();
    switch (*type) {
        case FieldType::Text: return into.holdText(view());
        case FieldType::Boolean:
            if (numeric) return into.hold(whole() != 0);
            break;
        case FieldType::Long:
            if (storage == SQLITE_INTEGER) return into.hold(whole());
            if (storage == SQLITE_FLOAT) return into.hold(Value(number()).asLong());
            break;
        case FieldType::Double:
            if (numeric) return into.hold(number());
            break;
        case FieldType::Currency:
            if (storage == SQLITE_INTEGER) return into.hold(Value(whole()).asCurrency());
            if (storage == SQLITE_FLOAT) return into.hold(currencyFromStored(number()));
            break;
        case FieldType::DateTime:
            if (const std::optional<vb::DateTime> d = vb::DateTime::fromIso(view())) return into.hold(*d);
            break;
    }
    asStored();
}

}  // namespace jet::detail

namespace jet::testing {
const std::function<void()>* beforeEachStatement = nullptr;
}  // namespace jet::testing
