#pragma once
// A book opened the way the program opens its database: a path and a connect
// string (";pwd=<password>"). Database objects opened on the same file share
// one connection, as the engine's default workspace did, so a transaction
// begun through one covers writes made through any other (a Data control's
// recordset, another's Execute).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jet/recordset.h"
#include "platform/jet/value.h"

namespace jet {

namespace detail {
class Connection;
class Statement;
}

// An UPDATE, INSERT or DELETE text prepared once and run many times with
// different values, as a stored action query was (a pass that writes
// thousands of rows does not parse its text thousands of times).
class Command {
public:
    Command(Command&&) noexcept;
    Command& operator=(Command&&) noexcept;
    ~Command();
    // Runs the text with these values for its "?"; returns the rows affected.
    int64_t execute(const std::vector<Value>& params);

private:
    friend class Database;
    Command(std::shared_ptr<detail::Connection> connection, std::string_view sql);
    struct State;
    std::unique_ptr<State> s_;
};

// What folding a book into its one file came to.
struct FoldResult {
    bool folded = true;
    // When not folded: the program other than this one that keeps the book
    // open, as the system names it ("sqlite3, process 4242, /usr/bin/sqlite3");
    // empty when the system lists none (this program's own connection, or a
    // holder the system does not show).
    std::string holder;
};

// The program other than this one that the system lists as holding `book`
// open, named as an opening refused for it names it; empty when none is listed.
std::string programHolding(const std::filesystem::path& book);

class Database {
public:
    // Opens an existing book; never creates one. The file name is matched
    // without regard to letter case. Errors: 3024 no such file, 3031 wrong
    // password, 3343 not a book, 3049 damaged, 3051 not readable, or another
    // book's log beside it that the system refuses to move aside; 3045 in use
    // by another program; 3026 or 3043 when the log beside the book could not
    // be checked (nothing changed then: see foreign_log.h). Any answer, of
    // any call, that the disk failed a read or an open under (the engine
    // would call the file damaged or not openable) is 3043, or 3026 for want
    // of room, naming the file; an opening that met one is tried again once.
    static Database open(const std::filesystem::path& path, std::string_view connect = {});
    // Creates an empty book readable by its owner only (mode 0600) and opens it.
    // Refuses (3204) when the file exists already, whatever its letter case.
    static Database create(const std::filesystem::path& path, std::string_view password);

    const std::filesystem::path& path() const { return path_; }
    // The page cache the book's connection keeps now, in KiB (page_cache.h).
    int64_t pageCacheKib() const;

    // Runs an UPDATE, INSERT, DELETE or CREATE text; returns the rows affected.
    int64_t execute(std::string_view sql, const std::vector<Value>& params = {});
    // Prepares an action text for repeated execution.
    Command prepare(std::string_view sql);
    // Runs a SELECT text and hands each row's values, in order, to `row`
    // (the vector is reused from row to row), keeping none of them: for a
    // pass over many rows that keeps only what it needs of each. Writes made
    // from inside `row` are not allowed; the pass collects them for after.
    void forEachRow(std::string_view sql, const std::vector<Value>& params,
                    const std::function<void(const std::vector<Value>&)>& row);
    // Opens a recordset on a table name or a SELECT text.
    Recordset openRecordset(std::string_view source, const std::vector<Value>& params = {},
                            RecordsetType type = RecordsetType::Dynaset);

    // The engine's check of the file: empty when sound, else what it found,
    // one line per fault (at most 20). Full: its structure and every index
    // against its table (what a log applied to the wrong copy of a book
    // breaks); the structure alone (several times faster) is enough for a
    // book found as a closing leaves it, and AsNeeded checks in full only a
    // book found left open (foundLeftOpen). A check the disk failed a read of
    // raises 3043 (3026) instead: it did not run to its end.
    enum class Check { Full, AsNeeded };
    std::vector<std::string> checkStructure(Check depth = Check::Full);
    // Whether the file was found as a book is while open (write-ahead mode:
    // left by a crash, or copied while open) and has not passed the full
    // check since. Such a book stays so when it closes (it is not folded into
    // rollback mode), so that every opening finds it so until the check passes.
    bool foundLeftOpen() const;
    // Hands to `tell` each log found beside the book that was not its own and
    // was moved aside ("<file>-wal.stale", ".stale.2", ...) by any opening of
    // this file, in this process or an earlier one, and that no run has told
    // of yet: the saves in it are not in the book, and the user is to be told.
    // A log is noted as told (in a list beside the book, logs_told.h) once
    // `tell` has returned for it: a run stopped while it tells, or a `tell`
    // that throws, leaves it to be told again.
    void tellLogsSetAside(const std::function<void(const std::filesystem::path&)>& tell);

    // Writes every committed page from the write-ahead log into the file
    // itself and empties the log, so that the file alone holds the whole book
    // (before it is linked under another name). Error when it cannot finish.
    void checkpoint();

    // Makes the file alone hold the whole book (log copied in and removed, the
    // book back in rollback mode), as its last closing does, waiting up to
    // `wait` for another connection that has the book open to let go. Not
    // folded when none does: the book's latest commits are then still in the
    // log "<file>-wal" beside it. A call of the disk that fails on the way is
    // an error naming the file and what failed (3043, 3026 for want of room),
    // never taken for a holder: the log is kept, and every commit in it.
    // Error 3219 inside a transaction. An opening through any Database object
    // puts the book in write-ahead mode again.
    FoldResult foldIntoOneFile(std::chrono::milliseconds wait);

    // Transactions nest; the outermost Commit makes the work durable.
    void beginTrans();
    void commitTrans();
    void rollback();
    bool inTransaction() const;
    // Changes whenever a write or a rollback may have changed any row.
    uint64_t version() const;
    // Whether a fact about the book's schema holds (a table, its triggers):
    // `check` is asked once per schema version, which every change of the
    // schema by any program changes, and its answer kept meanwhile; a check
    // that fails keeps nothing and its error reaches the caller.
    bool schemaHolds(const std::string& fact, const std::function<bool()>& check);
    // Whether the book was opened for reading only (read-only media, or a file
    // or folder that may not be changed): every write is refused (3027).
    bool readOnly() const;
    // Whether an opening of `file` is for reading only: read-only media, the
    // file or its folder may not be changed, or the log's index beside it
    // ("<file>-shm") may not be (an immutable file, a share that refuses it).
    static bool readOnlyHere(const std::filesystem::path& file);

private:
    friend class ReadMoment;
    Database(std::shared_ptr<detail::Connection> connection, std::filesystem::path path);
    std::shared_ptr<detail::Connection> connection_;
    std::filesystem::path path_;
};

// Rolls back unless committed: writes that belong together go in one.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.beginTrans(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// One moment of the book, for a walk over its rows (a report, an export, a
// search): while it is held, every read through this program's connection
// to the book sees the book as it stood when the moment began, whatever other
// programs commit meanwhile, so what the walk shows adds up as the book did
// at one instant; a row another program deletes meanwhile is still read.
// Moments nest; inside a transaction that transaction is the moment already.
// A write while it is held (an action query, beginTrans) is refused (3219)
// and changes nothing: a save ends the walk's moment first. Its end never
// fails and leaves no transaction open, also after an error. Raises what
// the first read of the book raises (a disk error naming the file).
class ReadMoment {
public:
    explicit ReadMoment(Database& db);
    ~ReadMoment();
    ReadMoment(const ReadMoment&) = delete;
    ReadMoment& operator=(const ReadMoment&) = delete;

private:
    std::shared_ptr<detail::Connection> connection_;
};

}  // namespace jet
