// A disk that fails under a sound book: one failed read or open at any point
// of an opening, a query or the full check is told as a disk error (3043,
// naming the file and what to do), never as a damaged book, and one failed
// open for writing never leaves the book read-only.
#include "platform/jet/disk_fault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/jet/database.h"
#include "platform/jet/test_support.h"
#include "platform/jet/testing/crashed_book.h"
#include "platform/jet/testing/failing_system_calls.h"

namespace jet {
namespace {

using testing::FailingSystemCalls;
using testing::TestFolder;

class DiskFaultTest : public ::testing::Test {
protected:
    // Rows over many pages and an index beside them, so that the check and
    // a pass over the rows read page after page.
    void SetUp() override {
        Database db = Database::create(book(), "pw");
        db.execute("CREATE TABLE rows (id INTEGER PRIMARY KEY, what TEXT, amount CURRENCY)");
        db.execute("CREATE INDEX rows_what ON rows (what, amount)");
        Transaction t(db);
        for (int i = 0; i < 400; ++i)
            db.execute("INSERT INTO rows (what, amount) VALUES (?, 1)", {"row " + std::to_string(i) + std::string(60, 'x')});
        t.commit();
    }
    std::filesystem::path book() const { return folder / "book.mdb"; }
    Database open() const { return Database::open(book(), ";pwd=pw"); }

    // Runs `step` on a freshly opened book with the nth call of `call`
    // failing, for n = 1, 2, ... until the step meets no fault; `check` sees
    // each failed run's error (null when the step ran through all the same).
    // Returns the number of runs that met a fault.
    int sweep(FailingSystemCalls::Call call, bool armBeforeOpening, const std::function<void(Database&)>& step,
              const std::function<void(const Error*, int)>& check) {
        FailingSystemCalls calls;
        for (int n = 1; n < 3000; ++n) {
            std::optional<Error> error;
            bool failed = false;
            try {
                if (armBeforeOpening) calls.failNth(call, n, EIO);
                Database db = open();
                if (!armBeforeOpening) calls.failNth(call, n, EIO);
                step(db);
                failed = calls.failed();
                calls.disarm();
            } catch (const Error& e) {
                failed = calls.failed();
                calls.disarm();
                error = e;
            }
            if (!failed) {
                EXPECT_FALSE(error) << "call " << n << ": " << error->what();
                return n - 1;
            }
            check(error ? &*error : nullptr, n);
        }
        ADD_FAILURE() << "the step never ran through";
        return 0;
    }

    void expectDiskError(const Error* error, int n) {
        if (!error) return;
        EXPECT_EQ(error->number(), 3043) << "call " << n << ": " << error->what();
        EXPECT_NE(error->description().find("the file '" + book().string()), std::string::npos) << error->what();
        EXPECT_NE(error->description().find("Check the disk or the network share"), std::string::npos) << error->what();
    }

    TestFolder folder;
};

TEST_F(DiskFaultTest, AFailedReadInTheFullCheckIsADiskErrorNeverAFinding) {
    const int runs = sweep(FailingSystemCalls::Call::Read, false,
                           [](Database& db) { EXPECT_EQ(db.checkStructure(Database::Check::Full), std::vector<std::string>()); },
                           [&](const Error* error, int n) {
                               ASSERT_NE(error, nullptr) << "call " << n << " failed unnoticed";
                               expectDiskError(error, n);
                           });
    EXPECT_GT(runs, 10);
}

TEST_F(DiskFaultTest, AFailedReadInAQueryOrAnOpeningIsADiskErrorNeverDamage) {
    for (const bool atOpening : {true, false}) {
        SCOPED_TRACE(atOpening ? "at the opening" : "in a query");
        const int runs = sweep(FailingSystemCalls::Call::Read, atOpening,
                               [](Database& db) {
                                   int64_t total = 0;
                                   db.forEachRow("SELECT what FROM rows ORDER BY what", {},
                                                 [&](const std::vector<Value>&) { ++total; });
                                   EXPECT_EQ(total, 400);
                               },
                               [&](const Error* error, int n) { expectDiskError(error, n); });
        EXPECT_GT(runs, 1);
    }
}

// One failed open of the book or its log, at any point of the opening: the
// book opens for writing all the same (tried again), or the opening says the
// disk failed; never a session that refuses every save as read-only.
TEST_F(DiskFaultTest, AFailedOpenNeverLeavesAWritableBookReadOnly) {
    const int runs = sweep(FailingSystemCalls::Call::Open, true,
                           [](Database& db) {
                               EXPECT_FALSE(db.readOnly());
                               db.execute("INSERT INTO rows (what, amount) VALUES ('after', 2)");
                           },
                           [&](const Error* error, int n) { expectDiskError(error, n); });
    EXPECT_GT(runs, 0);
}

// The same with a crash's log beside the book, which the opening reads, and
// opens for writing, after its trial.
TEST_F(DiskFaultTest, AFailedOpenOfACrashedBookNeverLeavesItReadOnly) {
    testing::crashAfter(book(), "pw", [](Database& db) { db.execute("INSERT INTO rows (what, amount) VALUES ('saved', 3)"); });
    const std::string crashedBook = testing::fileBytes(book());
    const std::string crashedLog = testing::fileBytes(book().string() + "-wal");
    FailingSystemCalls calls;
    int failedRuns = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 500) << "the opening never ran through";
        std::ofstream(book(), std::ios::binary | std::ios::trunc) << crashedBook;
        std::ofstream(book().string() + "-wal", std::ios::binary | std::ios::trunc) << crashedLog;
        std::filesystem::remove(book().string() + "-shm");
        calls.failNth(FailingSystemCalls::Call::Open, n, EIO);
        try {
            Database db = open();
            const bool failed = calls.failed();
            calls.disarm();
            EXPECT_FALSE(db.readOnly()) << "open " << n;
            db.execute("INSERT INTO rows (what, amount) VALUES ('after', 2)");
            if (!failed) break;
        } catch (const Error& e) {
            calls.disarm();
            EXPECT_EQ(e.number(), 3043) << "open " << n << ": " << e.what();
        }
        ++failedRuns;
    }
    EXPECT_GT(failedRuns, 0);
}

