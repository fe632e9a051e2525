// The register's writes under failing storage, in the manner of a database
// engine's I/O-error tests: each action (a new voucher, the approval user's
// edit, a settlement that tallies, a delete, a period close) is run again and
// again with the Nth write of the book failing, for N = 1, 2, ... until the
// action runs through. After every failed run the book must still be sound:
// its structure, every running balance, every edit's change-log row, every
// advance group's flag, and exactly one open period. The same actions with
// the system's Nth read failing once (EIO): never told as a damaged book, and
// an action stored before the read failed is never told as failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "petty/register/book_invariants_test_support.h"
#include "petty/register/read_fault_test_support.h"
#include "petty/register/register_save_test_support.h"
#include "petty/register/running_balance.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/failing_writes.h"

namespace petty {
namespace {

namespace user = forms::user;
using jet::testing::FailingSystemCalls;
using jet::testing::FailingWrites;

using jet::testing::FailingWritesFirst;
FailingWrites& faults() { return jet::testing::failingWrites(); }

class FaultSweepTest : private FailingWritesFirst, public testing::RegisterSaveTest {
protected:
    struct Action {
        std::function<void()> prepare;                       // rows in the book
        std::function<void(frmpettycash&)> beforeFault;      // the user's steps up to the button
        std::function<void(frmpettycash&)> press;            // the button whose writes fail
        std::function<std::string()> ownFault;               // what this action must never leave half done
        // What the action stored, as the clerk is told it when the register
        // could not be shown anew after the commit ("Voucher 12 was saved.").
        std::function<std::string()> toldStoredAs = [] { return std::string(); };
    };

    void TearDown() override {
        faults().disarm();
        RegisterSaveTest::TearDown();
    }

    // The fault a sweep puts at the nth call, and what became of it.
    struct Fault {
        std::function<void(int)> arm;
        std::function<bool()> failed;
        std::function<void()> disarm;
        std::string kind;  // what fails, for the record
    };

    // Runs the action with the nth write failing, for every n until it succeeds;
    // returns how many runs failed.
    // With `syncs`, the nth sync fails instead (fsync/fdatasync answering EIO).
    int sweep(const Action& action, FailingWrites::Fault fault = FailingWrites::Fault::IoError, bool syncs = false) {
        const Fault writes{[=](int n) {
                               if (syncs)
                                   faults().failSync(n);
                               else
                                   faults().failWrite(n, fault);
                           },
                           [] { return faults().failed(); }, [] { faults().disarm(); }, syncs ? "sync" : "write"};
        return sweep(action, writes, [&](const std::vector<std::string>& messages, bool, int n) {
            // Told once, and never that it failed after it was stored.
            const auto errors = std::count_if(messages.begin(), messages.end(),
                                              [](const std::string& m) { return m.rfind("Error ", 0) == 0; });
            EXPECT_EQ(errors, 1) << "write " << n << " failed";
        });
    }

    // The action with the system's nth read failing once (EIO). Whatever the
    // read was, nothing is told as damaged or corrupt; an action the book
    // holds afterwards is told as stored (no error), naming what it stored,
    // one it does not is told at most once, as the disk's error. Counts in
    // `toldStored` the runs whose read failed after the commit and were told so.
    int sweepReads(const Action& action, int& toldStored) {
        // The engine keeps next to no pages between statements, as on a book
        // far larger than its cache: every step reads from the disk, those
        // after the commit (the register shown anew, the sums) too.
        db.execute("PRAGMA cache_size = 1");
        FailingSystemCalls calls;
        const Fault reads{[&](int n) {
                              bookReadAfresh();
                              calls.failNth(FailingSystemCalls::Call::Read, n, EIO);
                          },
                          [&] { return calls.failed(); }, [&] { calls.disarm(); }, "read"};
        return sweep(action, reads, [&](const std::vector<std::string>& messages, bool stored, int n) {
            int errors = 0;
            for (const std::string& m : messages) {
                if (m.find("could not be shown anew") != std::string::npos) {
                    EXPECT_TRUE(stored) << "read " << n << ": not stored, yet told " << m;
                    EXPECT_EQ(m.rfind(action.toldStoredAs() + " The register could not be shown anew because of a "
                                                               "disk error",
                                      0),
                              0u)
                        << "read " << n << ": " << m;
                    ++toldStored;
                }
                for (const char* word : {"damaged", "corrupt", "not an Ostrelle book"})
                    EXPECT_EQ(m.find(word), std::string::npos) << "read " << n << ": " << m;
                if (m.rfind("Error ", 0) != 0) continue;
                ++errors;
                EXPECT_FALSE(stored) << "read " << n << ": stored, yet told " << m;
                EXPECT_EQ(m.rfind("Error 3043 - ", 0), 0u) << "read " << n << ": " << m;
            }
            EXPECT_LE(errors, 1) << "read " << n;
        });
    }

