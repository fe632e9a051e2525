/*
 * Tests of the register's period close, driven through the shown form as a clerk would use it. The
 * CloseTest fixture inserts open vouchers straight into the pettycash table, registers each
 * message box it expects together with its answer, and only then presses the close button on its
 * tab. Because the answers are queued first, every expectMessage call has to come before the click
 * that raises that box. After the click, the tests check the stored rows, the form's caption, the
 * search panel, the status label, the UI journal and whether the mouse pointer was set back to
 * vbCustom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "petty/register/period_ids.h"
#include "petty/register/register_save_test_support.h"
#include "petty/register/running_balance.h"
#include "platform/files/testing/read_only_view.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/jet/testing/other_program.h"
#include "platform/jet/testing/own_connection.h"

namespace petty {
namespace {

namespace user = forms::user;

// The period that voucher() gives a row by default; both confirmation questions name it.
constexpr PeriodId kOpen = 2405100800;
// Shown after a No to either question; that refusal does not beep.
constexpr const char* kAborted = "Pettycash term closing aborted. You may close it anytime later.";

// Adds voucher inserting, scripted close questions and clicking the close button to the
// register-save fixture's book, clock and UI.
class CloseTest : public testing::RegisterSaveTest {
protected:
    // An open voucher of the period, its amounts as given (nullptr: empty).
    void voucher(const char* type, const char* debit, const char* credit, PeriodId period = kOpen,
                 const char* matchRequired = "No") {
        // Each row is stored open (Closed 'No', Matched 'No') on a fixed date; the period argument
        // 0 is how the "no period ID" case is built.
        db.execute(
            "INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Debit], [Credit], [Narration], "
            "[Closed], [TermID], [Matchrequired], [Matched]) VALUES (?, '10:00:00', 'Asha', ?, ?, ?, 'n', 'No', ?, ?, "
            "'No')",
            {*vb::DateTime::fromParts(2024, 5, 10), type, amount(debit), amount(credit), jet::Value(period),
             matchRequired});
    }
    // A null pointer stores a null amount; any other text is parsed as currency and dereferenced,
    // so it must be valid decimal text.
    static jet::Value amount(const char* text) {
        return text ? jet::Value(*vb::Currency::fromDecimalText(text)) : jet::Value();
    }
    // A debit of 500 and a credit of 250 leave the balance of 250 that the questions and the
    // carry-over row quote.
    void aPeriodWithBalance250() {
        voucher("Cash transfer to PC", "500", nullptr);
        voucher("Reimbursed from pettycash", nullptr, "250");
    }
    // The second question is queued only after a Yes to the first, matching the order in which the
    // close asks them.
    void expectQuestions(forms::MsgResult first, forms::MsgResult second = forms::MsgResult::Yes) {
        ui.expectMessage(
            "Are you sure that you want to close pettycash period ID 2405100800 and then carry over a balance of 250 "
            "to a new pettycash term?",
            first);
        // After a No to the first question no second box is raised, so queuing one would leave an
        // unanswered expectation.
        if (first == forms::MsgResult::Yes)
            ui.expectMessage(
                "Confirm again that you want to close pettycash period ID 2405100800 and then carry over a balance of "
                "250 to a new pettycash term..",
                second);
    }
    // Both questions answered Yes, and the new period announced.
    void closeInto(frmpettycash& w, const std::string& newPeriod) {
        expectQuestions(forms::MsgResult::Yes);
        // Queued after the two questions, because the close announces the new period only once it
        // has been committed.
        ui.expectMessage("New Pettycash period (ID: " + newPeriod +
                         ") created, with carry-over amount=250\r\nData belonging to previous pettycash periods can be "
                         "viewed any time using 'search' button or through pettycash reports.");
        clickClose(w);
    }
    // The user presses the close button on its tab.
    void clickClose(frmpettycash& w) {
        // Both tabs are selected so that the button is reachable; a failed ASSERT here ends only
        // this helper, not the calling test.
        ASSERT_TRUE(user::selectTab(w.SSTab2, 0));
        ASSERT_TRUE(user::selectTab(w.SSTab1, 1));
        ASSERT_TRUE(user::click(w.cmdClosepettycash));
    }
};

// The full close path: the stored rows, then what the form shows.
TEST_F(CloseTest, BothConfirmationsCloseThePeriodAndOpenTheNextWithItsCarryoverRow) {
    aPeriodWithBalance250();
    frmpettycash& w = shownRegister();
    // The new period's ID follows the clock: 2022-01-01 00:00:05 gives 2201010000.
    clock.set(*vb::DateTime::fromParts(2022, 1, 1, 0, 0, 5));
    closeInto(w, "2201010000");

    // Both vouchers of the old period are now closed, and the carry-over row is the only open row.
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE closed='Yes' AND TermID=2405100800"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE closed='No'"), 1);
    const int64_t carry = lastVoucherId();
    EXPECT_EQ(stored(carry, "TransType").asText(), "Carryover");
    EXPECT_EQ(stored(carry, "Debit").asCurrency(), vb::Currency::fromWhole(250));
    EXPECT_EQ(stored(carry, "TermID").asLong(), 2201010000);
    EXPECT_EQ(stored(carry, "Narration").asText(), "Carryover from 2405100800");
    EXPECT_EQ(stored(carry, "Enteredby").asText(), testing::kUser);
    EXPECT_EQ(stored(carry, "runningbalance").asCurrency(), vb::Currency::fromWhole(250));
    // The close writes the carry-over row's running balance but not its opening balance.
    EXPECT_TRUE(stored(carry, "openingbalance").isNull()) << "until the next running-balance pass";

    EXPECT_EQ(w.caption(), "Petty cash  Running Pettycash period ID : 2201010000");
    EXPECT_EQ(w.Combo2.text(), "Pettycash period ID");
    EXPECT_EQ(w.combo2Text.text(), "2201010000");
    EXPECT_EQ(w.Combo1.text(), "All");
    EXPECT_EQ(w.Check1.value(), forms::vbChecked);
    // The search panel set to the new period finds just the carry-over row, and that row is the
    // current one.
    EXPECT_EQ(w.datPrimaryRS.recordset().recordCount(), 1);
    EXPECT_EQ(w.datPrimaryRS.recordset().field("VoucherID").asLong(), carry);
    // The status line is rebuilt from the book after the close: 250 in hand and nothing spent.
    EXPECT_EQ(w.Label2.caption(),
              "Pettycash ( Cash fill: 250    Total expenses: 0    Amount not settled: 0    Cash-in-hand: 250 )");
    // Checks that the pointer, set to the hourglass during the close, is back to vbCustom.
    EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
}

// The carry-over row opens its period: the first save after the close gives
// it the opening balance 0, also when that save is dated later (its pass then
// starts after the carry-over row's date).
TEST_F(CloseTest, TheNextSaveAfterACloseGivesTheCarryoverRowItsOpeningBalance) {
    // Run once with the save on the same day and once two days later; each pass releases the forms
    // and empties the table first.
    for (const int daysLater : {0, 2}) {
        SCOPED_TRACE(daysLater);
        formInstances().releaseAll();
        db.execute("DELETE FROM pettycash");
        aPeriodWithBalance250();
        frmpettycash& w = shownRegister();
        clock.set(*vb::DateTime::fromParts(2022, 1, 1, 0, 0, 5));
        closeInto(w, "2201010000");
        const int64_t carry = lastVoucherId();
        ASSERT_TRUE(stored(carry, "openingbalance").isNull());

        // The clock for the save, which may be dated after the carry-over row.
        clock.set(*vb::DateTime::fromParts(2022, 1, 1 + daysLater, 9, 30, 0));
        ASSERT_TRUE(user::selectTab(w.SSTab2, 1));  // the voucher tab, with Add
        enter(w, Entry().cashOut("100"));
        ASSERT_TRUE(user::click(w.cmdupdate));
        const int64_t saved = lastVoucherId();
        ASSERT_NE(saved, carry);
        // An opening balance of 0 for the carry-over row, and for the saved row 250 in and 250 -
        // 100 = 150 running.
        EXPECT_EQ(stored(carry, "openingbalance").asCurrency(), vb::Currency());
        EXPECT_EQ(stored(carry, "runningbalance").asCurrency(), vb::Currency::fromWhole(250));
        EXPECT_EQ(stored(saved, "openingbalance").asCurrency(), vb::Currency::fromWhole(250));
        EXPECT_EQ(stored(saved, "runningbalance").asCurrency(), vb::Currency::fromWhole(150));
    }
}

TEST_F(CloseTest, APeriodClosedInTheMinuteItWasOpenedGetsTheNextId) {
    aPeriodWithBalance250();
    frmpettycash& w = shownRegister();
    // The clock falls in the open period's own minute, so the close is expected to take the ID one
    // above kOpen.
    clock.set(*vb::DateTime::fromParts(2024, 5, 10, 8, 0, 40));
    closeInto(w, "2405100801");
    EXPECT_EQ(getOpenPeriodId(db), 2405100801);
}

// Exercises a No at the first question and, separately, a No at the second.
TEST_F(CloseTest, NoAtEitherConfirmationAbortsAfterTheRunningBalances) {
    aPeriodWithBalance250();
    frmpettycash& w = shownRegister();
    for (const forms::MsgResult second : {forms::MsgResult::Yes, forms::MsgResult::No}) {
        // A second answer of Yes pairs with a first No (only one box is raised); a second No pairs
        // with a first Yes.
        const forms::MsgResult first = second == forms::MsgResult::Yes ? forms::MsgResult::No : forms::MsgResult::Yes;
        SCOPED_TRACE(first == forms::MsgResult::No ? "No at the first" : "No at the second");
        ui.clearJournal();
        expectQuestions(first, second);
        ui.expectMessage(kAborted);
        clickClose(w);
        EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE closed='No'"), 2);
        EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE TransType='Carryover'"), 0);
        // No running balance is left null, since the recompute runs before the questions and stays
        // stored after a No.
        EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE runningbalance IS NULL"), 0);
        EXPECT_EQ(ui.beepCount(), 0);
        // A close cannot be undone: Enter, or a held key, answers each question No.
        int questions = 0;
        // Counts every message box that is not a plain OK box as a question; each one must default
        // to No.
        for (const forms::TestUi::Entry& e : ui.journal())
            if (e.kind == forms::TestUi::Entry::Kind::MessageBox && e.buttons != forms::MsgButtons::OkOnly) {
                ++questions;
                EXPECT_EQ(e.buttons, forms::MsgButtons::YesNoDefaultNo) << e.text;
            }
        EXPECT_EQ(questions, first == forms::MsgResult::No ? 1 : 2);
    }
}

// Each refusal reached before any question, with its message and whether a beep comes first.
TEST_F(CloseTest, RefusalsOfTheWindow) {
    struct Case {
        std::string name;
        std::function<void()> book;
        bool noAdvanceMode;
        std::string message;
        bool beep;
    };
    const std::vector<Case> cases = {
        {"nothing open", [] {}, false,
         "No open pettycash records found!! Only open records can be closed!!", true},
        {"two periods",
         [this] {
             // Two open rows in different periods.
             voucher("Cash transfer to PC", "500", nullptr);
             voucher("Cash transfer to PC", "500", nullptr, 2405110800);
         },
         false, "There seems to be 2 different pettycash periods in these records ! Something is wrong!!", true},
        {"no period ID", [this] { voucher("Cash transfer to PC", "500", nullptr, 0); }, false,
         "There does not seem to be any open Pettycash period! Please check!!", false},
        {"unsettled advance",
         [this] { voucher("Advance Issued from PC", nullptr, "100", kOpen, "Yes"); }, false,
         "There seems to be 1 records which are not settled yet. If advance is taken from pettycash, you need to "
         "settle it against expenses/returns! Pettycash can be closed only after after settling the advances!",
         true},
        {"negative balance", [this] { voucher("Reimbursed from pettycash", nullptr, "20"); }, true,
         "Carryover is negative (-20) ! Cannot continue! Please settle the negative balance!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM pettycash");
        c.book();
        // The mode is set on the shared app state, which the close reads when it checks the period
        // and the balance.
        appState().noAdvanceMode = c.noAdvanceMode;
        // A fresh form for each case, so that no state from the previous case carries over.
        frmpettycash w;
        w.load();
        w.show();
        // Rows snapshot for the cases that must leave the book untouched.
        const std::vector<std::string> before = rowsOf("pettycash");
        ui.clearJournal();
        ui.expectMessage(c.message);
        w.cmdClosepettycash_Click();
        std::vector<std::string> expected;
        // The journal must hold only the optional beep and then the refusal box.
        if (c.beep) expected.push_back("beep");
        expected.push_back("msgbox: " + c.message);
        EXPECT_EQ(ui.journalLines(), expected);
        EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE closed='Yes'"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE TransType='Carryover'"), 0);
        // Exempted because the running balances are recomputed and stored before the negative
        // balance is found.
        if (c.name != "negative balance") {
            EXPECT_EQ(rowsOf("pettycash"), before);
        }
        EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
        // The recordset is released before the form is unloaded, at the end of each case.
        w.datPrimaryRS.releaseRecordset();
        w.unload();
    }
}

// A book that can only be read is refused at once, before any question
// whose answer could not be carried out. The book is a copy on media that
// can only be read, as a clerk starts the program on a backup: no other
// process has it open (one that did would be named as holding it).
TEST_F(CloseTest, AReadOnlyBookIsRefusedBeforeAnyQuestion) {
    aPeriodWithBalance250();
    // Balances are stored and checkpointed so that the copied file holds the whole book.
    updateRunningBalances(db);
    db.checkpoint();
    files::testing::ScratchFolder media{"read-only-media"};
    const std::filesystem::path copy = bookPath(media.path());
    std::filesystem::copy_file(bookPath(folder.path()), copy);
    if (!jet::testing::otherProgramAvailable()) GTEST_SKIP() << "the engine's shell is not here";
    // A copy taken between runs is one file in the mode a closed book is in.
    jet::testing::OtherProgram(copy, "PRAGMA journal_mode=DELETE;").end();
    const std::string refusal =
        "The book can only be read here (read-only media, or a file or folder you may not change): the period "
        "cannot be closed.";
    // The body runs with the media folder made read-only and reports through its return value: 1
    // the button could not be clicked, 4 an exception, 2 a wrong journal (printed to stderr), 3 a
    // busy pointer, 0 success.
    const int result = files::testing::runWithReadOnlyFolder(media.path(), [&] {
        const jet::testing::OwnConnection readingOnly;
        appState().businessDbPath = copy.string();
        frmpettycash& w = shownRegister();
        ui.clearJournal();
        ui.expectMessage(refusal);
        try {
            user::selectTab(w.SSTab2, 0);
            user::selectTab(w.SSTab1, 1);
            if (!user::click(w.cmdClosepettycash))
                return std::fprintf(stderr, "the close button cannot be clicked\n"), 1;
        } catch (const std::exception& e) {
            return std::fprintf(stderr, "%s\n", e.what()), 4;
        }
        const std::vector<std::string> expected{"beep", "msgbox: " + refusal};
        if (ui.journalLines() != expected) {
            for (const std::string& line : ui.journalLines()) std::fprintf(stderr, "%s\n", line.c_str());
            return 2;
        }
        if (ui.mousePointer() != forms::vbCustom) return std::fprintf(stderr, "the pointer stays busy\n"), 3;
        return 0;
    });
    // Skipped where no read-only view of a folder can be made.
    if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
    EXPECT_EQ(result, 0);
    // The copy is reopened to confirm that no row was closed.
    jet::Database backup = openBook(copy);
    EXPECT_EQ(backup.openRecordset("SELECT count(*) FROM pettycash WHERE closed='Yes'").field(0).asLong(), 0);
}

TEST_F(CloseTest, APendingNewVoucherStopsTheClose) {
    aPeriodWithBalance250();
    frmpettycash& w = shownRegister();
    // Add leaves a pending new row, so the check for a pending edit reports it before the close
    // refuses.
    ASSERT_TRUE(user::click(w.cmdadd));
    ui.clearJournal();
    ui.expectMessage("You have added/edited petty cash record. Please update it or cancel it before adding a new entry!!");
    ui.expectMessage("You are in record-edit mode !! Can't close now!");
    w.cmdClosepettycash_Click();
    EXPECT_EQ(ui.journalLines(),
              (std::vector<std::string>{
                  "beep",
                  "msgbox: You have added/edited petty cash record. Please update it or cancel it before adding a new "
                  "entry!!",
                  "beep", "msgbox: You are in record-edit mode !! Can't close now!"}));
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE closed='Yes'"), 0);
}

TEST_F(CloseTest, ACloseThatFailsLeavesTheBookExactlyAsItWas) {
    aPeriodWithBalance250();
    frmpettycash& w = shownRegister();
    db.execute(
        "CREATE TRIGGER refuse_carryover BEFORE INSERT ON pettycash BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Balances as the close's own recompute leaves them, so that only the close could change the book.
    expectQuestions(forms::MsgResult::No);
    ui.expectMessage(kAborted);
    clickClose(w);
    const std::vector<std::string> before = rowsOf("pettycash");

    ui.clearJournal();
    expectQuestions(forms::MsgResult::Yes);
    // The failure is reported through the error box, and the rollback leaves the rows equal to the
    // snapshot.
    ui.expectMessage("Error 3000 - Reserved error (disk full).");
    clickClose(w);
    EXPECT_EQ(rowsOf("pettycash"), before);
    // The caption still names the old period, since nothing after the commit ran.
    EXPECT_EQ(w.caption(), "Petty cash  Running Pettycash period ID : 2405100800");
    EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
}

}  // namespace
}  // namespace petty
