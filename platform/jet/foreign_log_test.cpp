// The log beside a book at its opening: applied when it is the book's own,
// set aside (and handed out to be told) when it is not, and left where it is,
// with the book unchanged, when the trial could not run.
#include "platform/jet/foreign_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/files/testing/read_only_view.h"
#include "platform/jet/database.h"
#include "platform/jet/test_support.h"
#include "platform/jet/testing/crashed_book.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/other_program.h"

namespace jet {
namespace {

using testing::crashAfter;
using testing::errorNumber;
using testing::FailingSystemCalls;
using testing::fileBytes;
using testing::journalModeByte;
using testing::logsSetAsideBeside;
using testing::TestFolder;

constexpr int kSaves = 20;

// The logs set aside that the opening hands out to be told, each noted as told.
std::vector<std::filesystem::path> logsTold(Database& db) {
    std::vector<std::filesystem::path> told;
    db.tellLogsSetAside([&told](const std::filesystem::path& log) { told.push_back(log); });
    return told;
}

// Makes a book with the same tables and rows each time it is called: two
// books made so differ only in their identity.
void makeBook(const std::filesystem::path& file) {
    Database db = Database::create(file, "pw");
    db.execute("CREATE TABLE saves (id INTEGER PRIMARY KEY, what TEXT, amount CURRENCY)");
    db.execute("CREATE INDEX saves_what ON saves (what, amount)");
    Transaction t(db);
    for (int i = 0; i < 300; ++i)
        db.execute("INSERT INTO saves (what, amount) VALUES (?, 1)", {"earlier " + std::to_string(i)});
    t.commit();
}

int64_t count(Database& db, const std::string& where) {
    return db.openRecordset("SELECT count(*) AS n FROM saves WHERE " + where).field("n").asLong();
}

class ForeignLogTest : public ::testing::Test {
protected:
    void SetUp() override { makeBook(book()); }
    std::filesystem::path book() const { return folder / "business.mdb"; }
    std::filesystem::path log() const { return folder / "business.mdb-wal"; }
    Database open() const { return Database::open(book(), ";pwd=pw"); }

    // The book after a crash with kSaves saves, each its own commit, in its log.
    void crashWithSaves() {
        crashAfter(book(), "pw", [](Database& db) {
            for (int i = 0; i < kSaves; ++i) db.execute("INSERT INTO saves (what, amount) VALUES ('a save', 2)");
        });
    }

    TestFolder folder;
};

// The check reads the real files and writes neither: the book and its own
// log are byte for byte as they were after it, the log is left for the
// engine to apply, and the log's index alone may have been made anew.
TEST_F(ForeignLogTest, TheCheckOfTheBooksOwnLogWritesNeitherTheBookNorTheLog) {
    crashWithSaves();
    const std::string crashedBook = fileBytes(book()), crashedLog = fileBytes(log());
    for (const bool withIndex : {true, false}) {
        if (!withIndex) std::filesystem::remove(folder / "business.mdb-shm");
        const detail::LogCheck check = detail::setAsideForeignLog(book());
        EXPECT_TRUE(check.foundLeftOpen);
        EXPECT_FALSE(check.setAsideAs);
        EXPECT_TRUE(fileBytes(book()) == crashedBook) << "the book was written";
        EXPECT_TRUE(fileBytes(log()) == crashedLog) << "the log was written";
    }
    Database db = open();
    EXPECT_EQ(count(db, "what = 'a save'"), kSaves);
}

// A read of the book or its log failing (EIO), the log's index failing to be
// made or grown (EIO, or ENOSPC: no room), an open refused: at every such
// call of the opening, one at a time, the saves of the crashed book are never
// lost and nothing is set aside. A fault in the check is told as such (a
// disk error or a full disk, naming the folder; never a damaged book), with
// the book and its log exactly as they were.
TEST_F(ForeignLogTest, ACheckThatCouldNotRunChangesNothingAndLosesNoSave) {
    crashWithSaves();
    const std::string crashedBook = fileBytes(book()), crashedLog = fileBytes(log());
    struct Fault {
        const char* what;
        FailingSystemCalls::Call call;
        int error;
        int number;  // the opening's error when the check could not run
    };
    const Fault faults[] = {
        {"a read fails", FailingSystemCalls::Call::Read, EIO, 3043},
        {"a write fails", FailingSystemCalls::Call::Write, EIO, 3043},
        {"no room for a write", FailingSystemCalls::Call::Write, ENOSPC, 3026},
        {"an open fails", FailingSystemCalls::Call::Open, EIO, 3043},
    };
    FailingSystemCalls calls;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        int notChecked = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 2000) << "the opening never ran through";
            // The book as the crash left it, its index gone with the machine's memory.
            std::ofstream(book(), std::ios::binary | std::ios::trunc) << crashedBook;
            std::ofstream(log(), std::ios::binary | std::ios::trunc) << crashedLog;
            std::filesystem::remove(folder / "business.mdb-shm");
            calls.failNth(fault.call, n, fault.error);
            int number = 0;
            std::string description;
            try {
                Database db = open();
                logsTold(db);
            } catch (const Error& e) {
                number = e.number();
                description = e.description();
            }
            const bool failed = calls.failed();
            calls.disarm();
            if (description.find("could not be checked") != std::string::npos) {
                ++notChecked;
                EXPECT_EQ(number, fault.number) << "call " << n << ": " << description;
                EXPECT_NE(description.find("'" + folder.path().string() + "'"), std::string::npos) << description;
                EXPECT_TRUE(fileBytes(book()) == crashedBook) << "call " << n << ": the book was written";
                EXPECT_TRUE(fileBytes(log()) == crashedLog) << "call " << n << ": the log was written";
            }
            EXPECT_EQ(logsSetAsideBeside(book()), std::vector<std::filesystem::path>()) << "call " << n;
            Database db = open();
            ASSERT_EQ(count(db, "what = 'a save'"), kSaves) << "call " << n << " lost saves";
            if (!failed) break;
        }
        EXPECT_GT(notChecked, 0) << "no fault met the check";
    }
}

