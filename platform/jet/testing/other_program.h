#pragma once
// For tests: another program on a book, as a clerk's colleague would have it
// open: the engine's own shell (sqlite3) reading the book's SQL from a pipe,
// holding whatever locks that SQL takes until it is ended.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace jet::testing {

// Whether the engine's shell can be run here.
bool otherProgramAvailable();

class OtherProgram {
public:
    // Starts sqlite3 on `book`, runs `sql` (statements ending in ";") and
    // returns once it has run them, the locks they take held.
    OtherProgram(const std::filesystem::path& book, const std::string& sql);
    ~OtherProgram();  // ends it, if still running
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Ends the program (its input closed: it closes the book and exits).
    void end();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

// Leaves the book's index `index` without the row that `insertSql` adds to its
// table (a fault only the engine's full check finds): the index is hidden from
// the engine while the row is written, then put back as it was.
void addRowMissingFromIndex(const std::filesystem::path& book, const std::string& index, const std::string& insertSql);

}  // namespace jet::testing