    void bookReadAfresh() { testing::bookReadAfresh(folder.path()); }

    // What the book holds of the actions: its vouchers and change-log rows.
    std::string heldRows() {
        return std::to_string(count("SELECT count(*) FROM pettycash")) + " vouchers, " +
               std::to_string(count("SELECT count(*) FROM changelog")) + " change-log rows";
    }

    // `told` sees the messages of each run that met the fault, and whether the
    // action was stored.
    int sweep(const Action& action, const Fault& fault,
              const std::function<void(const std::vector<std::string>&, bool, int)>& told) {
        for (int n = 1; n < 2000; ++n) {
            startAfresh();
            action.prepare();
            updateRunningBalances(db);
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            frmpettycash& w = shownRegister();
            action.beforeFault(w);
            const std::string before = heldRows();
            fault.arm(n);
            action.press(w);
            const bool failed = fault.failed();
            fault.disarm();
            if (w.datPrimaryRS.hasRecordset()) w.datPrimaryRS.releaseRecordset();
            std::string found = testing::bookFault(db);
            if (found.empty()) found = action.ownFault();
            EXPECT_EQ(found, "") << fault.kind << " " << n << " failed";
            if (!found.empty()) return n;
            if (failed) told(agreeing.messages, heldRows() != before, n);
            if (!failed) {
                RecordProperty("failed_runs", n - 1);
                std::printf("%s: %d runs with a failed %s, then run through\n",
                            ::testing::UnitTest::GetInstance()->current_test_info()->name(), n - 1,
                            fault.kind.c_str());
                return n - 1;
            }
        }
        ADD_FAILURE() << "the action never ran through";
        return 0;
    }

    // A new voucher of 100 paid out, whose entry stays in the boxes unless it is stored.
    Action aNewVoucherKeptUnlessStored() {
        return {
            [&] { fund("5000"); },
            [&](frmpettycash& w) { enter(w, Entry().cashOut("100")); },
            [&](frmpettycash& w) { user::click(w.cmdupdate); },
            [&]() -> std::string {
                frmpettycash& w = formInstances().get<frmpettycash>();
                const bool stored = count("SELECT count(*) FROM pettycash WHERE Credit = 100") == 1;
                if (!stored && w.Textpcash[kCreditBox].text() != "100") return "the user's entry is lost";
                return {};
            },
            [&] { return "Voucher " + std::to_string(lastVoucherId()) + " was saved: do not enter it again."; },
        };
    }

    // Some history before and after the voucher the action works on, so
    // that the running balances after it move.
    void someRows(int count) {
        for (int i = 0; i < count; ++i) {
            testing::Voucher v;
            v.time = "1" + std::to_string(i % 10) + ":00:00";
            v.credit = money("10");
            setColumn(insert(v), "Employee", "Ben");
        }
    }

    // A new voucher among earlier rows, so that the balances after it move.
    Action aNewVoucherAmongRows() {
        return {
            [&] {
                fund("5000");
                someRows(5);
            },
            [&](frmpettycash& w) {
                enter(w, Entry().cashOut("100"));
                user::editText(w.Textpcash[kTimeBox], "09:30:00");  // among the rows, not after them
            },
            [&](frmpettycash& w) { user::click(w.cmdupdate); },
            [] { return std::string(); },
        };
    }