// The program killed at any read of the opening (the check reads the whole
// book): nothing is left behind but the book, its log and the log's index,
// in the book's folder or the temporary one, nothing is set aside, and the
// next opening has every save of the log.
TEST_F(ForeignLogTest, AnOpeningKilledAtAnyReadLeavesNothingAndLosesNoSave) {
    crashWithSaves();
    const std::string crashedBook = fileBytes(book()), crashedLog = fileBytes(log());
    const auto inFolder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The index is made again from the log by whoever opens the book next.
    const std::vector<std::string> withIndex{"business.mdb", "business.mdb-shm", "business.mdb-wal"};
    const std::vector<std::string> withoutIndex{"business.mdb", "business.mdb-wal"};
    TestFolder temporary;
    FailingSystemCalls calls;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 2000) << "the opening never ran through";
        std::ofstream(book(), std::ios::binary | std::ios::trunc) << crashedBook;
        std::ofstream(log(), std::ios::binary | std::ios::trunc) << crashedLog;
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TMPDIR", temporary.path().c_str(), 1);
            calls.killAtNth(FailingSystemCalls::Call::Read, n);
            try {
                Database db = open();
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status);
        if (killed) {
            const std::vector<std::string> left = inFolder();
            EXPECT_TRUE(left == withIndex || left == withoutIndex) << "killed at read " << n << ": " << left.size() << " files";
            EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << "killed at read " << n << ": left in the temporary folder";
        }
        Database db = open();
        ASSERT_EQ(count(db, "what = 'a save'"), kSaves) << "killed at read " << n;
        EXPECT_EQ(logsSetAsideBeside(book()), std::vector<std::filesystem::path>()) << "killed at read " << n;
        if (!killed) break;
    }
}

