/*
 * Gives tests a second SQLite connection to a book and a hook run before each statement of this
 * layer. AnotherConnection opens the file read-write and either commits text through sqlite3_exec
 * or reads one number. BeforeEachStatement points the shared beforeEachStatement pointer at a
 * guarded copy of its work while it lives, and puts back the earlier pointer when it ends.
 */
#include "platform/jet/testing/another_connection.h"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/jet/sqlite_statement.h"

namespace jet::testing {

AnotherConnection::AnotherConnection(const std::filesystem::path& book) {
    // sqlite3_open_v2 usually hands back a handle even when it fails, so the message is read from
    // it before it is closed.
    if (sqlite3_open_v2(book.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + book.string() + ": " + why);
    }
    // A lock held by this layer's connection is waited on for up to 5000 ms instead of failing at
    // once as busy.
    sqlite3_busy_timeout(db_, 5000);
    // Its commits need not outlive a crash: a test's book is thrown away.
    sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
}

AnotherConnection::~AnotherConnection() { sqlite3_close(db_); }

void AnotherConnection::commit(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, ("BEGIN IMMEDIATE; " + sql + "; COMMIT;").c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "failed";
        sqlite3_free(error);
        // A failure after BEGIN leaves the transaction open; it is rolled back so this connection
        // holds no lock into the next call.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw std::runtime_error("another connection could not commit " + sql + ": " + why);
    }
}

int64_t AnotherConnection::number(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error("another connection could not read " + sql + ": " + sqlite3_errmsg(db_));
    const int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

BeforeEachStatement::BeforeEachStatement(std::function<void()> work)
    : work_(std::move(work)), previous_(beforeEachStatement) {
    // The pointer is cleared while the work runs and set again afterwards, even when the work
    // throws.
    guarded_ = [this] {
        // What the work runs through this layer does not call it again.
        beforeEachStatement = nullptr;
        try {
            work_();
        } catch (...) {
            beforeEachStatement = &guarded_;
            throw;
        }
        beforeEachStatement = &guarded_;
    };
    beforeEachStatement = &guarded_;
}

BeforeEachStatement::~BeforeEachStatement() { beforeEachStatement = previous_; }

}  // namespace jet::testing
