// The log-in under failing storage: with the Nth and every later write (a
// full disk stays full), or the Nth sync, of the engine failing, or the
// system's Nth read or open failing once (EIO), for N = 1, 2, ... until the
// log-in runs through, the user is told either nothing (logged in) or that
// the disk is full or reported an error; never that the book is damaged.
// Afterwards the same book is sound and opens, with every voucher, for
// writing. A book left by a crash, its own log beside it, is put back before
// each run and goes through the program's start as well; afterwards a log-in
// finds every save of the log and saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "petty/shell/business_database.h"
#include "petty/shell/crashed_book_test_support.h"
#include "petty/shell/form_instances.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/startup_pettycash.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/test_support.h"
#include "platform/jet/error.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/failing_writes.h"

namespace petty {
namespace {

using jet::testing::FailingSystemCalls;
using jet::testing::FailingWrites;

using jet::testing::FailingWritesFirst;
FailingWrites& faults() { return jet::testing::failingWrites(); }

class LogInFaultSweepTest : private FailingWritesFirst, public testing::ShellTest {
protected:
    void TearDown() override {
        faults().disarm();
        ShellTest::TearDown();
    }

    // Logs in with the fault armed; returns how many runs met a fault.
    int sweep(const std::function<void(int)>& armNth, const std::string& diskMessage) {
        return sweep(armNth, [] { return faults().failed(); }, [] { faults().disarm(); },
                     [&](const std::string& m) { return m == diskMessage; });
    }
    // The same with faults the caller arms, reads and disarms; `toldAsDisk`:
    // whether the message the log-in ended with tells the disk's fault.
    int sweep(const std::function<void(int)>& armNth, const std::function<bool()>& failedNow,
              const std::function<void()>& disarm, const std::function<bool(const std::string&)>& toldAsDisk) {
        const std::filesystem::path book = bookPath(folder.path());
        const int64_t vouchers = voucherCount();
        for (int n = 1; n < 500; ++n) {
            formInstances().releaseAll();  // the book closes: the next log-in opens it afresh
            if (crashed) crashed->putBack();
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            const bool loggedIn = logIn([&] {
                armNth(n);
                // The program's start opens the book before the log-in window,
                // which reads nothing of it.
                if (crashed && crashedThroughTheStart) firstRunOf(book);
            });
            const bool failed = failedNow();
            disarm();
            if (loggedIn) {
                // The session's book takes a save.
                jet::Database db = openBook(book);
                EXPECT_FALSE(db.readOnly()) << "fault " << n;
            }
            formInstances().releaseAll();
            expectNoneTellsDamage(agreeing.messages, n);
            if (crashed) {
                EXPECT_EQ(jet::testing::logsSetAsideBeside(book), std::vector<std::filesystem::path>())
                    << "fault " << n << ": the book's own log was set aside";
                expectTheLogsSavesFoundAndASaveTaken(n);
            }
            if (!loggedIn) {
                EXPECT_TRUE(failed) << "fault " << n;
                EXPECT_FALSE(agreeing.messages.empty());
                if (!agreeing.messages.empty())
                    EXPECT_TRUE(toldAsDisk(agreeing.messages.back())) << "fault " << n << ": " << agreeing.messages.back();
            }
            // The same book, on a mended disk.
            {
                jet::Database db = openBook(book);
                EXPECT_EQ(bookDamage(db), "") << "fault " << n;
                EXPECT_EQ(voucherCount(), vouchers) << "fault " << n;
            }
            if (!failed) return n - 1;
        }
        ADD_FAILURE() << "the log-in never ran through";
        return 0;
    }

    // Shows the log-in window, types the password, runs `beforeEnter` and
    // presses Enter. False when the program ended.
    bool logIn(const std::function<void()>& beforeEnter) {
        STARTUPpettycash& window = formInstances().get<STARTUPpettycash>();
        window.show();
        forms::user::typeText(window.Text1, testing::kNormalPassword);
        beforeEnter();
        try {
            forms::user::pressKey(window.Text1, forms::vbKeyReturn);
        } catch (const forms::ProgramEnded&) {
            return false;
        }
        return true;
    }