// The check copies nothing, so a temporary folder that cannot take the book
// (here: none at all) does not keep the book from opening with its saves.
TEST_F(ForeignLogTest, TheCheckNeedsNoRoomOutsideTheBooksFolder) {
    crashWithSaves();
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    ::setenv("TMPDIR", (folder / "no such folder").c_str(), 1);
    int64_t found = -1;
    const int number = errorNumber([&] {
        Database db = open();
        found = count(db, "what = 'a save'");
    });
    if (before) ::setenv("TMPDIR", kept.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(number, 0);
    EXPECT_EQ(found, kSaves);
}

// The opening's trial checks the crashed book with its log applied in full.
// While neither file is written, the first full check after it stands on that
// finding and reads nothing, also in a later opening of the same process once
// the first closed (the engine folding the log in, as the start's opening and
// the log-in's do); once a file is written by another program, while this
// one has the book open or between its closing and its opening again, the
// check reads the book anew.
TEST_F(ForeignLogTest, TheTrialsFullCheckStandsForTheFirstCheckOfTheFilesItRead) {
    crashWithSaves();
    const std::string crashedBook = fileBytes(book()), crashedLog = fileBytes(log());
    enum class Written { Never, WhileOpen, WhileClosed };
    struct Case {
        const char* what;
        bool openedAgain;
        Written written;
        bool writtenSince;
    };
    const Case cases[] = {
        {"nothing written since", false, Written::Never, false},
        {"a file written since", false, Written::WhileOpen, true},
        {"closed and opened again", true, Written::Never, false},
        {"closed, written by another program, opened again", true, Written::WhileClosed, true},
        {"written by another program while open, closed and opened again", true, Written::WhileOpen, true},
    };
    FailingSystemCalls calls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(book(), std::ios::binary | std::ios::trunc) << crashedBook;
        std::ofstream(log(), std::ios::binary | std::ios::trunc) << crashedLog;
        std::filesystem::remove(folder / "business.mdb-shm");
        const auto writeElsewhere = [&] {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(book().c_str(), &other), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(other, "INSERT INTO saves (what, amount) VALUES ('theirs', 1)", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
        };
        std::optional<Database> db(open());
        ASSERT_TRUE(db->foundLeftOpen());
        if (c.written == Written::WhileOpen) writeElsewhere();
        if (c.openedAgain) db.reset();
        if (c.written == Written::WhileClosed) writeElsewhere();
        if (c.openedAgain) db.emplace(open());
        calls.failNth(FailingSystemCalls::Call::Read, 1, EIO, true);
        try {
            EXPECT_EQ(db->checkStructure(), std::vector<std::string>());
        } catch (const Error& e) {
            EXPECT_TRUE(c.writtenSince) << e.description();
        }
        EXPECT_EQ(calls.failed(), c.writtenSince) << (c.writtenSince ? "the check stood on files written since" : "the check read the book again");
        calls.disarm();
        if (c.writtenSince) continue;
        EXPECT_FALSE(db->foundLeftOpen());
        // Once: a later check reads the book.
        calls.failNth(FailingSystemCalls::Call::Read, 1, EIO, true);
        try {
            db->checkStructure();
        } catch (const Error&) {
        }
        EXPECT_TRUE(calls.failed()) << "a second check stood on the trial too";
        calls.disarm();
    }
}

// Another book's log beside this book, written by a save that touched none
// of the pages where the two books differ (their rows are alike): the
// identity every commit writes into the log tells it apart, whether the save
// was one statement or a transaction of several (as the register saves).
TEST_F(ForeignLogTest, AnotherBooksLogIsToldByItsIdentityWhenTheirOtherPagesMatch) {
    struct Save {
        const char* what;
        std::function<void(Database&)> run;
    };
    const Save saves[] = {
        {"one statement", [](Database& db) { db.execute("UPDATE saves SET what = 'theirs' WHERE id = 150"); }},
        {"a transaction",
         [](Database& db) {
             Transaction t(db);
             db.execute("UPDATE saves SET what = 'theirs' WHERE id = 150");
             db.execute("UPDATE saves SET amount = 1 WHERE id = 151");
             t.commit();
         }},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        const std::filesystem::path other = folder / (std::string("other ") + save.what + ".mdb");
        makeBook(other);
        crashAfter(other, "pw", save.run);
        for (const std::filesystem::path& left : logsSetAsideBeside(book())) std::filesystem::remove(left);
        crashAfter(book(), "pw", [](Database&) {});  // this book left open, its own log empty
        std::filesystem::copy_file(other.string() + "-wal", log(), std::filesystem::copy_options::overwrite_existing);
        const std::string theirs = fileBytes(log());
        Database db = open();
        EXPECT_EQ(count(db, "what = 'theirs'"), 0) << "another book's log was applied";
        EXPECT_EQ(db.checkStructure(), std::vector<std::string>());
        const std::vector<std::filesystem::path> setAside = logsTold(db);
        ASSERT_EQ(setAside, std::vector<std::filesystem::path>{folder / "business.mdb-wal.stale"});
        EXPECT_TRUE(fileBytes(setAside.front()) == theirs);
        EXPECT_EQ(logsTold(db), std::vector<std::filesystem::path>()) << "told twice";
    }
}

// A book made before books carried an identity (no identity row, no mark in
// its header) gets both at its first opening that may write; so does another
// such book, and a log that one then writes is told apart from this book's.
TEST_F(ForeignLogTest, ABookMadeBeforeIdentitiesGetsOneAndAnotherSuchBooksLogIsSetAside) {
    const auto madeBeforeIdentities = [](const std::filesystem::path& file) {
        std::filesystem::remove(file);
        makeBook(file);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM _jet_book WHERE name = 'identity'; PRAGMA application_id = 0; "
                                   "PRAGMA user_version = 0;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    const auto markOf = [](const std::filesystem::path& file) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        detail::HeaderMark mark;
        sqlite3_exec(
            db, "SELECT (SELECT application_id FROM pragma_application_id), (SELECT user_version FROM pragma_user_version)",
            [](void* out, int, char** values, char**) {
                auto* found = static_cast<detail::HeaderMark*>(out);
                found->applicationId = static_cast<int32_t>(std::strtol(values[0], nullptr, 10));
                found->userVersion = static_cast<int32_t>(std::strtol(values[1], nullptr, 10));
                return 0;
            },
            &mark, nullptr);
        sqlite3_close(db);
        return mark;
    };
    const std::filesystem::path other = folder / "other.mdb";
    for (const std::filesystem::path& file : {book(), other}) {
        SCOPED_TRACE(file.filename().string());
        madeBeforeIdentities(file);
        ASSERT_FALSE(markOf(file).present());
        std::string identity;
        {
            Database db = Database::open(file, ";pwd=pw");
            Recordset row = db.openRecordset("SELECT value FROM _jet_book WHERE name = 'identity'");
            ASSERT_FALSE(row.eof()) << "no identity row";
            identity = row.field("value").asText();
        }
        EXPECT_EQ(markOf(file), detail::headerMarkOf(identity));
    }
    crashAfter(other, "pw", [](Database& db) { db.execute("UPDATE saves SET what = 'theirs' WHERE id = 150"); });
    crashAfter(book(), "pw", [](Database&) {});
    std::filesystem::copy_file(other.string() + "-wal", log(), std::filesystem::copy_options::overwrite_existing);
    const std::string theirs = fileBytes(log());
    Database db = open();
    EXPECT_EQ(count(db, "what = 'theirs'"), 0) << "another book's log was applied";
    const std::vector<std::filesystem::path> setAside = logsTold(db);
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_TRUE(fileBytes(setAside.front()) == theirs);
}

// Another book's log beside this crashed book, and one read or open of the
// start failing (the book's header among them): the log is never applied. A
// start that met the fault before it could tell the log apart says the log
// could not be checked and moves nothing; the next start sets it aside.
TEST_F(ForeignLogTest, AnotherBooksLogIsNeverAppliedWhenOneReadOfTheStartFails) {
    const std::filesystem::path other = folder / "other.mdb";
    makeBook(other);
    crashAfter(other, "pw", [](Database& db) { db.execute("UPDATE saves SET what = 'theirs' WHERE id = 150"); });
    crashAfter(book(), "pw", [](Database&) {});
    const std::string crashedBook = fileBytes(book()), theirs = fileBytes(other.string() + "-wal");
    FailingSystemCalls calls;
    for (const FailingSystemCalls::Call call : {FailingSystemCalls::Call::Open, FailingSystemCalls::Call::Read}) {
        int notChecked = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 2000) << "the opening never ran through";
            for (const std::filesystem::path& left : logsSetAsideBeside(book())) std::filesystem::remove(left);
            std::filesystem::remove(folder / "business.mdb-shm");
            std::ofstream(book(), std::ios::binary | std::ios::trunc) << crashedBook;
            std::ofstream(log(), std::ios::binary | std::ios::trunc) << theirs;
            calls.failNth(call, n, EIO);
            std::string description;
            try {
                Database db = open();
            } catch (const Error& e) {
                description = e.description();
            }
            const bool failed = calls.failed();
            calls.disarm();
            if (description.find("could not be checked") != std::string::npos) {
                ++notChecked;
                EXPECT_TRUE(fileBytes(book()) == crashedBook) << "call " << n << ": the book was written";
                EXPECT_TRUE(fileBytes(log()) == theirs) << "call " << n << ": the log was written";
            }
            Database db = open();
            ASSERT_EQ(count(db, "what = 'theirs'"), 0) << "call " << n << ": another book's log was applied";
            const std::vector<std::filesystem::path> kept = logsSetAsideBeside(book());
            ASSERT_EQ(kept.size(), 1u) << "call " << n;
            EXPECT_TRUE(fileBytes(kept.front()) == theirs) << "call " << n;
            if (!failed) break;
        }
        EXPECT_GT(notChecked, 0) << "no fault met the check";
    }
}