// Folding the book into its one file (at exit) with reads failing from each
// point of it on: folded, or the disk's error naming the file; never "not
// folded" as if another connection held the book, since none does. The log
// keeps every save for the next opening.
TEST_F(DiskFaultTest, AFoldWhoseReadsFailIsTheDisksErrorNeverAHolder) {
    FailingSystemCalls calls;
    int failedRuns = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 500) << "the fold never ran through";
        bool failed = false;
        {
            Database db = open();
            db.execute("INSERT INTO rows (what, amount) VALUES (?, 2)", {"fold " + std::to_string(n)});
            calls.failNth(FailingSystemCalls::Call::Read, n, EIO, true);
            try {
                const FoldResult result = db.foldIntoOneFile(std::chrono::milliseconds(200));
                EXPECT_TRUE(result.folded) << "read " << n << ": told as held by '" << result.holder << "'";
            } catch (const Error& e) {
                expectDiskError(&e, n);
            }
            failed = calls.failed();
            calls.disarm();
        }
        EXPECT_EQ(open().openRecordset("SELECT count(*) AS k FROM rows WHERE what LIKE 'fold *'").field("k").asLong(), n)
            << "read " << n << ": a save was lost";
        if (!failed) break;
        ++failedRuns;
    }
    EXPECT_GT(failedRuns, 0);
}

// A used-up quota is no room, as a full disk is: 3026, naming the file and
// saying to make room, wherever the write fails.
TEST_F(DiskFaultTest, AUsedUpQuotaIsNoRoomAsAFullDiskIs) {
    FailingSystemCalls calls;
    for (const int error : {ENOSPC, EDQUOT}) {
        SCOPED_TRACE(std::strerror(error));
        int failedRuns = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 100) << "the save never ran through";
            Database db = open();
            calls.failNth(FailingSystemCalls::Call::Write, n, error, true);
            try {
                Transaction t(db);
                db.execute("INSERT INTO rows (what, amount) VALUES ('quota', 2)");
                t.commit();
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), 3026) << "write " << n << ": " << e.what();
                EXPECT_NE(e.description().find("the file '" + book().string()), std::string::npos) << e.what();
                EXPECT_NE(e.description().find("Make room on the disk"), std::string::npos) << e.what();
            }
            const bool failed = calls.failed();
            calls.disarm();
            if (!failed) break;
            ++failedRuns;
        }
        EXPECT_GT(failedRuns, 0);
    }
}

// What the user is told names the file and what failed; a refusal of the
// system (no right to the file, no such file) is no disk error.
TEST(DiskFaultErrorTest, NamesTheFileWhatFailedAndWhatToDo) {
    using detail::FileFault;
    struct Case {
        FileFault fault;
        bool disk;
        int number;
        const char* said;
    };
    const Case cases[] = {
        {{"/b/book.mdb", false, SQLITE_IOERR_CORRUPTFS, EIO}, true, 3043,
         "Reading the file '/b/book.mdb' failed (Input/output error). Check the disk or the network share that "
         "holds it, then try again."},
        {{"/b/book.mdb-wal", false, SQLITE_CANTOPEN, EIO}, true, 3043, "Opening the file '/b/book.mdb-wal' failed"},
        {{"/b/book.mdb", true, SQLITE_IOERR_SHMSIZE, EIO}, true, 3043, "Making the log's index for the file"},
        {{"/b/book.mdb-wal", false, SQLITE_FULL, ENOSPC}, true, 3026,
         "Writing the file '/b/book.mdb-wal' failed (No space left on device). Make room on the disk"},
        {{"/b/book.mdb-wal", false, SQLITE_IOERR_WRITE, EDQUOT}, true, 3026,
         "Writing the file '/b/book.mdb-wal' failed (Disk quota exceeded). Make room on the disk"},
        // A refusal left by an earlier call is not the failed write's answer.
        {{"/b/book.mdb-wal", false, SQLITE_IOERR_WRITE, ENOENT}, true, 3043,
         "Writing the file '/b/book.mdb-wal' failed (disk I/O error). Check the disk"},
        {{"/b/book.mdb-wal", false, SQLITE_FULL, EACCES}, true, 3026,
         "Writing the file '/b/book.mdb-wal' failed (database or disk is full). Make room on the disk"},
        // The system's refusals: no right to the file, read-only media, or a
        // path that leads to no file (a name missing, or one that is no folder,
        // a folder where the file should be, a loop of links, a name too long).
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, EACCES}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, EPERM}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, EROFS}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, ENOENT}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, ENOTDIR}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, EISDIR}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, ELOOP}, false, 0, ""},
        {{"/b/book.mdb", false, SQLITE_CANTOPEN, ENAMETOOLONG}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(detail::isDiskFault(c.fault), c.disk);
        if (!c.disk) continue;
        const Error error = detail::diskFaultError(c.fault);
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.description().rfind(c.said, 0), 0u) << error.description();
    }
}

}  // namespace
}  // namespace jet
