#pragma once
// The thin layer over the SQLite C interface that the database and recordset
// share: an open connection, a prepared statement, value binding and reading,
// and the translation of SQLite's result codes into the engine's errors.
// Internal to platform/jet.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/jet/error.h"
#include "platform/jet/field_type.h"
#include "platform/jet/files_seen.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace jet::detail {

struct SetDescription;  // recordset_state.h

class Connection {
public:
    Connection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }
    // Runs a statement that takes no parameters and returns no rows.
    void exec(const std::string& sql);

    // Changes whenever a write or a rollback may have changed any row, or the
    // connection found the book changed by another (it finds that as a read
    // transaction begins), so a copy of a row read at one version is known to
    // be current at the same one.
    uint64_t version() const;
    // The part of version() that counts this connection's own writes and
    // rollbacks: it asks the engine nothing about the file, so a copy that
    // only this connection's writes can make out of date is checked cheaply.
    uint64_t ownWrites() const;
    // Whether this connection wrote (or rolled back) between two versions:
    // another connection's commits alone leave a copy read at the first one
    // to be held against the table.
    static bool ownWritesBetween(uint64_t earlier, uint64_t later) {
        return (earlier & kOwnWrites) != (later & kOwnWrites);
    }

    int transactionDepth = 0;
    uint64_t rollbacks = 0;

    // Database's ReadMoment: how many are held, and whether the outermost one
    // began the engine's read transaction (inside a write transaction, that
    // transaction is the moment already). While it holds one, the connection
    // writes nothing: a write would be mixed into a moment that is not its own.
    int readMoments = 0;
    bool inReadMoment() const { return momentBegan_; }
    void beginReadMoment();  // after the read transaction began: nothing another connection commits is seen
    void endReadMoment();    // never fails; leaves no transaction open

    // What a record set's query gives (its fields and their base columns),
    // kept under a key naming the query with the schema version it was
    // described under, as idle statements are: describing a set's columns
    // asks the engine several questions per column, every time a set opens.
    // None when not known under `schema`.
    std::shared_ptr<const SetDescription> description(const std::string& key, int64_t schema) const;
    void keepDescription(const std::string& key, int64_t schema, std::shared_ptr<const SetDescription> described);
    // Database::schemaHolds: the answer of `check` kept per fact under the schema version.
    bool schemaHolds(const std::string& fact, const std::function<bool()>& check);
    // The file was found as a book is while open (write-ahead mode: left by a
    // crash, or copied while open) and has not passed the full check since.
    // Such a book is not folded back into rollback mode when it closes, so
    // that the next opening finds it the same way and checks it in full.
    bool foundLeftOpen = false;
    // The opening's trial of the log checked the book in full, as these
    // files, and found it sound: the first full check stands on that while
    // the files are unchanged.
    std::optional<FilesSeen> provedSound;

    // Every commit of this connection rewrites the file's header page with
    // the book's identity (foreign_log.h), so that every log it writes says
    // which book it was written for. Set once the identity is known and the
    // book may be written; until then commits are not marked.
    void markCommitsWith(int32_t userVersion);
    bool marksCommits() const { return commitMark_ != nullptr; }
    // Marks the commit about to be made (inside its transaction) when it
    // changed a row since `changesAtBegin` (sqlite3_total_changes64 then): a
    // commit that changed nothing writes nothing, and must not start to write
    // now. One that changed the schema alone writes the header page anyway.
    void markCommit(int64_t changesAtBegin);
    // The count of rows changed when the outermost transaction began.
    int64_t changesAtBegin = 0;

    // The buffers of row copies that this connection's record sets gave up
    // as they closed (or beyond what they may keep), for the next set's
    // rows: read into them, a row allocates nothing (its texts go into the
    // storage texts held), and a closing set frees nothing. The sets hold
    // the limit (as many as one set keeps).
    std::vector<std::vector<Value>> rowBuffers;

private:
    friend class Statement;
    // Prepared statements whose Statement has ended, kept by their text: the
    // register asks the same few queries after every save, and parsing them
    // anew each time cost more than running some of them.
    // Each idle statement carries the schema version read before it was
    // prepared: one prepared under another schema (changed through any
    // connection) would describe the old columns until it runs, and is dropped.
    struct Idle {
        sqlite3_stmt* stmt;
        int64_t schema;
    };
    sqlite3_stmt* takeIdle(const std::string& sql, int64_t schema);
    void keepIdle(const std::string& sql, sqlite3_stmt* stmt, int64_t schema);
    int64_t schemaVersion();  // -1 when it cannot be read

    sqlite3* db_;
    std::string path_;
    std::unordered_multimap<std::string, Idle> idle_;
    struct Described {
        int64_t schema;
        std::shared_ptr<const SetDescription> description;
    };
    std::unordered_map<std::string, Described> described_;
    struct Fact {
        int64_t schema;
        bool holds;
    };
    std::unordered_map<std::string, Fact> facts_;
    sqlite3_stmt* schemaQuery_ = nullptr;
    sqlite3_stmt* commitMark_ = nullptr;
    int64_t checkedSchema_ = -1;  // the schema version the engine's copy of the schema was last checked at
    // The times the book's data version (the engine's count of changes to
    // the file, by any connection) was seen to change, and the one seen last;
    // fixed while a read moment is held, as the book is for it.
    uint64_t fileChanges() const;
    // The version's low bits count this connection's writes and rollbacks,
    // the high bits the changes of the file it has seen.
    static constexpr int kFileChangesShift = 40;
    static constexpr uint64_t kOwnWrites = (uint64_t{1} << kFileChangesShift) - 1;
    mutable uint64_t fileChanges_ = 0;
    mutable uint32_t dataVersion_ = 0;
    bool momentBegan_ = false;
};

Error errorFromSqlite(sqlite3* db, int rc, std::string_view path);

class Statement {
public:
    // Prepares exactly one statement: a text that holds a second one is refused.
    Statement(Connection& connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step();  // true: a row is ready
    void reset();   // ready to run again, its parameters cleared
    void rewind();  // ready to run again, its parameters kept
    void bind(int index, const Value& value);  // 1-based
    // Binds the values for the "?" of a translated text, each read as its kind asks.
    void bindParameters(const std::vector<ParamKind>& kinds, const std::vector<Value>& values);

    int columnCount() const;
    std::string columnName(int column) const;
    std::optional<FieldType> declaredType(int column) const;
    std::string originTable(int column) const;  // empty for an expression
    std::string originColumn(int column) const;
    Value column(int column, std::optional<FieldType> type) const;
    // The same value, read into `into`: a text goes into the storage of the
    // text it held (Value::holdText).
    void readColumn(int column, std::optional<FieldType> type, Value& into) const;
    int64_t columnInt64(int column) const;
    // The schema version read before the statement was prepared or taken
    // idle; -1 when it could not be read.
    int64_t schema() const { return schema_; }

private:
    // A write outside any transaction commits on its own: it is run in a
    // transaction of its own so that its commit is marked too.
    bool commitsOnItsOwn() const;
    bool stepInItsOwnTransaction();
    [[noreturn]] void fail(int rc);

    Connection& connection_;
    std::string sql_;
    int64_t schema_ = -1;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace jet::detail

namespace jet::testing {
// testing/before_each_statement.h: run before each statement starts; none outside tests.
extern const std::function<void()>* beforeEachStatement;
}  // namespace jet::testing