// A log that rewrites every page of another book (its compaction in
// write-ahead mode, then a crash): nothing of this book is left in the book it
// makes, sound as it is. Set aside, never applied.
TEST_F(ForeignLogTest, AnotherBooksLogThatRewritesEveryPageIsSetAside) {
    const std::filesystem::path other = folder / "other.mdb";
    makeBook(other);
    Database::open(other, ";pwd=pw").execute("DELETE FROM saves WHERE id % 2 = 0");
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(other.c_str(), &db);
        const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; VACUUM;", nullptr, nullptr, nullptr);
        ::_exit(rc == SQLITE_OK ? 0 : 1);  // a crash: the log stays
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    crashAfter(book(), "pw", [](Database&) {});
    std::filesystem::copy_file(other.string() + "-wal", log(), std::filesystem::copy_options::overwrite_existing);
    const std::string theirs = fileBytes(log());
    Database db = open();
    EXPECT_EQ(count(db, "1 = 1"), 300) << "another book's log was applied";
    const std::vector<std::filesystem::path> setAside = logsTold(db);
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_TRUE(fileBytes(setAside.front()) == theirs);
}

// Logs set aside at three starts one after the other: each is kept under the
// next free name, holding its own log, and each start tells of its own only.
TEST_F(ForeignLogTest, LogsSetAsideOneAfterTheOtherAreAllKept) {
    const std::filesystem::path backup = folder / "backup.mdb";
    std::filesystem::copy_file(book(), backup);
    std::vector<std::string> logs;
    const std::vector<std::filesystem::path> names{folder / "business.mdb-wal.stale", folder / "business.mdb-wal.stale.2",
                                                   folder / "business.mdb-wal.stale.3"};
    for (const std::filesystem::path& name : names) {
        crashWithSaves();
        logs.push_back(fileBytes(log()));
        // The backup put back over the book its program left by a crash.
        std::filesystem::copy_file(backup, book(), std::filesystem::copy_options::overwrite_existing);
        Database db = open();
        EXPECT_EQ(count(db, "what = 'a save'"), 0);
        EXPECT_EQ(logsTold(db), std::vector<std::filesystem::path>{name});
    }
    const std::vector<std::filesystem::path> kept = logsSetAsideBeside(book());
    ASSERT_EQ(kept, names);
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(fileBytes(kept[i]) == logs[i]) << kept[i];
}