    static void expectNoneTellsDamage(const std::vector<std::string>& messages, int n) {
        for (const std::string& m : messages)
            for (const char* damage : {"damaged", "corrupt", "not an Ostrelle book"})
                EXPECT_EQ(m.find(damage), std::string::npos) << "fault " << n << ": " << m;
    }

    // The book left by a crash with `saves` saves in its own log, put back before each run.
    void leaveCrashedWithSaves(int saves) {
        testing::crashWithSaves(bookPath(folder.path()), saves);
        crashed.emplace(bookPath(folder.path()));
        savesInTheLog = saves;
    }

    // On a mended disk, a log-in finds every save of the crashed book's log,
    // and the book takes a save beside the session.
    void expectTheLogsSavesFoundAndASaveTaken(int n) {
        const std::filesystem::path book = bookPath(folder.path());
        {
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            EXPECT_TRUE(logIn([] {})) << "fault " << n;
            expectNoneTellsDamage(agreeing.messages, n);
            jet::Database db = openBook(book);
            EXPECT_FALSE(db.readOnly()) << "fault " << n;
            EXPECT_NO_THROW(db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'after the fault')"))
                << "fault " << n;
            formInstances().releaseAll();
        }
        EXPECT_EQ(testing::savesIn(book), savesInTheLog) << "fault " << n << ": a save of the log was lost";
    }

    int64_t voucherCount() const {
        return openBook(bookPath(folder.path())).openRecordset("SELECT count(*) AS n FROM pettycash").field("n").asLong();
    }

    // Vouchers over many pages, so that the log-in's full check reads page after page.
    void someVouchers(int count) {
        jet::Database db = openBook(bookPath(folder.path()));
        jet::Transaction transaction(db);
        for (int i = 0; i < count; ++i)
            db.execute("INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Head], [Credit], [Narration],"
                       " [Closed], [TermID]) VALUES ('2024-03-01', '10:00:00', 'Asha', 'Reimbursed from pettycash',"
                       " 'Travel', 1, ?, 'No', 1)",
                       {"taxi to the client's office and back, voucher " + std::to_string(i)});
        transaction.commit();
    }

    // One system call of `call` failing with `error` at each such call of the
    // log-in in turn, once or (`fromThereOn`) with every later one failing too.
    int sweepSystemCalls(FailingSystemCalls::Call call, bool fromThereOn = false, int error = EIO) {
        FailingSystemCalls calls;
        return sweep([&](int n) { calls.failNth(call, n, error, fromThereOn); }, [&] { return calls.failed(); },
                     [&] { calls.disarm(); },
                     [&](const std::string& m) { return toldByFileWhatFailedAndWhatToDo(m, error == EIO ? diskError() : fullDisk()); });
    }

    // A disk message as the user is to read it: it starts with `start`, names
    // the file (or the folder) that failed, what failed, and what to do.
    bool toldByFileWhatFailedAndWhatToDo(const std::string& m, const std::string& start) const {
        const bool remedy = m.find("Check the disk ") != std::string::npos || m.find("Make room ") != std::string::npos;
        return m.rfind(start + ". ", 0) == 0 && m.find("'" + folder.path().string() + "/") != std::string::npos &&
               m.find(" failed (") != std::string::npos && remedy;
    }

    std::optional<testing::CrashedFiles> crashed;
    // Whether the crashed book goes through the program's start, which folds
    // its log in, before the log-in; without, the log-in meets the log itself.
    bool crashedThroughTheStart = true;
    int savesInTheLog = 0;