    Action theApprovalUsersEdit() {
        return {
            [&] {
                fund("5000");
                testing::Voucher v;
                v.time = "09:30:00";  // paid from the fund, before the rows after it
                v.credit = money("100");
                edited_ = insert(v);
                enteredAsTheClerkSaves(edited_);
                someRows(5);
            },
            [&](frmpettycash& w) {
                appState().superUserLogin = true;
                appState().currentUserName = testing::kApprovalUser;
                showVoucher(w, edited_);
                user::click(w.cmdEdit);
                user::editText(w.Textpcash[kCreditBox], "150");
                // The amount's own check runs as the user leaves its box, before the save.
                user::setFocus(w.Textpcash[kNarrationBox]);
            },
            [&](frmpettycash& w) { user::click(w.cmdupdate); },
            [&]() -> std::string {
                const bool changed = stored(edited_, "Credit").asCurrency() != vb::Currency::fromWhole(100);
                const int64_t logged = count("SELECT count(*) FROM changelog WHERE voucherID = ?", {edited_});
                if (logged != (changed ? 1 : 0))
                    return "the edit is " + std::string(changed ? "" : "not ") + "stored with " +
                           std::to_string(logged) + " change-log rows";
                return {};
            },
            [&] { return "Voucher " + std::to_string(edited_) + " was saved."; },
        };
    }

    Action aSettlementThatTallies() {
        return {
            [&] {
                fund("5000");
                advance_ = advanceToAsha("1000");
                expenseAgainst(advance_, "700");
                someRows(3);
            },
            [&](frmpettycash& w) {
                enter(w, Entry().ofType("Spent from Advance issued").spent("300").narrated("taxi home"));
                w.Textpcash[kMatchwithBox].setText(std::to_string(advance_));
            },
            [&](frmpettycash& w) { user::click(w.cmdupdate); },
            [] { return std::string(); },
            [&] { return "Voucher " + std::to_string(lastVoucherId()) + " was saved: do not enter it again."; },
        };
    }

    Action aDelete() {
        return {
            [&] {
                fund("5000");
                doomed_ = insert({.time = "08:30:00", .transType = "Spent from Advance issued",
                                  .debit = money("40")});
                setColumn(doomed_, "Employee", "Asha");
                someRows(5);
            },
            [&](frmpettycash& w) { showVoucher(w, doomed_); },
            [&](frmpettycash& w) { user::click(w.cmddelete); },
            [&]() -> std::string {
                const bool gone = count("SELECT count(*) FROM pettycash WHERE VoucherID = ?", {doomed_}) == 0;
                const int64_t logged = count("SELECT count(*) FROM changelog WHERE voucherID = ?", {doomed_});
                if (logged != (gone ? 1 : 0))
                    return std::string(gone ? "deleted" : "kept") + " with " + std::to_string(logged) +
                           " change-log rows";
                return {};
            },
            [&] { return "Voucher " + std::to_string(doomed_) + " was deleted."; },
        };
    }

    Action aPeriodClose() {
        return {
            [&] {
                fund("5000");
                someRows(5);
            },
            [](frmpettycash&) {},
            [&](frmpettycash& w) {
                user::selectTab(w.SSTab2, 0);
                user::selectTab(w.SSTab1, 1);
                user::click(w.cmdClosepettycash);
            },
            [&]() -> std::string {
                const int64_t carried = count("SELECT count(*) FROM pettycash WHERE TransType = 'Carryover'");
                const int64_t closed = count("SELECT count(*) FROM pettycash WHERE closed = 'Yes'");
                if ((carried == 0) != (closed == 0)) return "a carry-over row without the close, or the reverse";
                return {};
            },
            [] { return std::string("The pettycash period 2405150900 was closed."); },
        };
    }