// A log is noted as told only once its telling has returned: a run stopped
// while the user is told (here a telling that throws) leaves it to be told.
TEST_F(ForeignLogTest, ALogIsNotedAsToldOnlyOnceItsTellingReturned) {
    const std::filesystem::path backup = folder / "backup.mdb";
    std::filesystem::copy_file(book(), backup);
    crashWithSaves();
    std::filesystem::copy_file(backup, book(), std::filesystem::copy_options::overwrite_existing);
    Database db = open();
    const std::vector<std::filesystem::path> stale{folder / "business.mdb-wal.stale"};
    ASSERT_EQ(logsSetAsideBeside(book()), stale);
    EXPECT_THROW(db.tellLogsSetAside([](const std::filesystem::path&) { throw std::runtime_error("stopped"); }),
                 std::runtime_error);
    EXPECT_EQ(logsTold(db), stale) << "noted as told before it was told";
    EXPECT_EQ(logsTold(db), std::vector<std::filesystem::path>()) << "told twice";
}

// Another book's log beside a book on read-only media (a backup put back over
// a crashed book, then copied to a CD): it cannot be moved aside there, so the
// opening refuses, naming the log, the system's answer and what to do, and
// changes nothing; never an error that reads as a damaged book.
TEST_F(ForeignLogTest, ALogThatCannotBeMovedAsideIsToldByWhatFailedAndChangesNothing) {
    const std::filesystem::path backup = folder / "backup.mdb";
    std::filesystem::copy_file(book(), backup);
    crashWithSaves();
    std::filesystem::copy_file(backup, book(), std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(backup);
    const std::string bookBytes = fileBytes(book()), logBytes = fileBytes(log());
    // As root the folder is a read-only mount; otherwise one this user may not change.
    const int refusal = ::geteuid() == 0 ? EROFS : EACCES;
    const int result = files::testing::runWithReadOnlyFolder(folder.path(), [&] {
        try {
            open();
            return std::fprintf(stderr, "opened\n"), 1;
        } catch (const Error& e) {
            const Error expected = detail::logNotMovedAside(log(), folder / "business.mdb-wal.stale", refusal);
            if (e.number() != 3051 || e.description() != expected.description())
                return std::fprintf(stderr, "told: %s\nnot: %s\n", e.what(), expected.description().c_str()), 2;
        }
        return 0;
    });
    if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fileBytes(book()) == bookBytes) << "the book was written";
    EXPECT_TRUE(fileBytes(log()) == logBytes) << "the log was written";
    EXPECT_EQ(logsSetAsideBeside(book()), std::vector<std::filesystem::path>());
}