    std::string fullDisk() const { return "The book " + bookPath(folder.path()).string() + " cannot be opened: the disk is full"; }
    std::string diskError() const {
        return "The book " + bookPath(folder.path()).string() + " cannot be opened: the disk reported an error";
    }
};

TEST_F(LogInFaultSweepTest, AFailingWriteIsADiskErrorNotDamage) {
    const int runs = sweep([](int n) { faults().failWrite(n, FailingWrites::Fault::IoError, true); },
                           [] { return faults().failed(); }, [] { faults().disarm(); },
                           [&](const std::string& m) { return toldByFileWhatFailedAndWhatToDo(m, diskError()); });
    std::printf("log-in: %d runs with a failed write\n", runs);
    EXPECT_GT(runs, 2);
}

TEST_F(LogInFaultSweepTest, AFullDiskIsNamedAsSuch) {
    const int runs = sweep([](int n) { faults().failWrite(n, FailingWrites::Fault::DiskFull, true); },
                           [] { return faults().failed(); }, [] { faults().disarm(); },
                           [&](const std::string& m) { return toldByFileWhatFailedAndWhatToDo(m, fullDisk()); });
    std::printf("log-in: %d runs on a full disk\n", runs);
    EXPECT_GT(runs, 2);
}

TEST_F(LogInFaultSweepTest, AFailingSyncIsADiskErrorNotDamage) {
    const int runs = sweep([](int n) { faults().failSync(n); }, [] { return faults().failed(); },
                           [] { faults().disarm(); },
                           [&](const std::string& m) { return toldByFileWhatFailedAndWhatToDo(m, diskError()); });
    std::printf("log-in: %d runs with a failed sync\n", runs);
    EXPECT_GT(runs, 0);
}

TEST_F(LogInFaultSweepTest, AFailedReadIsADiskErrorNeverDamage) {
    someVouchers(300);
    const int runs = sweepSystemCalls(FailingSystemCalls::Call::Read);
    std::printf("log-in: %d runs with a failed read\n", runs);
    EXPECT_GT(runs, 20);
}

// A book left by a crash with its own log: one read, or one open, of the
// program's start or of the log-in failing at each such call in turn; and
// of a log-in that meets the log itself (a start that could not open the book).
TEST_F(LogInFaultSweepTest, AFailedReadOrOpenOfACrashedBookIsADiskErrorNeverDamageNorALoss) {
    leaveCrashedWithSaves(3);
    struct Case {
        FailingSystemCalls::Call call;
        bool throughTheStart;
        const char* name;
        int atLeast;
    };
    for (const Case c : {Case{FailingSystemCalls::Call::Read, true, "read of the start and the log-in", 20},
                         Case{FailingSystemCalls::Call::Open, true, "open of the start and the log-in", 2},
                         Case{FailingSystemCalls::Call::Read, false, "read of the log-in", 20},
                         Case{FailingSystemCalls::Call::Open, false, "open of the log-in", 2}}) {
        SCOPED_TRACE(c.name);
        crashedThroughTheStart = c.throughTheStart;
        const int runs = sweepSystemCalls(c.call);
        std::printf("a crashed book: %d runs with a failed %s\n", runs, c.name);
        EXPECT_GT(runs, c.atLeast);
    }
}

// Reads failing from each point of the start and the log-in on (a disk that
// has stopped answering), of a closed book and of one left by a crash: every
// message names the file, what failed and what to do.
TEST_F(LogInFaultSweepTest, ReadsFailingFromAPointOnAreToldByFileWhatFailedAndWhatToDo) {
    someVouchers(100);
    const int runs = sweepSystemCalls(FailingSystemCalls::Call::Read, true);
    std::printf("log-in: %d runs with reads failing from a point on\n", runs);
    EXPECT_GT(runs, 10);
    leaveCrashedWithSaves(3);
    const int crashedRuns = sweepSystemCalls(FailingSystemCalls::Call::Read, true);
    std::printf("a crashed book: %d runs with reads failing from a point on\n", crashedRuns);
    EXPECT_GT(crashedRuns, 10);
}

// A used-up quota is told as no room, as a full disk is: "make room".
TEST_F(LogInFaultSweepTest, AUsedUpQuotaIsToldAsNoRoom) {
    const int runs = sweepSystemCalls(FailingSystemCalls::Call::Write, true, EDQUOT);
    std::printf("log-in: %d runs with the quota used up\n", runs);
    EXPECT_GT(runs, 2);
}

TEST_F(LogInFaultSweepTest, AFailedOpenIsTriedAgainOrToldNeverLeavesTheSessionReadOnly) {
    const int runs = sweepSystemCalls(FailingSystemCalls::Call::Open);
    std::printf("log-in: %d runs with a failed open\n", runs);
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace petty
