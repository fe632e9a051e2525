#pragma once
// Shared by the shell's tests: the fixture book left by a crash with saves in
// its log, and a crashed book's files put back as bytes before each run of a
// sweep.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "petty/shell/business_database.h"
#include "platform/jet/testing/crashed_book.h"

namespace petty::testing {

// The book left by a crash with `saves` saves in its log.
inline void crashWithSaves(const std::filesystem::path& book, int saves) {
    jet::testing::crashAfter(book, std::string(kBookConnect.substr(std::string_view(";pwd=").size())),
                             [saves](jet::Database& db) {
                                 for (int i = 0; i < saves; ++i)
                                     db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'a save')");
                             });
}

// How many of the saves of crashWithSaves the book holds.
inline int64_t savesIn(const std::filesystem::path& book) {
    jet::Database db = openBook(book);
    return db.openRecordset("SELECT count(*) AS n FROM changelog WHERE [changelog] = 'a save'").field("n").asLong();
}

// A book file and the log beside it as a crash left them, to be put back
// before each run: no log index (a restarted machine has none) and no log
// set aside.
class CrashedFiles {
public:
    CrashedFiles(std::filesystem::path book, std::string bookBytes, std::string logBytes)
        : book_(std::move(book)), bookBytes_(std::move(bookBytes)), logBytes_(std::move(logBytes)) {}
    // The book and its own log as they are now.
    explicit CrashedFiles(const std::filesystem::path& book)
        : CrashedFiles(book, jet::testing::fileBytes(book), jet::testing::fileBytes(book.string() + "-wal")) {}

    void putBack() const {
        for (const std::filesystem::path& kept : jet::testing::logsSetAsideBeside(book_)) std::filesystem::remove(kept);
        std::filesystem::remove(book_.string() + "-shm");
        std::ofstream(book_, std::ios::binary | std::ios::trunc) << bookBytes_;
        std::ofstream(book_.string() + "-wal", std::ios::binary | std::ios::trunc) << logBytes_;
    }

private:
    std::filesystem::path book_;
    std::string bookBytes_, logBytes_;
};

}  // namespace petty::testing