// A book left by a crash, copied without its log's index to a folder that
// cannot be written here (an immutable folder refuses new files as read-only
// media does, also to root): the index cannot be made, so the saves in the log
// cannot be read there. The opening refuses as the system's refusal (3051),
// saying what to do (copy the folder to a place that can be written), never
// as a failing disk, and changes nothing.
TEST_F(ForeignLogTest, ACrashedBookWithoutItsLogIndexInAFolderThatCannotBeWrittenIsARefusal) {
    crashWithSaves();
    const std::filesystem::path index = folder / "business.mdb-shm";
    std::filesystem::remove(index);
    const std::string bookBytes = fileBytes(book()), logBytes = fileBytes(log());
    if (!testing::setImmutable(folder.path(), true)) GTEST_SKIP() << "no folder can be made immutable here";
    const std::shared_ptr<void> changeable(nullptr, [&](void*) { testing::setImmutable(folder.path(), false); });
    try {
        open();
        ADD_FAILURE() << "opened without the saves of its log";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3051) << e.what();
        for (const std::string& part :
             {"The latest saves of the book are in its log '" + log().string() + "', which cannot be read here",
              "the log's index '" + index.string() + "' is not beside it", std::string("Nothing was changed."),
              "Copy the folder " + folder.path().string() + " to a place that can be written"})
            EXPECT_NE(e.description().find(part), std::string::npos) << part << " not said in " << e.description();
    }
    testing::setImmutable(folder.path(), false);
    EXPECT_FALSE(std::filesystem::exists(index));
    EXPECT_TRUE(fileBytes(book()) == bookBytes) << "the book was written";
    EXPECT_TRUE(fileBytes(log()) == logBytes) << "the log was written";
}

// What failing to move a log aside is told as: by the log, the system's
// answer and what to do; the system's refusal to change the folder, or the
// disk's fault. Never damage.
TEST(LogNotMovedAsideTest, NamesTheLogWhatFailedAndWhatToDo) {
    const std::filesystem::path log = "/media/cd/Books/business.mdb-wal";
    const std::filesystem::path stale = "/media/cd/Books/business.mdb-wal.stale";
    struct Case {
        int systemError;
        int number;
        const char* remedy;
    };
    const Case cases[] = {
        {EROFS, 3051,
         "Nothing was changed: the folder '/media/cd/Books' cannot be written here. Copy the folder /media/cd/Books to a "
         "place that can be written"},
        {EACCES, 3051, "Nothing was changed: you may not change the folder '/media/cd/Books'. Ask for the right to change it"},
        {EPERM, 3051, "you may not change the folder '/media/cd/Books'"},
        {EIO, 3043, "Nothing was changed. Check the disk or the network share that holds it, then try again."},
        {ENOSPC, 3026, "Nothing was changed. Make room on the disk that holds it, then try again."},
    };
    for (const Case& c : cases) {
        const Error error = detail::logNotMovedAside(log, stale, c.systemError);
        SCOPED_TRACE(error.description());
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description().rfind("The log '" + log.string() + "' beside the book was not written for it and is "
                                            "to be moved aside as '" + stale.string() + "' before the book is opened, "
                                            "but moving it failed (" + std::strerror(c.systemError) + ")", 0),
                  0u);
        EXPECT_NE(error.description().find(c.remedy), std::string::npos);
        EXPECT_EQ(error.description().find("damaged"), std::string::npos);
    }
}

// Another program that lets go of the book while the opening waits for it:
// the book opens, with the saves of the log it leaves.
TEST_F(ForeignLogTest, ABookLetGoByAnotherProgramWithinTheWaitOpens) {
    if (!testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    crashWithSaves();
    testing::OtherProgram reader(book(), "BEGIN; SELECT count(*) FROM saves;");
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.end();
    });
    int64_t found = -1;
    const int number = errorNumber([&] {
        Database db = open();
        found = count(db, "what = 'a save'");
    });
    ending.join();
    EXPECT_EQ(number, 0);
    EXPECT_EQ(found, kSaves);
    EXPECT_EQ(logsSetAsideBeside(book()), std::vector<std::filesystem::path>());
}

}  // namespace
}  // namespace jet
