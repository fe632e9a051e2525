/*
 * Tests of the petty-cash register's entry boxes: what leaving each box accepts, rewrites or
 * refuses, and how a cash-out is held against the cash in hand. It also covers when leaving a box
 * marks the register unsaved, and the date and cost-centre pickers with the keys the cost-centre
 * combo takes. The fixture fixes the locale, turns cost centres on and starts with the register
 * marked saved. Its helpers open the voucher tab with the amount boxes unlocked and drive the
 * user, who types into a box and then clicks the narration box so that the box's leave check runs.
 * Each message box a step raises must be queued with `ui` before that step, in the order the
 * messages come.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/register/period_test_support.h"
#include "petty/register/read_fault_test_support.h"
#include "petty/shell/frm_select_date.h"
#include "petty/shell/frm_select_project.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/keys.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/vb/locale.h"

namespace petty {
namespace {

namespace user = forms::user;

// The journal a refused date or time leaves: two beeps, then the message box.
const std::vector<std::string> kNotADate = {"beep", "beep", "msgbox: Not a valid date!"};
// The journal a refused amount leaves, in the same shape as a refused date.
const std::vector<std::string> kNotANumber = {"beep", "beep", "msgbox: Numeric value expected!"};

// The register's refusal text, with the balance as the register spells it: "380" for 380 in hand,
// "-50.5" for a negative cash in hand.
std::string noBalanceMessage(const std::string& balance) {
    return "You do not have sufficient balance! Pettycash balance is only " + balance +
           " !! You should cancel the entry and refill the pettycash box!!";
}

class EntryFieldTest : public testing::RegisterBookTest {
protected:
    // Cost centres are on so that the cost-centre combo is in use. The register starts saved so
    // that a test can see a leave clear the flag.
    EntryFieldTest() {
        vb::setCurrentLocale(vb::Locale{});  // day/month/year with "/", a point for decimals
        appState().costCentreEnabled = true;
        appState().registerSaved = true;
    }
    // `savedLocale` is a member initialiser, so it runs before the constructor's body and holds
    // the locale from before the test set its own.
    ~EntryFieldTest() override { vb::setCurrentLocale(savedLocale); }
    // Releasing the recordset drops the pending add or edit, so one test's boxes never reach the
    // next test's book.
    void TearDown() override {
        // The register closes without writing what a test left in its boxes.
        formInstances().get<frmpettycash>().datPrimaryRS.releaseRecordset();
        RegisterBookTest::TearDown();
    }

    // 500 brought in, 120 paid out: 380 in hand. A closed period's cash does not count.
    void cashInHandOf380() {
        // A cash transfer counts as cash brought in, as a debit.
        insert({.transType = "Cash transfer to PC", .debit = money("500")});
        // A transfer that belongs to a closed period, so it is left out of the 380.
        insert({.transType = "Cash transfer to PC", .debit = money("1000"), .closed = "Yes", .termId = int64_t{1}});
        // A cash-out of 120: 500 - 120 leaves 380 in hand.
        insert({.credit = money("120")});
    }

    // The register on its voucher tab, its entry frames open and the amount
    // boxes unlocked, as the add and edit buttons leave them.
    frmpettycash& shownForEntry() {
        frmpettycash& w = formInstances().get<frmpettycash>();
        w.show();
        // Tab 1 is the voucher tab.
        user::selectTab(w.SSTab2, 1);
        w.Frame1.setEnabled(true);
        w.Frame2.setEnabled(true);
        // Only the three amount boxes are unlocked here; the other boxes keep the lock state the
        // form gave them.
        for (int box : {kCreditBox, kDebitBox, kExpenseFromAdvanceBox}) w.Textpcash[box].setLocked(false);
        return w;
    }
    frmpettycash& enteringNewVoucher() {
        frmpettycash& w = shownForEntry();
        // `addNew` puts the row into adding, so the leave checks treat it as a new voucher: a
        // cash-out is held against the cash in hand alone.
        w.datPrimaryRS.recordset().addNew();
        return w;
    }
    // The user types into the box and goes on to the narration box.
    static void typeAndLeave(frmpettycash& w, int box, const std::string& text) {
        // Typing nothing only focuses the box, so the check that follows runs on an empty text. A
        // failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(text.empty() ? user::setFocus(w.Textpcash[box]) : user::typeText(w.Textpcash[box], text));
        // Clicking the narration box moves the focus, and that runs the leave check of the box
        // just typed into.
        ASSERT_TRUE(user::click(w.Textpcash[kNarrationBox]));
    }
    // Queues an answer for each message box in an expected journal, so the checks can be compared
    // against whole journals. Beeps are skipped; 8 is the length of "msgbox: ".
    void expectMessages(const std::vector<std::string>& journal) {
        for (const std::string& line : journal)
            if (line.starts_with("msgbox: ")) ui.expectMessage(line.substr(8));
    }

    const vb::Locale savedLocale = vb::currentLocale();
};

// One leave: the box, what the user types, the journal expected and the text left in the box
// afterwards.
struct LeaveCase {
    int box;
    std::string typed;
    std::vector<std::string> journal;
    std::string textAfter;
};

TEST_F(EntryFieldTest, EachBoxChecksWhatWasTypedWhenTheUserLeavesIt) {
    cashInHandOf380();
    frmpettycash& w = enteringNewVoucher();
    // Worked cases. "31/04/2026" is refused because April has 30 days. "2026-03-14" is taken and
    // kept as typed. A time such as "9:05 pm" is rewritten to "21:05:00". "1,5" is refused because
    // a point is the decimal sign. A cash-out of exactly 380 is taken, while 380.01 is refused
    // with a single beep and the box is set to "0". Negative amounts pass.
    const std::vector<LeaveCase> cases = {
        {kDateBox, "", kNotADate, ""},
        {kDateBox, "31/04/2026", kNotADate, "31/04/2026"},
        {kDateBox, "yesterday", kNotADate, "yesterday"},
        {kDateBox, "14/03/2026", {}, "14/03/2026"},
        {kDateBox, "2026-03-14", {}, "2026-03-14"},
        {kTimeBox, "", kNotADate, ""},
        {kTimeBox, "25:00", kNotADate, "25:00"},
        {kTimeBox, "9.05", kNotADate, "9.05"},
        {kTimeBox, "9:05", {}, "09:05:00"},
        {kTimeBox, "10:30:00", {}, "10:30:00"},
        {kTimeBox, "9:05 pm", {}, "21:05:00"},
        {kCreditBox, "12a", kNotANumber, ""},
        {kDebitBox, "abc", kNotANumber, ""},
        {kExpenseFromAdvanceBox, "1,5", kNotANumber, ""},
        {kDebitBox, "12.50", {}, "12.50"},
        {kExpenseFromAdvanceBox, "-7", {}, "-7"},
        {kCreditBox, "-20", {}, "-20"},
        {kCreditBox, "380", {}, "380"},
        {kCreditBox, "379.99", {}, "379.99"},
        {kCreditBox, "380.01", {"beep", "msgbox: " + noBalanceMessage("380")}, "0"},
        {kCreditBox, "99999999", {"beep", "msgbox: " + noBalanceMessage("380")}, "0"},
    };
    // The cases share one voucher. Each case empties its box, clears its changed flag and clears
    // the journal, so the previous case leaves nothing behind.
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE("Textpcash(" + std::to_string(c.box) + ") '" + c.typed + "'");
        forms::TextBox& box = w.Textpcash[c.box];
        box.setText("");
        box.setDataChanged(false);
        ui.clearJournal();
        // The answers are queued before typing because the message box comes up during the leave
        // itself.
        expectMessages(c.journal);
        typeAndLeave(w, c.box, c.typed);
        // The whole journal is compared, so an extra or missing beep fails the case.
        EXPECT_EQ(ui.journalLines(), c.journal);
        EXPECT_EQ(box.text(), c.textAfter);
        // The focus moves on to the narration box even when the entry is refused.
        EXPECT_EQ(w.activeControl(), &w.Textpcash[kNarrationBox]);  // the focus moves on
    }
}

// "x" is refused and emptied. The empty cash-out then counts as 0, and 0 is more than the -50.5 in
// hand, so it is refused again and the box is set to "0". The two refusals leave two beeps and a
// message, then one beep and a message.
TEST_F(EntryFieldTest, AnEmptiedCashOutIsHeldAgainstTheBalanceLikeZero) {
    insert({.credit = money("50.5")});  // more paid out than brought in: -50.5 in hand
    frmpettycash& w = enteringNewVoucher();
    ui.expectMessage("Numeric value expected!");
    ui.expectMessage(noBalanceMessage("-50.5"));
    typeAndLeave(w, kCreditBox, "x");
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "beep", "msgbox: Numeric value expected!", "beep",
                                                           "msgbox: " + noBalanceMessage("-50.5")}));
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "0");
}

// A saved voucher being edited may pay out the cash in hand plus its own stored amount: 380 + 120
// = 500. So 500 passes and 500.5 is refused.
TEST_F(EntryFieldTest, AChangedSavedCashOutMayTakeTheCashInHandPlusItsOwnStoredAmount) {
    cashInHandOf380();  // the register shows the open period, its last row current: the 120 paid out
    frmpettycash& w = shownForEntry();
    ASSERT_EQ(w.Textpcash[kCreditBox].text(), "120");
    // `edit` puts the row into editing, so its stored 120 is added back to the limit.
    w.datPrimaryRS.recordset().edit();
    ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "500"));
    user::click(w.Textpcash[kNarrationBox]);
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "500");
    EXPECT_TRUE(ui.journalLines().empty());

    // The message names 500, which is the cash in hand plus the stored 120, not the 380 alone.
    ui.expectMessage(noBalanceMessage("500"));
    ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "500.5"));
    user::click(w.Textpcash[kNarrationBox]);
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "0");
}

TEST_F(EntryFieldTest, ABalanceThatCannotBeReadIsReportedAndTheCashOutStaysForTheSaveToCheck) {
    frmpettycash& w = enteringNewVoucher();
    // With the table renamed, the balance query finds no table, so reading the cash in hand fails.
    db.execute("ALTER TABLE pettycash RENAME TO pettycash_old");
    // The engine's error, then the register's explanation after a CR LF.
    const std::string error =
        "Error 3078 - The database engine cannot find the input table or query 'pettycash'. Make sure it exists and "
        "that its name is spelled correctly.\r\nThe cash in hand could not be read, so the cash out is not checked "
        "yet: the save checks it again and stores nothing it cannot check.";
    ui.expectMessage(error);
    typeAndLeave(w, kCreditBox, "10");
    // A single beep, and the typed amount is kept rather than set to "0".
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "msgbox: " + error}));
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "10");
}

// One read of the book failing (the disk fails once, then reads again) at
// each point of leaving the Cash-out box of a saved voucher raised within the
// cash in hand plus its own stored amount: the amount is never refused nor
// set to "0" as if the voucher were a new one; at most the clerk is told that
// the cash in hand could not be read.
TEST_F(EntryFieldTest, ASingleFailedReadAsASavedCashOutIsLeftNeverHoldsItAsANewVoucher) {
    cashInHandOf380();
    frmpettycash& w = shownForEntry();
    ASSERT_EQ(w.Textpcash[kCreditBox].text(), "120");
    w.datPrimaryRS.recordset().edit();
    // A one-page cache makes the leave read its pages from the disk one by one, which gives many
    // separate reads to fail.
    db.execute("PRAGMA cache_size = 1");
    int failedRuns = 0;
    // Run n fails the nth read of the leave. The loop ends at the first run in which the nth read
    // never came, meaning n is past every read the leave makes.
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 2000) << "leaving the box never ran without a failed read";
        SCOPED_TRACE("read " + std::to_string(n));
        // `AgreeingUi` answers every message box and records its text. `ScopedUi` installs it for
        // this run only.
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        // The text alternates between "500" and "499.5" so that each run changes the box. Both are
        // within 380 + 120.
        ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], n % 2 ? "500" : "499.5"));
        // A save of this program's (the voucher's row is read again) and of
        // another's (the pages are read again from the disk).
        db.execute("UPDATE config SET [reminddays] = [reminddays]");
        testing::bookReadAfresh(folder.path());
        jet::testing::FailingSystemCalls calls;
        // The last argument makes the failure a single one: the reads after it succeed.
        calls.failNth(jet::testing::FailingSystemCalls::Call::Read, n, EIO, false);
        user::click(w.Textpcash[kNarrationBox]);
        // Whether the failure fired is taken before disarming, because it decides whether the loop
        // goes on.
        const bool failed = calls.failed();
        calls.disarm();
        // The amount is kept whether or not a read failed, so a failed read is never taken for a
        // new voucher's refusal.
        EXPECT_EQ(w.Textpcash[kCreditBox].text(), n % 2 ? "500" : "499.5");
        // The only message allowed is the one that says the cash in hand could not be read.
        for (const std::string& m : agreeing.messages)
            EXPECT_NE(m.find("The cash in hand could not be read"), std::string::npos) << m;
        if (!failed) break;
        ++failedRuns;
        // Stops at the first run that fails, rather than repeating the same failure for every
        // later n.
        if (HasFailure()) return;
    }
    // At least one run must have had a read fail, or the loop tested nothing.
    EXPECT_GT(failedRuns, 0);
}

TEST_F(EntryFieldTest, LeavingAChangedBoxMarksTheRegisterUnsavedAndAnUnchangedOneDoesNot) {
    frmpettycash& w = enteringNewVoucher();
    // Texts are set directly and their changed flags cleared, so the boxes look as a loaded
    // voucher leaves them.
    w.Textpcash[kDateBox].setText("14/03/2026");
    w.Textpcash[kTimeBox].setText("9:05");  // as an older voucher may hold it
    for (int box : {kDateBox, kTimeBox}) w.Textpcash[box].setDataChanged(false);
    // Walking the focus through unchanged boxes runs each leave, yet marks nothing unsaved. Box 6
    // is the first box in the list without a named index.
    for (int box : {kDateBox, kTimeBox, 6, kNarrationBox}) user::setFocus(w.Textpcash[box]);
    EXPECT_TRUE(appState().registerSaved);
    EXPECT_EQ(w.Textpcash[kTimeBox].text(), "9:05");  // only what the user typed is rewritten
    EXPECT_FALSE(w.Textpcash[kTimeBox].dataChanged());

    typeAndLeave(w, 6, "B-9");  // a box without a test of its own
    EXPECT_FALSE(appState().registerSaved);

    // Marked saved again so that the next leave is seen on its own.
    appState().registerSaved = true;
    ui.expectMessage("Numeric value expected!");
    // The refusal empties the box, and that emptying sets the changed flag that marks the register
    // unsaved.
    typeAndLeave(w, kDebitBox, "ten");  // refused and emptied: the emptying is a change too
    EXPECT_FALSE(appState().registerSaved);
    EXPECT_TRUE(w.Textpcash[kDebitBox].dataChanged());
}

TEST_F(EntryFieldTest, TheDatePickerFillsAnEmptyDateBox) {
    frmpettycash& w = enteringNewVoucher();
    // The modal's handler picks 9 March 2026 on the calendar. The register writes the pick into
    // the box in the locale's day/month/year form.
    host.expectModal<Frmselectdate>("Frmselectdate", [](Frmselectdate& f) {
        user::pickCalendarDate(f.Calendar1, *vb::DateTime::fromParts(2026, 3, 9));
    });
    ASSERT_TRUE(user::doubleClick(w.Textpcash[kDateBox]));
    EXPECT_EQ(w.Textpcash[kDateBox].text(), "09/03/2026");
    // `selectedDate` carries the pick from the picker to the register and is emptied once the box
    // has taken it.
    EXPECT_EQ(appState().selectedDate, "");
    // The focus stays in the date box, so the valid date is checked only when the user leaves.
    EXPECT_EQ(w.activeControl(), &w.Textpcash[kDateBox]);
    user::click(w.Textpcash[kNarrationBox]);
    EXPECT_TRUE(ui.journalLines().empty());
}

TEST_F(EntryFieldTest, ADateBoxHoldingADateAsksFirstAndNoOpensNoPicker) {
    frmpettycash& w = enteringNewVoucher();
    user::typeText(w.Textpcash[kDateBox], "14/03/2026");
    // A box that already holds a date asks first. The answer No opens no picker and keeps the
    // date.
    ui.expectMessage("Already a date is entered. Do you want to change this date?", forms::MsgResult::No);
    ASSERT_TRUE(user::doubleClick(w.Textpcash[kDateBox]));
    EXPECT_TRUE(host.modalsShown().empty());
    EXPECT_EQ(w.Textpcash[kDateBox].text(), "14/03/2026");

    ui.expectMessage("Already a date is entered. Do you want to change this date?", forms::MsgResult::Yes);
    host.expectModal<Frmselectdate>("Frmselectdate", [](Frmselectdate& f) {
        user::pickCalendarDate(f.Calendar1, *vb::DateTime::fromParts(2026, 2, 28));
    });
    ASSERT_TRUE(user::doubleClick(w.Textpcash[kDateBox]));
    EXPECT_EQ(w.Textpcash[kDateBox].text(), "28/02/2026");
}

TEST_F(EntryFieldTest, EscapeInThePickerKeepsTheBoxUnlessAnEarlierPickWaits) {
    frmpettycash& w = enteringNewVoucher();
    const auto escape = [](Frmselectdate& f) { user::pressKey(f.Calendar1, forms::vbKeyEscape); };
    // Escape closes the picker without a pick, so the empty box stays empty.
    host.expectModal<Frmselectdate>("Frmselectdate", escape);
    ASSERT_TRUE(user::doubleClick(w.Textpcash[kDateBox]));
    EXPECT_EQ(w.Textpcash[kDateBox].text(), "");

    ASSERT_EQ(w.activeControl(), &w.Textpcash[kDateBox]);
    appState().selectedDate = "02/01/2026";  // picked for a box that never took it over
    host.expectModal<Frmselectdate>("Frmselectdate", escape);
    ASSERT_TRUE(user::doubleClick(w.Textpcash[kDateBox]));
    // The earlier pick still waiting in `selectedDate` is taken even though this picker was
    // escaped, and then it is cleared.
    EXPECT_EQ(w.Textpcash[kDateBox].text(), "02/01/2026");
    EXPECT_EQ(appState().selectedDate, "");
}

TEST_F(EntryFieldTest, OnlyTheDateBoxTakesPickedDatesAndOnlyValidOnes) {
    frmpettycash& w = enteringNewVoucher();
    appState().selectedDate = "02/01/2026";
    // The time box has no picker and leaves the pending pick alone.
    ASSERT_TRUE(user::doubleClick(w.Textpcash[kTimeBox]));  // no picker for the time box
    EXPECT_EQ(w.Textpcash[kTimeBox].text(), "");
    EXPECT_EQ(appState().selectedDate, "02/01/2026");

    appState().selectedDate = "not a date";
    ui.expectMessage("Not a valid date!");  // leaving the empty time box
    // Focusing the date box runs the empty time box's leave, which gives the message. The invalid
    // pending pick is neither taken nor cleared.
    user::setFocus(w.Textpcash[kDateBox]);
    EXPECT_EQ(w.Textpcash[kDateBox].text(), "");
    EXPECT_EQ(appState().selectedDate, "not a date");
}

TEST_F(EntryFieldTest, TheCostCentreComesFromThePickerOnly) {
    // An active project code is added so the picker's grid has a row to choose.
    openBook(bookPath(folder.path())).execute("INSERT INTO projectcodes ([projectcode], [Active]) VALUES ('Site 4', true)");
    frmpettycash& w = enteringNewVoucher();
    // Double-clicking the grid row named "Site 4" makes the pick.
    host.expectModal<frmselectProject>("frmselectProject", [](frmselectProject& f) {
        for (int row = 0; row < f.DBGrid1.rowCount(); ++row)
            if (f.DBGrid1.cellText(row, 0) == "Site 4") user::doubleClickGridRow(f.DBGrid1, row);
    });
    ASSERT_TRUE(user::doubleClick(w.dbCombo3));
    EXPECT_EQ(w.dbCombo3.text(), "Site 4");
    // The pick sets the changed flag, so the cost centre is saved with the voucher.
    EXPECT_TRUE(w.dbCombo3.dataChanged());

    host.expectModal<frmselectProject>("frmselectProject", [](frmselectProject& f) { user::click(f.cmdclose); });
    ASSERT_TRUE(user::doubleClick(w.dbCombo3));
    EXPECT_EQ(w.dbCombo3.text(), "Site 4");  // nothing picked: the combo keeps its text

    // The typing reaches the combo but its keys are discarded, so the text stays what the picker
    // gave.
    EXPECT_TRUE(user::typeText(w.dbCombo3, "General"));
    EXPECT_EQ(w.dbCombo3.text(), "Site 4");
}

TEST_F(EntryFieldTest, ALockedCostCentreOrAClosedDetailsFrameOpensNoPicker) {
    frmpettycash& w = enteringNewVoucher();
    w.dbCombo3.setLocked(true);  // the type uses no cost centre
    ASSERT_TRUE(user::doubleClick(w.dbCombo3));
    w.dbCombo3.setLocked(false);
    w.Frame2.setEnabled(false);  // a saved voucher only shown
    // The handler is called directly, so what is tested is its own check of the frame.
    w.dbCombo3_DblClick();
    EXPECT_TRUE(host.modalsShown().empty());
    EXPECT_EQ(w.dbCombo3.text(), "");
}

struct CostCentreKeyCase {
    std::string before;
    int key;
    // `answer` is the reply to the clearing question. Ok means no question is asked.
    forms::MsgResult answer;  // Ok: no question expected
    bool discarded;
    std::string after;
};

TEST_F(EntryFieldTest, DeleteAndBackspaceEmptyTheCostCentreAfterAQuestionAndOtherKeysAreDiscarded) {
    frmpettycash& w = enteringNewVoucher();
    // In an empty combo, Delete and Backspace pass without a question. In a filled one, they ask:
    // No discards the key, Yes empties the text. Letters (A through A + 25, which is Z) and space
    // are always discarded.
    const std::vector<CostCentreKeyCase> cases = {
        {"", forms::vbKeyBack, forms::MsgResult::Ok, false, ""},
        {"", forms::vbKeyDelete, forms::MsgResult::Ok, false, ""},
        {"Site 4", forms::vbKeyDelete, forms::MsgResult::No, true, "Site 4"},
        {"Site 4", forms::vbKeyBack, forms::MsgResult::No, true, "Site 4"},
        {"Site 4", forms::vbKeyDelete, forms::MsgResult::Yes, false, ""},
        {"Site 4", forms::vbKeyBack, forms::MsgResult::Yes, false, ""},
        {"Site 4", forms::vbKeyA, forms::MsgResult::Ok, true, "Site 4"},
        {"", forms::vbKeyA + 25, forms::MsgResult::Ok, true, ""},
        {"Site 4", forms::vbKeySpace, forms::MsgResult::Ok, true, "Site 4"},
    };
    for (const CostCentreKeyCase& c : cases) {
        SCOPED_TRACE("'" + c.before + "' key " + std::to_string(c.key));
        w.dbCombo3.setText(c.before);
        // The question is queued only for the cases that expect one.
        if (c.answer != forms::MsgResult::Ok)
            ui.expectMessage("Do you want to clear the cost-centre/project column?", c.answer);
        const user::KeyResult result = user::pressKey(w.dbCombo3, c.key);
        // `reached` means the key arrived at the combo; `discarded` means the combo dropped it.
        ASSERT_TRUE(result.reached);
        EXPECT_EQ(result.discarded, c.discarded);
        EXPECT_EQ(w.dbCombo3.text(), c.after);
        // No answer may be left over, so a question was asked in exactly the cases that queued
        // one.
        EXPECT_EQ(ui.pendingAnswers(), 0u);
    }
}

}  // namespace
}  // namespace petty