    int64_t edited_ = 0;
    int64_t advance_ = 0;
    int64_t doomed_ = 0;
};

TEST_F(FaultSweepTest, ANewVoucherIsStoredWholeOrNotAtAll) { EXPECT_GT(sweep(aNewVoucherAmongRows()), 2); }

TEST_F(FaultSweepTest, ANewVoucherOnAFullDiskIsNotStoredAndSaysSoOnce) {
    const int failures = sweep(aNewVoucherKeptUnlessStored(), FailingWrites::Fault::DiskFull);
    EXPECT_GT(failures, 2);
}

TEST_F(FaultSweepTest, ANewVoucherWhoseSyncFailsIsToldOnceAndKeptForAnotherTry) {
    const int failures = sweep(aNewVoucherKeptUnlessStored(), FailingWrites::Fault::IoError, true);
    EXPECT_GT(failures, 0);
}

TEST_F(FaultSweepTest, TheApprovalUsersEditIsStoredWithItsChangeLogRowOrNotAtAll) {
    EXPECT_GT(sweep(theApprovalUsersEdit()), 2);
}

TEST_F(FaultSweepTest, ASettlementThatTalliesIsStoredWithItsAdvancesFlagsOrNotAtAll) {
    EXPECT_GT(sweep(aSettlementThatTallies()), 2);
}

TEST_F(FaultSweepTest, ADeleteTakesItsChangeLogRowAndTheBalancesWithIt) { EXPECT_GT(sweep(aDelete()), 2); }

TEST_F(FaultSweepTest, APeriodCloseLeavesExactlyOneOpenPeriod) { EXPECT_GT(sweep(aPeriodClose()), 2); }

TEST_F(FaultSweepTest, AFailedReadIsADiskErrorAndAStoredActionIsToldStored) {
    const std::pair<const char*, Action> actions[] = {
        {"a new voucher", aNewVoucherKeptUnlessStored()},
        {"the approval user's edit", theApprovalUsersEdit()},
        {"a settlement that tallies", aSettlementThatTallies()},
        {"a delete", aDelete()},
        {"a period close", aPeriodClose()},
    };
    int toldStored = 0;
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        EXPECT_GT(sweepReads(action, toldStored), 0);
    }
    std::printf("%d runs stored, then a read failed and was told so\n", toldStored);
    EXPECT_GT(toldStored, 0);
}

// The disk fails right after a delete's commit, as the register is shown
// anew on the row after the deleted one: the clerk is told once that the
// voucher was deleted and the register could not be shown anew, never that
// the delete failed.
TEST_F(FaultSweepTest, ADeleteWhoseRegisterCouldNotBeShownAnewIsToldOnceAsDeleted) {
    const Action aDeleteOf = aDelete();
    startAfresh();
    aDeleteOf.prepare();
    updateRunningBalances(db);
    db.execute("PRAGMA cache_size = 1");
    forms::AgreeingUi agreeing;
    forms::ScopedUi use(agreeing);
    frmpettycash& w = shownRegister();
    aDeleteOf.beforeFault(w);
    FailingSystemCalls calls;
    bool armed = false;
    // The first move the register makes once the deletion is in the book.
    const std::function<void()> display = w.datPrimaryRS.onReposition;
    w.datPrimaryRS.onReposition = [&] {
        if (!armed && !db.inTransaction() &&
            count("SELECT count(*) FROM pettycash WHERE VoucherID = ?", {doomed_}) == 0) {
            armed = true;
            bookReadAfresh();
            calls.failNth(FailingSystemCalls::Call::Read, 1, EIO, true);
        }
        display();
    };
    aDeleteOf.press(w);
    const bool failed = calls.failed();
    calls.disarm();
    w.datPrimaryRS.releaseRecordset();
    ASSERT_TRUE(armed) << "the register never moved after the deletion";
    EXPECT_TRUE(failed);
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE VoucherID = ?", {doomed_}), 0);
    EXPECT_EQ(aDeleteOf.ownFault(), "");
    std::vector<std::string> told;
    for (const std::string& m : agreeing.messages)
        if (m.find("Voucher " + std::to_string(doomed_)) != std::string::npos || m.rfind("Error ", 0) == 0)
            told.push_back(m);
    ASSERT_EQ(told.size(), 1u) << (told.empty() ? "nothing told" : told.back());
    EXPECT_EQ(told.front().rfind(aDeleteOf.toldStoredAs() +
                                     " The register could not be shown anew because of a disk error: ",
                                 0),
              0u)
        << told.front();
}

}  // namespace
}  // namespace petty
