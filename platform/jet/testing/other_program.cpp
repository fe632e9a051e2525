/*
 * Helpers for tests that put a second process on a book. OtherProgram forks the engine's shell
 * with its standard input on a pipe, feeds it the SQL and then a shell command that makes a mark
 * file, and returns once the mark appears. end() closes the pipe and reaps the child.
 */
#include "platform/jet/testing/other_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace jet::testing {

namespace {

void run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(sql + ": " + text);
    }
}

void withBook(const std::filesystem::path& book, const std::string& sql) {
    sqlite3* db = nullptr;
    // Read-write without create, so a missing book fails here; the handle is closed on failure
    // too, since a failed open may still have made one.
    if (sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + book.string());
    }
    try {
        run(db, sql);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

}  // namespace

bool otherProgramAvailable() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

OtherProgram::OtherProgram(const std::filesystem::path& book, const std::string& sql) {
    const std::filesystem::path ready = book.string() + ".other-ready";
    std::filesystem::remove(ready);
    int pipeEnds[2];
    // Both ends close on exec, so the shell keeps no copy of the write end and sees end of input
    // once end() closes it; dup2 gives the child its read end as standard input without that flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no fork");
    if (pid_ == 0) {
        ::dup2(pipeEnds[0], 0);
        ::execlp("sqlite3", "sqlite3", "-bail", book.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[0]);
    input_ = pipeEnds[1];
    // The shell runs each line as it comes; the mark is made once it has run the SQL.
    const std::string script = sql + "\n.shell touch '" + ready.string() + "'\n";
    if (::write(input_, script.data(), script.size()) != static_cast<ssize_t>(script.size()))
        throw std::runtime_error("cannot talk to sqlite3");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 10 ms for up to 20 seconds; a shell that exits early (with -bail, at the first
    // failing statement) is reaped here instead of waited for.
    while (!std::filesystem::exists(ready)) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("sqlite3 ended before it ran: " + sql);
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("sqlite3 did not run: " + sql);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::remove(ready);
}

OtherProgram::~OtherProgram() { end(); }

void OtherProgram::end() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void addRowMissingFromIndex(const std::filesystem::path& book, const std::string& index, const std::string& insertSql) {
    // Each step opens its own connection, so each reads the schema as the step before left it: the
    // insert runs while the index is absent from it, and the index's entry is put back unchanged
    // afterwards.
    withBook(book,
             "CREATE TABLE hidden_index AS SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master WHERE name = '" +
                 index + "'; PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = '" + index + "';");
    withBook(book, insertSql);
    withBook(book,
             "PRAGMA writable_schema = ON; INSERT INTO sqlite_master SELECT * FROM hidden_index;");
    withBook(book, "DROP TABLE hidden_index;");
}

}  // namespace jet::testing
