/*
 * Tests of the register's delete button in both of its roles: while a new row is pending it
 * cancels that row, otherwise it deletes the saved voucher shown. Each test seeds the pettycash
 * table with insert and setColumn and shows the register. It then queues the expected message
 * boxes with ui.expectMessage, in the order they must appear, and clicks. Finally it checks the
 * stored rows, the changelog table, the row the recordset is on, and the journal of beeps and
 * boxes. A fixed clock and a set user name make the logged row predictable. Where the display
 * disables the button, the tests call cmddelete_Click directly to prove the handler refuses on its
 * own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/register/voucher_entry_test_support.h"
#include "petty/shell/app_state.h"
#include "platform/forms/forms.h"
#include "platform/vb/clock.h"

namespace petty {
namespace {

namespace user = forms::user;

// The texts must match the shown boxes character for character, since expectMessage compares the
// whole message.
constexpr const char* kCancelQuestion =
    "You have added a record, but have not saved it yet. Are you sure that you want to cancel this record ?";
constexpr const char* kCancelled =
    "New record is cancelled. Moving to the last record. You can press 'Add' button if you want to add again!";
constexpr const char* kZeroAmounts =
    "Information: You are allowed to delete this voucher since the amount columns are zero";
constexpr const char* kNoAdvanceNamed =
    "Information: You are allowed to delete this voucher since match-with column is not filled-up!";
constexpr const char* kAmountsNotZero =
    "Cannot delete! Amount columns are not zero! You can log in as the second user, change the amount to zero and "
    "then delete the record!!";
constexpr const char* kSure = "Are you sure that you want to delete this record?";

class DeleteTest : public testing::VoucherEntryTest {
protected:
    // Every changelog row written in this fixture carries this name in its user column.
    DeleteTest() { appState().currentUserName = "Ravi"; }

    // One changelog row, with its date rendered as ISO date-time text so that it can be compared
    // as a plain string.
    struct LogRow {
        std::string text;
        int64_t voucherId;
        std::string user;
        std::string date;
    };
    // Reads the rows in insertion order (rowid), so index 0 is the first row written.
    std::vector<LogRow> changeLog() {
        std::vector<LogRow> out;
        for (jet::Recordset r = db.openRecordset("SELECT * FROM changelog ORDER BY rowid"); !r.eof(); r.moveNext())
            out.push_back({r.field("changelog").asText(), r.field("voucherID").asLong(), r.field("user").asText(),
                           r.field("Date").asDate().toIsoDateTime()});
        return out;
    }
    // True only when exactly one row carries the id, so a deleted voucher gives false.
    bool stored(int64_t id) { return count("SELECT count(*) FROM pettycash WHERE VoucherID = ?", {id}) == 1; }
    // Reads the key from the recordset rather than from the voucher box, so it shows where the
    // form really stands even when the boxes lag behind.
    static int64_t current(frmpettycash& w) { return w.datPrimaryRS.recordset().field("VoucherID").asLong(); }

    // Answers the information and the question, then presses the button as the user does.
    void deleteWithYes(frmpettycash& w, const char* information) {
        // The information box comes first, without a beep; the Yes/No question follows it.
        ui.expectMessage(information);
        ui.expectMessage(kSure, forms::MsgResult::Yes);
        // Checked first so that the delete runs through the path a user can actually reach.
        ASSERT_TRUE(w.cmddelete.enabled());
        ASSERT_TRUE(user::click(w.cmddelete));
    }

    // The changelog's Date column is compared against this instant.
    vb::FixedClock clock{*vb::DateTime::fromParts(2026, 3, 5, 14, 7, 9)};
    // Declared after the clock, so it is built after it and destroyed before it.
    vb::ScopedClock useClock{clock};
};

// Cancelling a pending new row.

TEST_F(DeleteTest, CancelAnsweredNoKeepsThePendingRowAsTyped) {
    insert({.transType = "Cash transfer to PC", .debit = money("500")});  // cash in hand for the cash out typed
    frmpettycash& w = shownRegister();
    ASSERT_TRUE(user::click(w.cmdadd));
    ASSERT_TRUE(user::selectComboItem(w.Combopcashtype, "Reimbursed from pettycash"));
    ASSERT_TRUE(user::typeText(w.Textpcash[kCreditBox], "75"));
    // No keeps the row: nothing but the question is shown.
    ui.expectMessage(kCancelQuestion, forms::MsgResult::No);
    // While a row is being added, the same button carries the cancel caption.
    ASSERT_EQ(w.cmddelete.caption(), "Cancel voucher");
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_EQ(ui.journalLines(),
              (std::vector<std::string>{"beep", std::string("msgbox YesNoDefaultNo: ") + kCancelQuestion + " -> No"}));
    // The row stays in Add mode, with the typed credit kept and the register still marked unsaved.
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "75");
    EXPECT_FALSE(appState().registerSaved);
}

TEST_F(DeleteTest, CancelAnsweredYesReturnsToTheLastSavedRow) {
    // Two saved rows, so returning to "the last" row is distinguishable from returning to the
    // first.
    insert({});
    const int64_t last = insert({.credit = money("20")});
    frmpettycash& w = shownRegister();
    ASSERT_TRUE(user::click(w.cmdadd));
    ASSERT_TRUE(user::selectComboItem(w.Combopcashtype, "Reimbursed from pettycash"));
    ui.expectMessage(kCancelQuestion, forms::MsgResult::Yes);
    ui.expectMessage(kCancelled);
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::None);
    EXPECT_EQ(current(w), last);
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(last));
    EXPECT_TRUE(w.TDBGrid1.enabled());
    EXPECT_TRUE(appState().registerSaved);
    EXPECT_FALSE(w.editMode);
    // Cancelling stores nothing and logs nothing.
    EXPECT_EQ(count("SELECT count(*) FROM pettycash"), 2);
    EXPECT_TRUE(changeLog().empty());
}

TEST_F(DeleteTest, AddWhileAClosedPeriodIsShownStartsInTheOpenPeriodAndCancelReturnsThere) {
    // A term id unlike that of the open period, so the search below brings only the closed row
    // into view.
    constexpr int64_t kClosedPeriod = 2404010900;
    insert({.credit = money("999"), .closed = "Yes", .termId = kClosedPeriod});
    const int64_t openRow = insert({.credit = money("20")});
    frmpettycash& w = shownRegister();
    ASSERT_TRUE(user::selectTab(w.SSTab2, 0));  // the search panel
    ASSERT_TRUE(user::selectComboItem(w.Combo2, "Pettycash period ID"));
    // Set directly because the search value is plain text, not a list item.
    w.combo2Text.setText(std::to_string(kClosedPeriod));
    ASSERT_TRUE(user::click(w.Query));
    ASSERT_TRUE(user::selectTab(w.SSTab2, 1));
    ASSERT_EQ(w.Textpcash[kClosedBox].text(), "Yes");
    // Being on a closed row does not disable Add.
    EXPECT_TRUE(w.cmdadd.enabled()) << "a closed row is looked at, a new voucher can still be started";

    ASSERT_TRUE(user::click(w.cmdadd));
    EXPECT_EQ(w.datPrimaryRS.recordset().editMode(), jet::EditMode::Add);
    // The new row takes the open period's id, not that of the closed row that was shown.
    EXPECT_EQ(w.Textpcash[kTermIdBox].text(), "2405150900") << "the open period";
    EXPECT_EQ(w.combo2Text.text(), "2405150900") << "the search shows the open period";

    ASSERT_TRUE(user::selectComboItem(w.Combopcashtype, "Reimbursed from pettycash"));
    ui.expectMessage(kCancelQuestion, forms::MsgResult::Yes);
    ui.expectMessage(kCancelled);
    ASSERT_TRUE(user::click(w.cmddelete));
    // Add first searched the open period, so Cancel lands on the open row instead of the closed
    // one.
    EXPECT_EQ(current(w), openRow);
    EXPECT_EQ(w.Textpcash[kClosedBox].text(), "No");
    EXPECT_TRUE(w.cmdadd.enabled());
}

// With no rows, Cancel has nowhere to move; the count stays zero and the voucher box stays empty.
TEST_F(DeleteTest, CancelOnAnEmptyRegisterMakesNoMove) {
    frmpettycash& w = shownRegister();
    ASSERT_TRUE(user::click(w.cmdadd));
    ui.expectMessage(kCancelQuestion, forms::MsgResult::Yes);
    ui.expectMessage(kCancelled);
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_EQ(w.datPrimaryRS.recordset().recordCount(), 0);
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), "");
    EXPECT_TRUE(appState().registerSaved);
}

// Deleting a saved voucher.

TEST_F(DeleteTest, AVoucherWithoutAmountsIsDeletedAndLogged) {
    // The voucher sits between two others, so the move after deletion can be seen to go to the
    // following row.
    const int64_t first = insert({});
    const int64_t id = insert({.transType = "Reimbursed from pettycash"});
    const int64_t last = insert({.credit = money("20")});
    // The employee is appended to the type in the log text, as "-Cashier".
    setColumn(id, "Employee", "Cashier");
    frmpettycash& w = shownRegister();
    testing::VoucherEntryTest::showVoucher(w, id);
    ASSERT_EQ(w.cmddelete.caption(), "Delete voucher");
    deleteWithYes(w, kZeroAmounts);
    // Only the question is preceded by a beep.
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{std::string("msgbox: ") + kZeroAmounts, "beep",
                                                           std::string("msgbox YesNoDefaultNo: ") + kSure + " -> Yes"}));
    EXPECT_FALSE(stored(id));
    ASSERT_EQ(changeLog().size(), 1u);
    const LogRow log = changeLog()[0];
    // Unset amounts leave their slots empty. The settlement case shows that the third slot holds
    // the expense from advance.
    EXPECT_EQ(log.text, "Deleted voucher No:" + std::to_string(id) + " Type: Reimbursed from pettycash-Cashier Amount:,,");
    EXPECT_EQ(log.voucherId, id);
    EXPECT_EQ(log.user, "Ravi");
    EXPECT_EQ(log.date, "2026-03-05 14:07:09");
    // The register moves on to the row after the one deleted.
    EXPECT_EQ(current(w), last) << "the row after the deleted one";
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(last));
    EXPECT_EQ(w.changeLogText, "");
    EXPECT_TRUE(stored(first));
}

// A settlement without Matchwith counts as naming no advance, so its non-zero expense does not
// block the delete.
TEST_F(DeleteTest, ASettlementThatNamesNoAdvanceMayGoWithItsAmount) {
    insert({.transType = "Cash transfer to PC", .debit = money("500")});
    const int64_t id = insert({.transType = "Spent from Advance issued", .expenseFromAdvance = money("40")});
    setColumn(id, "Employee", "Asha");
    frmpettycash& w = shownRegister();
    // No showVoucher is needed: the register opens on the last row, which is this settlement.
    deleteWithYes(w, kNoAdvanceNamed);
    EXPECT_FALSE(stored(id));
    ASSERT_EQ(changeLog().size(), 1u);
    EXPECT_EQ(changeLog()[0].text,
              "Deleted voucher No:" + std::to_string(id) + " Type: Spent from Advance issued-Asha Amount:,,40");
}

// Deleting the last row moves back one row and recomputes the status line from the remaining
// transfer.
TEST_F(DeleteTest, TheLastRowDeletedLeavesTheNewLastRowShownAndTheStatusLineUpdated) {
    const int64_t transfer = insert({.transType = "Cash transfer to PC", .debit = money("500")});
    const int64_t id = insert({.transType = "Cash received for settlement", .debit = money("60")});
    frmpettycash& w = shownRegister();
    ASSERT_EQ(current(w), id);
    const std::string before = w.Label2.caption();
    deleteWithYes(w, kNoAdvanceNamed);
    EXPECT_EQ(current(w), transfer);
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(transfer));
    EXPECT_NE(w.Label2.caption(), before);
    EXPECT_NE(w.Label2.caption().find("Cash-in-hand: 500 "), std::string::npos) << w.Label2.caption();
}

TEST_F(DeleteTest, ARowOfAClosedPeriodWithoutAmountsMayGo) {
    const int64_t id = insert({.transType = "Carryover", .debit = money("0"), .closed = "Yes"});
    frmpettycash& w = shownRegister();
    // The unfiltered search brings the closed row into the recordset before the delete.
    w.Combo2.setText("No field filter");
    w.Query_Click();
    ASSERT_EQ(current(w), id);
    deleteWithYes(w, kZeroAmounts);
    EXPECT_FALSE(stored(id));
    EXPECT_EQ(changeLog().size(), 1u);
    // Deleting the only row leaves the recordset empty.
    EXPECT_EQ(w.datPrimaryRS.recordset().recordCount(), 0);
}

// Answering No to the question leaves the row, the log and the position unchanged.
TEST_F(DeleteTest, TheQuestionAnsweredNoDeletesNothing) {
    const int64_t id = insert({});
    frmpettycash& w = shownRegister();
    ui.expectMessage(kZeroAmounts);
    ui.expectMessage(kSure, forms::MsgResult::No);
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_TRUE(stored(id));
    EXPECT_TRUE(changeLog().empty());
    EXPECT_EQ(current(w), id);
}

// One row of the table-driven refusal test; namesTheAdvance links the voucher to the advance
// through its Matchwith column.
struct Refusal {
    std::string name;
    testing::Voucher voucher;
    bool namesTheAdvance;
};

TEST_F(DeleteTest, VouchersWithAmountsAreRefused) {
    // Inserted first, so that the settlement case has an advance to name.
    const int64_t advance = insert({.transType = "Advance Issued from PC", .credit = money("1000")});
    const std::vector<Refusal> cases = {
        {"reimbursement", {.transType = "Reimbursed from pettycash", .credit = money("250")}, false},
        {"carry-over", {.transType = "Carryover", .debit = money("300")}, false},
        {"settled spending", {.transType = "Spent from Advance issued", .expenseFromAdvance = money("40")}, true},
    };
    frmpettycash& w = shownRegister();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t id = insert(c.voucher);
        if (c.namesTheAdvance) setColumn(id, "Matchwith", advance);
        // Re-queries so that the row just inserted is in the recordset before it is shown.
        w.Query_Click();
        testing::VoucherEntryTest::showVoucher(w, id);
        // The button is disabled, so the handler is called directly to show that it refuses by
        // itself.
        EXPECT_FALSE(w.cmddelete.enabled()) << "the display offers no delete";
        // Leaves only this case's lines in the journal.
        ui.clearJournal();
        ui.expectMessage(kAmountsNotZero);
        w.cmddelete_Click();
        EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", std::string("msgbox: ") + kAmountsNotZero}));
        EXPECT_TRUE(stored(id));
        // Removes the case's row, so that each case starts from the advance alone.
        db.execute("DELETE FROM pettycash WHERE VoucherID = ?", {id});
    }
    EXPECT_TRUE(changeLog().empty());
}

// With no row shown, the handler beeps and says there is nothing to delete.
TEST_F(DeleteTest, AnEmptyRegisterHasNothingToDelete) {
    frmpettycash& w = shownRegister();
    ui.expectMessage("Nothing to delete!");
    w.cmddelete_Click();
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "msgbox: Nothing to delete!"}));
}

// A zero-amount advance would pass the amount rule, but a settlement naming it blocks the delete,
// and the message gives the settlement's number.
TEST_F(DeleteTest, AnAdvanceThatSettlementsNameIsRefusedEvenWithoutAmounts) {
    const int64_t advance = insert({.transType = "Advance Issued from PC", .credit = money("0")});
    const int64_t spent = insert({.transType = "Spent from Advance issued", .expenseFromAdvance = money("40")});
    setColumn(spent, "Matchwith", advance);
    frmpettycash& w = shownRegister();
    testing::VoucherEntryTest::showVoucher(w, advance);
    const std::string refusal = "Cannot delete! Other vouchers are settled against this voucher (voucher No: " +
                                std::to_string(spent) + "). Change or delete them first!";
    ui.expectMessage(refusal);
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "msgbox: " + refusal}));
    EXPECT_TRUE(stored(advance));
    EXPECT_TRUE(changeLog().empty());
}

TEST_F(DeleteTest, AVoucherWhoseAmountsWereChangedButNotSavedIsRefused) {
    // Editing needs the second login; without it, cmdEdit refuses.
    appState().superUserLogin = true;
    const int64_t id = insert({.transType = "Reimbursed from pettycash", .credit = money("250")});
    frmpettycash& w = shownRegister();
    w.ApplyTransactionTypeRules(false);
    ui.expectMessage("You can edit the transaction now...");
    ASSERT_TRUE(user::click(w.cmdEdit));
    // Zero typed into the box but not saved: the stored voucher still carries 250.
    ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "0"));
    ui.clearJournal();
    const char* unsaved = "You have changed this voucher but not saved it yet! Save it before deleting it!!";
    ui.expectMessage(unsaved);
    w.cmddelete_Click();
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", std::string("msgbox: ") + unsaved}));
    EXPECT_TRUE(stored(id));
    EXPECT_TRUE(changeLog().empty());
}

// The validation hook turns the delete action into a cancel, so the row is kept and no log row is
// written.
TEST_F(DeleteTest, ADeletionTheRowsValidationKeepsWritesNoChangeLog) {
    const int64_t id = insert({});
    frmpettycash& w = shownRegister();
    w.datPrimaryRS.onValidate = [](int& action, bool&) {
        if (action == forms::vbDataActionDelete) action = forms::vbDataActionCancel;
    };
    ui.expectMessage(kZeroAmounts);
    ui.expectMessage(kSure, forms::MsgResult::Yes);
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_TRUE(stored(id));
    EXPECT_TRUE(changeLog().empty());
    EXPECT_EQ(current(w), id);
}

TEST_F(DeleteTest, WhenTheChangeLogCannotBeWrittenTheVoucherStays) {
    const int64_t id = insert({});
    frmpettycash& w = shownRegister();
    // Without the changelog table the log cannot be written; the engine's error is shown and the
    // voucher is neither deleted nor moved from.
    db.execute("DROP TABLE changelog");
    ui.expectMessage(kZeroAmounts);
    ui.expectMessage(kSure, forms::MsgResult::Yes);
    ui.expectMessage(
        "Error 3078 - The database engine cannot find the input table or query 'changelog'. Make sure it exists and "
        "that its name is spelled correctly.");
    ASSERT_TRUE(user::click(w.cmddelete));
    EXPECT_TRUE(stored(id));
    EXPECT_EQ(current(w), id);
    EXPECT_EQ(w.Textpcash[kVoucherIdBox].text(), std::to_string(id));
}

// A deleted voucher's bill is no voucher's any more: once the deletion is
// stored it is kept with the replaced bills, under a name that starts with the
// voucher's number, and the user is told where. A deletion that fails leaves
// the bill where its voucher names it.
TEST_F(DeleteTest, ADeletedVouchersBillIsKeptWithTheReplacedBillsAndToldOnlyOnceStored) {
    // The register resolves the bill's folder from documentsFolder; the bill file itself is
    // written under the test folder's documents directory.
    appState().documentsFolder = appState().programFolder + "\\documents\\";
    const std::filesystem::path documents = folder.path() / "documents";
    std::filesystem::create_directory(documents);
    // The failing round runs first, so the stored round shows the bill can still be moved
    // afterwards.
    for (const bool logWritable : {false, true}) {
        SCOPED_TRACE(logWritable ? "stored" : "the change log cannot be written");
        // Drops the forms of the previous round, so that each round opens a fresh register.
        formInstances().releaseAll();
        const int64_t id = insert({});
        // The bill's name starts with the voucher number, as the kept copy's name does.
        const std::string bill = std::to_string(id) + "_0915.pdf";
        setColumn(id, "document", bill);
        std::ofstream(documents / bill) << "the bill";
        frmpettycash& w = shownRegister();
        showVoucher(w, id);
        // Renamed rather than dropped, so that the table can be restored at the end of the round.
        if (!logWritable) db.execute("ALTER TABLE changelog RENAME TO changelog_away");
        ui.clearJournal();
        ui.expectMessage(kZeroAmounts);
        ui.expectMessage(kSure, forms::MsgResult::Yes);
        const std::filesystem::path kept = documents / "replaced" / bill;
        // A stored deletion reports where the bill went; a failed one shows only the engine error
        // and no bill message.
        ui.expectMessage(logWritable ? "The bill " + (documents / bill).string() + " of the deleted voucher " +
                                           std::to_string(id) + " is kept as " + kept.string() + "."
                                     : "Error 3078 - The database engine cannot find the input table or query "
                                       "'changelog'. Make sure it exists and that its name is spelled correctly.");
        ASSERT_TRUE(user::click(w.cmddelete));
        // Fails if any queued message was never shown.
        EXPECT_NO_THROW(ui.verifyDone());
        EXPECT_EQ(stored(id), !logWritable);
        // The bill leaves the documents folder only when the voucher is really deleted.
        EXPECT_EQ(std::filesystem::exists(documents / bill), !logWritable);
        std::ifstream in(logWritable ? kept : documents / bill);
        // Either way, the bill's content survives where it is expected to be.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the bill");
        if (!logWritable) db.execute("ALTER TABLE changelog_away RENAME TO changelog");
    }
}

}  // namespace
}  // namespace petty
