/*
 * Drives the register's Save button end to end against a test book. Each test builds rows with the
 * fixture's insert and setColumn, shows the register, enters or edits a voucher, and clicks Save.
 * It then reads back the stored columns, the change log, the form's flags and the messages the
 * fixture's ui was told to expect. Each expected message, with its answer where it asks, is queued
 * before the click that raises it. SaveTest adds two shared starting points: a booked cash-out and
 * the approval user's opened edit. FailedSaveTest puts a write-failure switch under the same
 * fixture so that one chosen write fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "petty/register/register_save_test_support.h"
#include "petty/register/running_balance.h"
#include "platform/jet/testing/failing_writes.h"
#include "platform/vb/date_text.h"

namespace petty {
namespace {

using testing::kApprovalUser;
using testing::kUser;
namespace user = forms::user;

// Fixture shared by every save test. Its helpers leave the register either empty over a funded
// book or holding an edit that Save can store at once.
class SaveTest : public testing::RegisterSaveTest {
protected:
    // A reimbursement of 100 to Asha in the open period, already in the book
    // after the fund's 5000.
    int64_t bookedCashOut() {
        // The fund comes first, so the booked cash-out leaves a running balance of 5000 - 100 =
        // 4900 that later edits start from.
        fund("5000");
        testing::Voucher v;
        v.credit = money("100");
        const int64_t id = insert(v);
        // Employee, head and narration are filled so that the row passes every field rule when it
        // is opened and saved again.
        setColumn(id, "Employee", "Asha");
        setColumn(id, "Head", "Travel");
        setColumn(id, "Narration", "taxi");
        setColumn(id, "Enteredby", kUser);
        return id;
    }

    // The approval user's register, its last voucher open for change.
    frmpettycash& openedForChange() {
        // Edit is offered to the approval login only. The form answers the Edit click with the
        // message queued below, and that message must be expected before the click.
        appState().superUserLogin = true;
        appState().currentUserName = kApprovalUser;
        frmpettycash& w = shownRegister();
        ui.expectMessage("You can edit the transaction now...");
        EXPECT_TRUE(user::click(w.cmdEdit));
        return w;
    }

    // ASSERT_TRUE inside a void helper returns from the helper alone. A failed retype still marks
    // the test failed, but the caller runs on.
    static void retype(forms::TextBox& box, const std::string& text) { ASSERT_TRUE(user::editText(box, text)); }
};

TEST_F(SaveTest, ANewCashOutVoucherIsStoredAndTheRegisterEndsOnIt) {
    fund("5000");
    frmpettycash& w = shownRegister();
    // registerSaved is only set by a committed save, so it must be false before the click for the
    // later check to prove anything.
    enter(w, Entry().cashOut("100"));
    EXPECT_FALSE(appState().registerSaved);
    ASSERT_TRUE(user::click(w.cmdupdate));

    // Two rows: the fund and the new voucher. A refused or failed save would leave one.
    ASSERT_EQ(count("SELECT count(*) FROM pettycash"), 2);
    const int64_t id = lastVoucherId();
    EXPECT_EQ(stored(id, "Credit").asCurrency(), vb::Currency::fromWhole(100));
    // A cash-out leaves the cash-in box empty, and an empty amount is stored as Null rather than
    // 0.
    EXPECT_TRUE(stored(id, "Debit").isNull());
    EXPECT_EQ(stored(id, "Enteredby").asText(), kUser);
    // The save fills the entered-on box with the clock's time in general-date text. The same time
    // read back as text must match.
    EXPECT_EQ(stored(id, "Enteredon").asText(), jet::Value(clock.now()).asText());
    EXPECT_EQ(stored(id, "Time").asText(), "09:30:15");
    EXPECT_EQ(stored(id, "Closed").asText(), "No");
    EXPECT_EQ(stored(id, "TermID").asLong(), 2405150900);
    // The running-balance pass inside the save's transaction gives 5000 - 100 = 4900 for the new
    // row.
    EXPECT_EQ(stored(id, "runningbalance").asCurrency(), vb::Currency::fromWhole(4900));
    // A new row has no edited voucher number, so no change-log text is built and no log row is
    // written.
    EXPECT_EQ(count("SELECT count(*) FROM changelog"), 0);

    EXPECT_TRUE(appState().registerSaved);
    EXPECT_FALSE(w.editMode);
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::None);
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(id));
    // The hourglass shown while the save runs is gone again once the click returns.
    EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
    // The status line is rebuilt after the commit from the figures the book keeps: cash fill 5000,
    // expenses 100, cash in hand 4900.
    EXPECT_EQ(w.Label2.caption(),
              "Pettycash ( Cash fill: 5000    Total expenses: 100    Amount not settled: 0    Cash-in-hand: 4900 )");
}

// After every save the register holds the open rows in running order (date,
// time, voucher number), the cursor on the saved voucher (a back-dated one
// too), whether the saved row was moved into place or every row read again.
TEST_F(SaveTest, AfterEverySaveTheRegisterHoldsTheOpenRowsInRunningOrder) {
    // The fund comes before every voucher: cash goes out only once it is there.
    testing::Voucher fund;
    // The fund is dated before every voucher, so each cash-out finds cash already there and no
    // balance falls below zero.
    fund.date = "2024-04-30";
    fund.transType = "Cash transfer to PC";
    fund.debit = money("5000");
    insert(fund);
    // Two rows share a date and time, so only the voucher number orders them. That makes the
    // tie-break part of the running order under test.
    for (const auto& [date, time] : {std::pair<const char*, const char*>{"2024-05-10", "09:30:15"},
                                     {"2024-05-10", "09:30:15"},
                                     {"2024-05-12", "08:00:00"},
                                     {"2024-05-14", "17:45:00"}}) {
        testing::Voucher v;
        v.date = date;
        v.time = time;
        v.credit = money("10");
        insert(v);
    }
    // A closed row is stored but must never appear among the open rows the register shows.
    testing::Voucher closed;
    closed.closed = "Yes";
    insert(closed);
    frmpettycash& w = shownRegister();
    // The voucher shown at each Reposition: a save that moves its row into
    // place shows the register once, on the saved voucher, with nothing in between.
    std::vector<std::string> repositionedOn;
    // The fixture's own reposition handler is kept and called first. The wrapper only records
    // which voucher was shown each time a Reposition fired.
    const std::function<void()> reposition = w.datPrimaryRS.onReposition;
    w.datPrimaryRS.onReposition = [&] {
        reposition();
        repositionedOn.push_back(w.Textpcash[kVoucherIdBox].text());
    };

    // Reads the voucher numbers in the order the register's recordset holds them, to compare with
    // the book's own running order.
    const auto registerRows = [&] {
        std::vector<int64_t> ids;
        forms::DataRecordset& rows = w.datPrimaryRS.recordset();
        for (int64_t i = 0; i < rows.recordCount(); ++i)
            ids.push_back(rows.rowAt(i)[rows.fieldIndex("VoucherID")].asLong());
        return ids;
    };
    // The book's open rows in running order, read with the same query the register uses when it
    // shows rows in that order.
    const auto runningOrder = [&] {
        std::vector<int64_t> ids;
        for (jet::Recordset r = db.openRecordset(std::string(kOpenRowsInRunningOrder)); !r.eof(); r.moveNext())
            ids.push_back(r.field("VoucherID").asLong());
        return ids;
    };
    struct Save {
        const char* what;
        const char* date;     // typed into the date box; empty: left as it is
        bool edit;            // the approval user's change of the row shown
        bool bookedMeanwhile; // a row stored by other means since the register last read its rows
    };
    // The saves mix new rows placed before, amid and after others, edits that move a row back, and
    // a row stored behind the register's back.
    const Save saves[] = {
        {"new, amid rows of the same date and time", "10/05/2024", false, false},
        {"new, amid rows of the same date and time again", "10/05/2024", false, false},
        {"new, after every row", "", false, false},
        {"new, before every row but the fund", "01/05/2024", false, false},
        {"the last row moved back amid others", "12/05/2024", true, false},
        {"new, with a row booked meanwhile", "11/05/2024", false, true},
        {"new, after every row again", "", false, false},
        {"the last row moved near the start", "02/05/2024", true, false},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.what);
        // This row goes straight into the book, so the register's rows no longer match it and it
        // cannot just move the saved row into place.
        if (save.bookedMeanwhile) {
            testing::Voucher v;
            v.date = "2024-05-11";
            v.credit = money("1");
            insert(v);
        }
        // The approval user changes the row; the user adds rows.
        appState().superUserLogin = save.edit;
        appState().currentUserName = save.edit ? kApprovalUser : kUser;
        // Moving to the last row sets the buttons shown to the user now logged in, before Edit or
        // a new entry is started.
        w.datPrimaryRS.userArrow(forms::DataControl::Arrow::Last);  // the buttons shown for who works now
        if (save.edit) {
            ui.expectMessage("You can edit the transaction now...");
            ASSERT_TRUE(user::click(w.cmdEdit));
        } else {
            enter(w, Entry().cashOut("1"));
        }
        if (*save.date) ASSERT_TRUE(user::editText(w.Textpcash[kDateBox], save.date));
        const std::string edited = w.Textpcash[kVoucherIdBox].text();
        // Shown in running order already and nothing else stored meanwhile: the row is moved into place.
        const bool movedIntoPlace = w.datPrimaryRS.recordSource() == kOpenRowsInRunningOrder && !save.bookedMeanwhile;
        repositionedOn.clear();
        ASSERT_TRUE(user::click(w.cmdupdate));
        ASSERT_FALSE(w.datPrimaryRS.addingRow()) << "the voucher was saved";
        EXPECT_EQ(registerRows(), runningOrder());
        // The saved voucher stays the one shown, wherever its date put it.
        const int64_t saved = save.edit ? std::stoll(edited) : count("SELECT max(voucherid) FROM pettycash");
        const std::vector<int64_t> order = runningOrder();
        EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(saved));
        // The cursor sits on the saved voucher: its position in the recordset equals its index in
        // the book's running order.
        EXPECT_EQ(w.datPrimaryRS.recordset().absolutePosition(),
                  std::find(order.begin(), order.end(), saved) - order.begin());
        // When the row is moved into place, exactly one Reposition fires, and it fires on the
        // saved voucher, with no other row shown in between.
        if (movedIntoPlace) EXPECT_EQ(repositionedOn, std::vector<std::string>{std::to_string(saved)});
    }
    EXPECT_NO_THROW(ui.verifyDone());
}

TEST_F(SaveTest, AVoucherDatedBeforeItsPeriodsCarryOverIsRefused) {
    testing::Voucher carryover;
    carryover.transType = "Carryover";
    carryover.debit = money("300");
    // The carry-over is the period's first row, so any voucher of this period must be dated at or
    // after its date and time.
    insert(carryover);  // 15 May 2024 09:00:00 opens the period
    frmpettycash& w = shownRegister();
    enter(w, Entry().cashOut("100"));
    const std::string dayBefore = vb::formatShortDate(*vb::DateTime::fromParts(2024, 5, 14));
    // The day before the carry-over is refused by the check that joins the date box and time box
    // into one moment.
    retype(w.Textpcash[kDateBox], dayBefore);
    const std::string refusal = "This voucher is dated before the carry-over that opens pettycash period 2405150900 (" +
                                vb::formatShortDate(*vb::DateTime::fromParts(2024, 5, 15)) +
                                " 09:00:00). Enter a date and time on or after it!";
    ui.expectMessage(refusal);
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 1) << "nothing stored";
    // The refusal ends the save before anything is written, so the row is still being added and
    // keeps the user's text.
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add) << "the voucher stays to be corrected";
    // The date box takes the focus because the entry frame is enabled while a new row is typed.
    EXPECT_TRUE(w.Textpcash[kDateBox].hasFocus());

    // Earlier on the carry-over's own day is still before it; later that day is after it.
    retype(w.Textpcash[kDateBox], vb::formatShortDate(*vb::DateTime::fromParts(2024, 5, 15)));
    // Same day one second earlier still falls before the carry-over. The boundary is inclusive, so
    // the exact time passes.
    retype(w.Textpcash[kTimeBox], "08:59:59");
    ui.expectMessage(refusal);
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 1);
    retype(w.Textpcash[kTimeBox], "09:00:00");
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 2);
    // Carry-over 300 less the cash-out 100 gives a running balance of 200.
    EXPECT_EQ(stored(lastVoucherId(), "runningbalance").asCurrency(), vb::Currency::fromWhole(200));
}

TEST_F(SaveTest, TheApprovalUsersEditOfTheCashOutIsLogged) {
    const int64_t id = bookedCashOut();
    frmpettycash& w = openedForChange();
    retype(w.Textpcash[kCreditBox], "150");
    ASSERT_TRUE(user::click(w.cmdupdate));

    // The stored credit takes the new amount. The entered-by column is rewritten to the user who
    // saved last, here the approval user.
    EXPECT_EQ(stored(id, "Credit").asCurrency(), vb::Currency::fromWhole(150));
    EXPECT_EQ(stored(id, "Enteredby").asText(), kApprovalUser);
    // One log row: the clock's time, the saving user, the change text built from the snapshot
    // taken at Edit against the boxes, and the voucher number.
    EXPECT_EQ(rowsOf("changelog"),
              (std::vector<std::string>{jet::Value(clock.now()).asText() + "|Boss|Credit changed from 100 to 150|" +
                                        std::to_string(id) + "|"}));
    // After the commit the edit state is cleared: edit mode off, no edited voucher number, no
    // change-log text left over.
    EXPECT_FALSE(w.editMode);
    EXPECT_EQ(w.editedVoucherId, 0);
    EXPECT_TRUE(w.changeLogText.empty());
}

TEST_F(SaveTest, AnEditOfAmountAndEmployeeLogsBothCutToWhatTheLogHolds) {
    const int64_t id = bookedCashOut();
    frmpettycash& w = openedForChange();
    // The 80-character employee pushes the joined change text past what the log keeps, so it is
    // cut to its first 100 characters.
    const std::string receiver(80, 'x');
    retype(w.Textpcash[kCreditBox], "150");
    ASSERT_TRUE(user::editText(w.DBCombo2, receiver));
    ASSERT_TRUE(user::click(w.cmdupdate));
    const std::string logged = ("Credit changed from 100 to 150 Asha -> " + receiver).substr(0, 100);
    EXPECT_EQ(rowsOf("changelog"), (std::vector<std::string>{jet::Value(clock.now()).asText() + "|Boss|" + logged +
                                                             "|" + std::to_string(id) + "|"}));
    EXPECT_EQ(stored(id, "Employee").asText(), receiver);
}

TEST_F(SaveTest, AnEditOfOtherColumnsOnlyWritesNoChangeLogRow) {
    const int64_t id = bookedCashOut();
    frmpettycash& w = openedForChange();
    // Only the narration changes. The credit is retyped as the same amount in another form, and
    // that produces no change text and so no log row.
    retype(w.Textpcash[kNarrationBox], "taxi to the bank and back");
    retype(w.Textpcash[kCreditBox], "100.00");
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(stored(id, "Narration").asText(), "taxi to the bank and back");
    EXPECT_EQ(count("SELECT count(*) FROM changelog"), 0);
}

// The stored row carries both amounts, but the reimbursement type uses only the cash-out box.
TEST_F(SaveTest, AnEmptiedAmountIsStoredEmpty) {
    // A reimbursement that also carries a cash-in amount: the save's type rules
    // empty the cash-in box, which the type does not use.
    fund("5000");
    testing::Voucher v;
    v.credit = money("100");
    v.debit = money("40");
    const int64_t id = insert(v);
    setColumn(id, "Employee", "Asha");
    setColumn(id, "Head", "Travel");
    setColumn(id, "Narration", "taxi");
    frmpettycash& w = openedForChange();
    // The narration change is what lets the save past the nothing-changed check. The type rules
    // then empty the cash-in box during the save.
    retype(w.Textpcash[kNarrationBox], "taxi and tip");
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_TRUE(stored(id, "Debit").isNull());
    EXPECT_EQ(stored(id, "Credit").asCurrency(), vb::Currency::fromWhole(100));
    ASSERT_EQ(rowsOf("changelog").size(), 1u);
    // Emptying the cash-in amount is itself logged, with nothing after "to".
    EXPECT_NE(rowsOf("changelog")[0].find("|Debit changed from 40 to |"), std::string::npos);
}

TEST_F(SaveTest, SaveWithNothingChangedIsRefused) {
    bookedCashOut();
    frmpettycash& w = openedForChange();
    const std::vector<std::string> before = rowsOf("pettycash");
    ui.clearJournal();
    // The nothing-changed check runs before every rule, so the refusal is the only message and
    // nothing is written.
    ui.expectMessage("You have not made any changes! Nothing to update!!");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // The refusal beeps and then shows its message box, in that order.
    EXPECT_EQ(ui.journalLines(),
              (std::vector<std::string>{"beep", "msgbox: You have not made any changes! Nothing to update!!"}));
    EXPECT_EQ(rowsOf("pettycash"), before);
    // A refusal does not leave the edit: the approval user can still change the row.
    EXPECT_TRUE(w.editMode);
}

TEST_F(SaveTest, ARefusalLeavesTheRowPendingAndMovesTheFocusToTheFieldAtFault) {
    fund("5000");
    frmpettycash& w = shownRegister();
    // An empty narration fails a field rule. Its box lies in the details frame, which is enabled
    // while a new row is entered.
    enter(w, Entry().cashOut("100").narrated(""));
    appState().registerSaved = false;
    ui.expectMessage("Please enter narration for the transaction!");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // The focus moves to the field at fault only because its frame was enabled and the box could
    // take the focus.
    EXPECT_TRUE(w.Textpcash[kNarrationBox].hasFocus());
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);
    EXPECT_FALSE(appState().registerSaved);
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 1);

    // Typing the missing narration is enough: the second Save stores the row, and the count goes
    // from one row to two.
    ASSERT_TRUE(user::typeText(w.Textpcash[kNarrationBox], "taxi"));
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 2);
}

TEST_F(SaveTest, AStoreThatFailsLeavesTheRowPendingAndTheBookUntouched) {
    bookedCashOut();
    frmpettycash& w = shownRegister();
    // The trigger aborts any insert, so the save's transaction fails at the store and is rolled
    // back whole.
    db.execute(
        "CREATE TRIGGER refuse_voucher BEFORE INSERT ON pettycash BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const std::vector<std::string> vouchers = rowsOf("pettycash");
    enter(w, Entry().cashOut("75"));
    ui.clearJournal();
    // The engine error is reported once through the run-error report, with its number and text.
    ui.expectMessage("Error 3000 - Reserved error (disk full).");
    ASSERT_TRUE(user::click(w.cmdupdate));

    // The rolled-back save restores the pending entry, so the row is still being added with the
    // user's 75.
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "75");
    EXPECT_FALSE(appState().registerSaved);
    EXPECT_EQ(rowsOf("pettycash"), vouchers);
    EXPECT_EQ(count("SELECT count(*) FROM changelog"), 0);
    // The hourglass is gone after a failed save too.
    EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
}

TEST_F(SaveTest, AnEditWhoseStoreFailsWritesNoChangeLogRow) {
    const int64_t id = bookedCashOut();
    frmpettycash& w = openedForChange();
    // The update is refused instead, so the change-log row written in the same transaction is
    // rolled back with it.
    db.execute(
        "CREATE TRIGGER refuse_change BEFORE UPDATE ON pettycash BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const std::vector<std::string> vouchers = rowsOf("pettycash");
    retype(w.Textpcash[kCreditBox], "150");
    appState().registerSaved = false;
    ui.expectMessage("Error 3000 - Reserved error (disk full).");
    ASSERT_TRUE(user::click(w.cmdupdate));

    EXPECT_EQ(rowsOf("pettycash"), vouchers);
    EXPECT_EQ(count("SELECT count(*) FROM changelog"), 0);
    EXPECT_FALSE(appState().registerSaved);
    // Edit mode and the edited voucher number come back from what the register held before the
    // save. A later Save therefore logs the change again.
    EXPECT_TRUE(w.editMode);
    EXPECT_EQ(w.editedVoucherId, id);
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "150");
    // The restored entry keeps its changed flag, so a second Save sees a pending change and does
    // not refuse it as unchanged.
    EXPECT_TRUE(w.Textpcash[kCreditBox].dataChanged());
}

// The register over a book whose writes fail when a test says so.
class FailedSaveTest : private jet::testing::FailingWritesFirst, public SaveTest {
protected:
    // Failures are disarmed before the base teardown runs, so no armed failure reaches the writes
    // that teardown makes.
    void TearDown() override {
        jet::testing::failingWrites().disarm();
        SaveTest::TearDown();
    }

    // Save pressed with the book's next write failing: told once, nothing stored.
    void pressSaveWithTheWriteFailing(frmpettycash& w) {
        const std::vector<std::string> before = rowsOf("pettycash");
        // Only the book's next write fails. That is enough to abort the save's one transaction.
        jet::testing::failingWrites().failWrite(1);
        // The failed write to the journal file beside the business database is reported once,
        // naming its path and telling the user what to check.
        ui.expectMessage("Error 3043 - Writing the file '" + appState().businessDbPath +
                         "-wal' failed (Input/output error). Check the disk or the network share that holds it, "
                         "then try again.");
        ASSERT_TRUE(user::click(w.cmdupdate));
        jet::testing::failingWrites().disarm();
        // The rollback leaves every voucher row exactly as it was before Save was pressed.
        ASSERT_EQ(rowsOf("pettycash"), before);
    }
};

// After a save the disk refused, the entry kept on screen saves as it would
// have the first time: the user presses Save again and retypes nothing. The
// type's rules (which boxes it locks empty) hold for the kept entry too.
TEST_F(FailedSaveTest, AnEntryKeptAfterAFailedSaveIsSavedByPressingSaveAgain) {
    struct Case {
        Entry entry;
        const char* amountColumn;
    };
    // One case per type with a different set of locked boxes: cash-in only, cash-out only, and an
    // advance.
    const Case cases[] = {
        {Entry().ofType("Cash transfer to PC").to("").cashIn("500").narrated("cash from the bank"), "Debit"},
        {Entry().cashOut("75"), "Credit"},
        {Entry().ofType("Advance Issued from PC").cashOut("40").narrated("tour"), "Credit"},
    };
    fund("5000");
    frmpettycash& w = shownRegister();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.type);
        enter(w, c.entry);
        pressSaveWithTheWriteFailing(w);
        ASSERT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);

        // The second press saves what the first would have saved, with nothing retyped.
        ASSERT_TRUE(user::click(w.cmdupdate));
        ui.verifyDone();
        const int64_t saved = lastVoucherId();
        // Cash-in entries carry their amount in the debit box and the others in the credit box.
        // Each case names the column that must hold it.
        const std::string& amount = c.entry.debit.empty() ? c.entry.credit : c.entry.debit;
        EXPECT_EQ(stored(saved, "TransType").asText(), c.entry.type);
        EXPECT_EQ(stored(saved, c.amountColumn).asCurrency(), money(amount.c_str()).asCurrency());
        EXPECT_EQ(stored(saved, "Narration").asText(), c.entry.narration);
        EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(saved));
        EXPECT_TRUE(appState().registerSaved);
    }
}

// A voucher dated early in a long period changes the balances of every row
// after it. Those writes are part of the save's one transaction and nothing
// else: no savepoint inside it, whose statement journal (every page the pass
// changes, a temporary file of some hundred KiB here) would be written for a
// rollback the save never makes. A failure still undoes the whole save (the
// failed-save tests above and the register's fault sweep).
TEST_F(FailedSaveTest, ABackDatedVoucherRewritesTheBalancesAfterItWithoutATemporaryJournal) {
    testing::Voucher fundFirst;
    fundFirst.date = "2024-05-01";
    fundFirst.transType = "Cash transfer to PC";
    fundFirst.debit = money("100000");
    insert(fundFirst);
    constexpr int kRowsAfter = 1500;
    {
        // The 1500 rows are inserted in one transaction, spread over five days after the fund and
        // before none of them.
        jet::Transaction rows(db);
        for (int i = 0; i < kRowsAfter; ++i) {
            testing::Voucher v;
            v.date = "2024-05-1" + std::to_string(i % 5);
            v.credit = money("1");
            insert(v);
        }
        rows.commit();
    }
    // Balances are written for the seeded rows up front, so the save's pass only has to rewrite
    // those after the new row.
    rewriteRunningBalances(db);
    frmpettycash& w = shownRegister();
    enter(w, Entry().cashOut("10"));
    // The typed date lies before all 1500 rows, so the save's balance pass rewrites every one of
    // them.
    ASSERT_TRUE(user::editText(w.Textpcash[kDateBox], "09/05/2024"));

    // Nothing is made to fail here. The failing-writes layer only counts the statement journals
    // opened during the save.
    jet::testing::failingWrites().disarm();
    ASSERT_TRUE(user::click(w.cmdupdate));
    ASSERT_FALSE(w.datPrimaryRS.addingRow()) << "the voucher was saved";
    EXPECT_EQ(jet::testing::failingWrites().statementJournalFiles(), 0);
    // Every open row got a balance back, and none was left Null by the pass.
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE closed = 'No' AND runningbalance IS NULL"), 0);
    // The lowest balance is the last row's: 100000 - 10 - 1500 = 98490.
    EXPECT_EQ(count("SELECT min(runningbalance) FROM pettycash WHERE closed = 'No'"), 100000 - 10 - kRowsAfter);
}

// The approval user's edit kept after a failed save is stored, with its
// change-log row, by pressing Save again.
TEST_F(FailedSaveTest, AnEditKeptAfterAFailedSaveIsSavedByPressingSaveAgain) {
    const int64_t id = bookedCashOut();
    frmpettycash& w = openedForChange();
    retype(w.Textpcash[kCreditBox], "150");
    pressSaveWithTheWriteFailing(w);
    // After the rollback the kept edit gets its type's locks back and its fields opened as Edit
    // opened them, so the type box stays locked.
    EXPECT_TRUE(w.Combopcashtype.locked());

    ASSERT_TRUE(user::click(w.cmdupdate));
    ui.verifyDone();
    EXPECT_EQ(stored(id, "Credit").asCurrency(), vb::Currency::fromWhole(150));
    // Only the committed second save leaves a log row. The failed first one left none.
    EXPECT_EQ(count("SELECT count(*) FROM changelog WHERE voucherID = ?", {id}), 1);
    EXPECT_FALSE(w.editMode);
}

TEST_F(SaveTest, TheTimeIsStoredAsHoursMinutesAndSeconds) {
    fund("5000");
    frmpettycash& w = shownRegister();
    enter(w, Entry().cashOut("100"));
    // A time typed without seconds and without a leading zero is rewritten as two-digit hours,
    // minutes and seconds before it is stored.
    retype(w.Textpcash[kTimeBox], "9:05");
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(stored(lastVoucherId(), "Time").asText(), "09:05:00");
}

TEST_F(SaveTest, ARowWithoutPeriodIdGetsTheOpenPeriodsIdWhichStaysWhenALaterRuleRefuses) {
    bookedCashOut();
    frmpettycash& w = shownRegister();
    // An empty employee makes the employee rule refuse. That rule runs only after the empty or "0"
    // period ID has been filled in.
    enter(w, Entry().to("").cashOut("30"));
    w.Textpcash[kTermIdBox].setText("0");
    ui.expectMessage("Please select staff/account!");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // The period ID filled in before the refusal stays in the box, so the next Save does not look
    // it up again.
    EXPECT_EQ(w.Textpcash[kTermIdBox].text(), "2405150900");
}

TEST_F(SaveTest, ASettlementAgainstAnotherEmployeesAdvanceIsRefused) {
    fund("5000");
    frmpettycash& w = shownRegister();
    // The advance is saved first, so its stored row names its employee for the later look-up.
    enter(w, Entry().ofType("Advance Issued from PC").to("Ben").cashOut("500"));
    ASSERT_TRUE(user::click(w.cmdupdate));
    const int64_t advance = lastVoucherId();
    enter(w, Entry().ofType("Spent from Advance issued").to("Asha").spent("50"));
    // The settlement names that advance but has a different employee. The owner read from the
    // advance's row does not match, so the save is refused.
    w.Textpcash[kMatchwithBox].setText(std::to_string(advance));
    ui.expectMessage("This voucher is settled against voucher no: " + std::to_string(advance) +
                     " which seems to be associated with Ben! Please correct the error!");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // Still two rows, the fund and the advance: the refused settlement was not stored.
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 2);
}

TEST_F(SaveTest, ASettlementNamingNoVoucherEndsTheSaveWithTheLookupError) {
    frmpettycash& w = shownRegister();
    enter(w, Entry().ofType("Spent from Advance issued").spent("50"));
    // The number names no voucher, so the owner look-up has no current record. That failure is
    // reported and ends the save like a refusal.
    w.Textpcash[kMatchwithBox].setText("99");
    ui.expectMessage("Error 3021 - No current record.");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // The book is empty, so the refused settlement leaves no row at all.
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 0);
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);
}

TEST_F(SaveTest, ASecondAdvanceIsGivenOnlyWhenTheUserConfirmsIt) {
    testing::Voucher first;
    first.transType = "Advance Issued from PC";
    first.credit = money("500");
    first.matchRequired = "Yes";
    // The earlier advance still needs settlement, so the new advance to the same employee counts
    // one pending settlement.
    setColumn(insert(first), "Employee", "O'Brien");
    fund("5000");
    frmpettycash& w = shownRegister();
    // The employee's name holds a quote: it is an ordinary name to the checks.
    ui.expectMessage(
        "Warning: O'Brien already has pending amount to be settled against advance(s)! You are issuing advance again!");
    enter(w, Entry().ofType("Advance Issued from PC").to("O'Brien").cashOut("200"));
    const std::string question =
        "There seems to be 1 pettycash records for O'Brien which are not settled yet. Are you sure you want to give "
        "advance to O'Brien ? ";
    ui.clearJournal();
    // Answering No to the question ends the save with the cancel hint, and nothing is stored.
    ui.expectMessage(question, forms::MsgResult::No);
    ui.expectMessage("You can cancel the record now.");
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(ui.journalLines(),
              (std::vector<std::string>{"beep", "beep", "msgbox YesNo: " + question + " -> No",
                                        "msgbox: You can cancel the record now."}));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 2);
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);

    // The same question answered Yes lets the save go on, and the advance is stored as the third
    // row.
    ui.expectMessage(question, forms::MsgResult::Yes);
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 3);
}

TEST_F(SaveTest, AnAdvanceEditedAndSavedCarriesItsOwnNumberForGrouping) {
    testing::Voucher v;
    v.transType = "Advance Issued from PC";
    v.credit = money("500");
    v.matchRequired = "Yes";
    const int64_t id = insert(v);
    setColumn(id, "Employee", "Asha");
    setColumn(id, "Narration", "trip");
    frmpettycash& w = openedForChange();
    retype(w.Textpcash[kNarrationBox], "trip to the coast");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // Saving an advance puts its own voucher number in the grouping column.
    EXPECT_EQ(stored(id, "VoucherIDforGrouping").asLong(), id);
}

TEST_F(SaveTest, ARowOfAnotherTypeLosesTheGroupingItCarried) {
    const int64_t id = bookedCashOut();
    // A row of another type that carries a grouping number has it set back to 0 when it is saved.
    setColumn(id, "VoucherIDforGrouping", 7);
    frmpettycash& w = openedForChange();
    retype(w.Textpcash[kNarrationBox], "taxi and tip");
    ASSERT_TRUE(user::click(w.cmdupdate));
    EXPECT_EQ(stored(id, "VoucherIDforGrouping").asLong(), 0);
}

TEST_F(SaveTest, AnEditedSettlementReTalliesItsAdvanceOnlyWhenItsAmountChanged) {
    fund("5000");
    testing::Voucher advance;
    advance.transType = "Advance Issued from PC";
    advance.credit = money("1000");
    advance.matchRequired = "Yes";
    const int64_t a = insert(advance);
    setColumn(a, "Employee", "Asha");
    testing::Voucher expense;
    expense.transType = "Spent from Advance issued";
    expense.expenseFromAdvance = money("700");
    expense.matchRequired = "Yes";
    const int64_t e = insert(expense);
    for (const auto& [column, value] : {std::pair<const char*, jet::Value>{"Employee", "Asha"},
                                        {"Head", "Travel"},
                                        {"Narration", "hotel"},
                                        {"Matchwith", a}})
        setColumn(e, column, value);

    frmpettycash& w = openedForChange();
    retype(w.Textpcash[kNarrationBox], "hotel, two nights");
    // Only the narration changed, so no advance is picked for a re-tally and no message is queued
    // or shown.
    ASSERT_TRUE(user::click(w.cmdupdate));  // no amount changed: no tally, no message
    EXPECT_EQ(stored(e, "Narration").asText(), "hotel, two nights");

    ui.expectMessage("You can edit the transaction now...");
    ASSERT_TRUE(user::click(w.cmdEdit));
    // A changed amount on a saved settlement that names an open advance makes the save re-tally
    // that advance's group.
    retype(w.Textpcash[kExpenseFromAdvanceBox], "1000");
    const std::string number = std::to_string(a);
    // The re-tally is told only after the commit: 1000 given, 1000 declared, 1000 - 1000 leaves 0
    // to settle.
    ui.expectMessage("Advance Voucher No: " + number +
                     "    Amount given : 1000  Expense declared/Amount received : 1000   Balance to be settled: 0 (Asha "
                     "has settled the advance voucher fully).");
    ui.expectMessage("Advance issued is 1000 (voucher No: " + number +
                     ") Total settlements matched against this advance is =1000. Credits and debits tally and will be "
                     "marked as settled.");
    ASSERT_TRUE(user::click(w.cmdupdate));
    // Both the advance and its settlement are marked settled once credits and debits tally.
    EXPECT_EQ(stored(a, "Matched").asText(), "Yes");
    EXPECT_EQ(stored(e, "Matched").asText(), "Yes");
    // One log row in all: the first edit changed no logged value, and the second changed the
    // amount.
    EXPECT_EQ(rowsOf("changelog").size(), 1u);
}

TEST_F(SaveTest, ASaveAfterTheRegisterOpenedWithoutAnyPeriodShowsTheNewPeriodInTheTitle) {
    frmpettycash& w = shownRegister();
    // The register opened on a book with no period, which is why the save rewrites the title
    // afterwards.
    ASSERT_TRUE(w.noPeriodAtLoad);
    enter(w, Entry().ofType("Cash transfer to PC").cashIn("100"));
    ASSERT_TRUE(user::click(w.cmdupdate));
    // After the save the title shows the base caption followed by the running period's ID read
    // from the book.
    EXPECT_EQ(w.caption(), "Petty cash  Running Pettycash period ID : 2405150930");
}

}  // namespace
}  // namespace petty
