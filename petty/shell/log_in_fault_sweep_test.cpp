// The log-in under failing storage: with the Nth and every later write (a
// full disk stays full), or the Nth sync, of the engine failing, or the
// system's Nth read or open failing once (EIO), for N = 1, 2, ... until the
// log-in runs through, the user is told either nothing (logged in) or that
// the disk is full or reported an error; never that the book is damaged.
// Afterwards the same book is sound and opens, with every voucher, for
// writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "petty/shell/business_database.h"
#include "petty/shell/form_instances.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/startup_pettycash.h"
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
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            STARTUPpettycash& window = formInstances().get<STARTUPpettycash>();
            window.show();
            forms::user::typeText(window.Text1, testing::kNormalPassword);
            armNth(n);
            bool loggedIn = true;
            try {
                forms::user::pressKey(window.Text1, forms::vbKeyReturn);
            } catch (const forms::ProgramEnded&) {
                loggedIn = false;
            }
            const bool failed = failedNow();
            disarm();
            if (loggedIn) {
                // The session's book takes a save.
                jet::Database db = openBook(book);
                EXPECT_FALSE(db.readOnly()) << "fault " << n;
            }
            formInstances().releaseAll();
            for (const std::string& m : agreeing.messages)
                EXPECT_EQ(m.find("damaged"), std::string::npos) << "fault " << n << ": " << m;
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

    // One system call of `call` failing with EIO, once, at each such call of the log-in.
    int sweepSystemCalls(FailingSystemCalls::Call call) {
        FailingSystemCalls calls;
        return sweep([&](int n) { calls.failNth(call, n, EIO); }, [&] { return calls.failed(); },
                     [&] { calls.disarm(); },
                     [&](const std::string& m) {
                         return m.rfind(diskError() + ". ", 0) == 0 &&
                                m.find("Check the disk or the network share") != std::string::npos;
                     });
    }

    std::string fullDisk() const { return "The book " + bookPath(folder.path()).string() + " cannot be opened: the disk is full"; }
    std::string diskError() const {
        return "The book " + bookPath(folder.path()).string() + " cannot be opened: the disk reported an error";
    }
};

TEST_F(LogInFaultSweepTest, AFailingWriteIsADiskErrorNotDamage) {
    const int runs = sweep([](int n) { faults().failWrite(n, FailingWrites::Fault::IoError, true); }, diskError());
    std::printf("log-in: %d runs with a failed write\n", runs);
    EXPECT_GT(runs, 2);
}

TEST_F(LogInFaultSweepTest, AFullDiskIsNamedAsSuch) {
    const int runs = sweep([](int n) { faults().failWrite(n, FailingWrites::Fault::DiskFull, true); }, fullDisk());
    std::printf("log-in: %d runs on a full disk\n", runs);
    EXPECT_GT(runs, 2);
}

TEST_F(LogInFaultSweepTest, AFailingSyncIsADiskErrorNotDamage) {
    const int runs = sweep([](int n) { faults().failSync(n); }, diskError());
    std::printf("log-in: %d runs with a failed sync\n", runs);
    EXPECT_GT(runs, 0);
}

TEST_F(LogInFaultSweepTest, AFailedReadIsADiskErrorNeverDamage) {
    someVouchers(300);
    const int runs = sweepSystemCalls(FailingSystemCalls::Call::Read);
    std::printf("log-in: %d runs with a failed read\n", runs);
    EXPECT_GT(runs, 20);
}

TEST_F(LogInFaultSweepTest, AFailedOpenIsTriedAgainOrToldNeverLeavesTheSessionReadOnly) {
    const int runs = sweepSystemCalls(FailingSystemCalls::Call::Open);
    std::printf("log-in: %d runs with a failed open\n", runs);
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace petty
