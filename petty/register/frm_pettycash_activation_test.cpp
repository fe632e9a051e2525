/*
 * Checks what the register does each time it becomes the active window, when it loses focus, when
 * it is resized and when it is unloaded. Each test seeds the book through the RegisterRowsTest
 * helpers, shows a frmpettycash, and then re-activates it by way of another window or calls its
 * handlers directly. The assertions read the ui journal of beeps and messages, the controls'
 * lists, visibility and geometry, the window's flags, and the book itself. A fixed clock keeps the
 * reminder's age arithmetic repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/register/register_rows_test_support.h"
#include "platform/vb/clock.h"

namespace petty {
namespace {

// The entry row's boxes that hold money: opening balance, cash-in, cash-out, spent from advance, running balance.
constexpr int kAmountBoxes[] = {kOpeningBalanceBox, kDebitBox, kCreditBox, kExpenseFromAdvanceBox, kRunningBalanceBox};

namespace user = forms::user;

// The fixture adds a way to re-activate the window, direct writes to the employee master, and a
// check on list contents.
class ActivationTest : public testing::RegisterRowsTest {
protected:
    // The user works in another window and comes back to the register.
    static void comeBack(frmpettycash& w) {
        // A second shown form takes the activation, so activating w afterwards runs its activation
        // again. The other form is unloaded afterwards so it does not stay open into the next
        // step.
        forms::Form other("other");
        other.show();
        ASSERT_TRUE(user::activateForm(w));
        other.unload();
    }
    // Writes past the window, so the combos only offer the name after the register re-reads its
    // employees.
    void addEmployee(const std::string& name) {
        openBook(bookPath(folder.path())).execute("INSERT INTO employeemaster ([Name]) VALUES (?)", {name});
    }
    // Requires exactly one occurrence, so a refill that duplicated its entries fails as surely as
    // one that missed the name.
    static bool offers(const forms::ComboBox& combo, const std::string& name) {
        return std::count(combo.items().begin(), combo.items().end(), name) == 1;
    }

    // Declared before useClock, which installs it for the fixture's lifetime and so must be built
    // after it.
    vb::FixedClock clock{*vb::DateTime::fromParts(2026, 3, 31, 10, 0)};
    vb::ScopedClock useClock{clock};
};

// One reminder scenario: the settings for the reminder and for advances, the date of the single
// open advance, the journal the first show should leave, and the resulting advanceReminderShown.
struct ReminderCase {
    const char* name;
    int reminderDays;
    bool noAdvanceMode;
    const char* advanceDate;
    std::vector<std::string> journal;
    bool checked;  // advanceReminderShown afterwards
};

// Each case starts from an empty pettycash table and a fresh window, so the flag begins false.
// With 30 reminder days, an advance exactly 30 days before the clock is counted, while one dated a
// day later is not. The reminder still ran in that second case, so the flag is true. A zero or
// negative day count, or advances not in use, means the reminder never runs and the flag stays
// false.
TEST_F(ActivationTest, TheOldAdvanceReminderCountsFromAnInclusiveCutOffDay) {
    const std::string reminder = "There are 1 advance vouchers older than 30 days which are not settled yet !!!";
    const std::vector<ReminderCase> cases = {
        {"exactly as old as the reminder days", 30, false, "2026-03-01", {"beep", "msgbox: " + reminder}, true},
        {"one day younger", 30, false, "2026-03-02", {}, true},
        {"reminder switched off", 0, false, "2026-01-01", {}, false},
        {"reminder days negative", -5, false, "2026-01-01", {}, false},
        {"advances not in use", 30, true, "2026-01-01", {}, false},
    };
    for (const ReminderCase& c : cases) {
        SCOPED_TRACE(c.name);
        openBook(bookPath(folder.path())).execute("DELETE FROM pettycash");
        add({.date = c.advanceDate, .type = "Advance Issued from PC", .credit = money("100"), .matchRequired = "Yes"});
        appState().reminderDays = static_cast<int16_t>(c.reminderDays);
        appState().noAdvanceMode = c.noAdvanceMode;
        // The message appears while show runs the activation, so the answer must be queued before
        // the window is made.
        if (!c.journal.empty()) ui.expectMessage(reminder);
        ui.clearJournal();
        frmpettycash w;
        w.show();
        EXPECT_EQ(ui.journalLines(), c.journal);
        EXPECT_EQ(w.advanceReminderShown, c.checked);
    }
}

// A reminder that found nothing still counts as shown. An old advance added later is not reported
// on the following activations.
TEST_F(ActivationTest, TheReminderComesOncePerRunEvenWhenItFoundNothing) {
    appState().reminderDays = 10;
    frmpettycash& w = shown();
    EXPECT_TRUE(w.advanceReminderShown);
    add({.date = "2026-01-05", .type = "Advance Issued from PC", .credit = money("100"), .matchRequired = "Yes"});
    comeBack(w);
    comeBack(w);
    EXPECT_TRUE(ui.journal().empty());
}

// With the book missing, the load fails and reports that itself. The journal holds only that
// single beep and message, and the reminder is marked shown so it never retries its query.
TEST_F(ActivationTest, AFailingReminderQueryIsNotTriedAgain) {
    appState().reminderDays = 10;
    appState().businessDbPath = appState().appFolder + "missing.mdb";
    // The load cannot read the book either, and says so: the reminder adds nothing to that.
    const std::string notLoaded = testing::registerNotLoadedFromMissingBook(appState().businessDbPath);
    ui.expectMessage(notLoaded);
    frmpettycash& w = shown();
    EXPECT_TRUE(w.advanceReminderShown);
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "msgbox: " + notLoaded}));
}

// Restoring the window to normal is undone by the next activation.
TEST_F(ActivationTest, EveryActivationKeepsTheWindowMaximised) {
    frmpettycash& w = shown();
    EXPECT_EQ(w.windowState(), forms::WindowState::Maximized);
    comeBack(w);
    EXPECT_EQ(w.windowState(), forms::WindowState::Maximized);
    w.setWindowState(forms::WindowState::Normal);
    comeBack(w);
    EXPECT_EQ(w.windowState(), forms::WindowState::Maximized);
}

// Forcing the advance marks visible proves that activation, not only the load, hides them again.
TEST_F(ActivationTest, WithoutAdvancesTheAdvanceMarksAreHiddenAgainAtEveryActivation) {
    appState().noAdvanceMode = true;
    frmpettycash& w = shown();
    const std::vector<forms::Control*> marks = {&w.Label9[2], &w.Image1[0], &w.Image1[1], &w.MyButtonExpand};
    for (forms::Control* c : marks) {
        EXPECT_FALSE(c->visible()) << c->displayName();
        c->setVisible(true);
    }
    comeBack(w);
    for (forms::Control* c : marks) EXPECT_FALSE(c->visible()) << c->displayName();
}

// The flag drives the re-read. Before activation the new name is absent. After activation both
// employee combos offer it and the flag is cleared, so a later loss of focus does not re-read.
TEST_F(ActivationTest, ANewEmployeeIsOfferedOnceTheRegisterIsActivatedAgain) {
    frmpettycash& w = shown();
    addEmployee("Zoe");
    appState().employeeListChanged = true;  // as the employee master sets it on saving a new employee
    EXPECT_FALSE(offers(w.DBCombo2, "Zoe"));
    comeBack(w);
    EXPECT_TRUE(offers(w.DBCombo2, "Zoe"));
    EXPECT_TRUE(offers(w.DBCombo1, "Zoe"));
    EXPECT_FALSE(appState().employeeListChanged);
    // Consumed: the loss of focus has nothing left to do.
    addEmployee("Yann");
    w.Form_LostFocus();
    EXPECT_FALSE(offers(w.DBCombo2, "Yann"));
}

// Heads and cost centres are re-read at every activation without any flag. Only active cost
// centres are offered, so deactivating one removes it. Text typed in the cost-centre combo
// survives the refill.
TEST_F(ActivationTest, HeadsAndCostCentresChangedInTheirMastersAreOfferedOnceTheRegisterIsActivatedAgain) {
    frmpettycash& w = shown();
    jet::Database book = openBook(bookPath(folder.path()));
    book.execute("INSERT INTO [Expense types] ([Expense type]) VALUES ('Courier')");
    book.execute("INSERT INTO projectcodes ([projectcode], [Active]) VALUES ('Site 4', true), ('Old', false)");
    book.execute("UPDATE projectcodes SET [Active] = false WHERE [projectcode] = 'General'");
    w.dbCombo3.setText("typed before");
    EXPECT_FALSE(offers(w.Combopcashhead, "Courier"));
    EXPECT_TRUE(offers(w.dbCombo3, "General"));
    comeBack(w);
    EXPECT_TRUE(offers(w.Combopcashhead, "Courier"));
    EXPECT_TRUE(offers(w.dbCombo3, "Site 4"));
    EXPECT_FALSE(offers(w.dbCombo3, "Old"));
    EXPECT_FALSE(offers(w.dbCombo3, "General")) << "no longer in use";
    EXPECT_EQ(w.dbCombo3.text(), "typed before");
}

// Growing by 3000 wide and 1500 high adds both amounts to the register grid, pushes the settlement
// grid and the search tabs down by 1500 without resizing them, and widens the voucher tab by 3000.
TEST_F(ActivationTest, ALargerWindowGivesItsRoomToTheRegisterGridAndASmallerOneKeepsTheLayout) {
    frmpettycash& w = shown();
    const forms::Geometry form = w.geometry();
    const forms::Geometry grid = w.TDBGrid1.geometry();
    const forms::Geometry settlementGrid = w.TDBGrid2.geometry();
    const forms::Geometry search = w.SSTab1.geometry();
    const int tabWidth = w.SSTab2.width();
    const forms::Geometry entryFrame = w.Frame1.geometry();
    std::vector<forms::Geometry> amounts;
    for (int box : kAmountBoxes) amounts.push_back(w.Textpcash[box].geometry());

    w.move(form.left, form.top, form.width + 3000, form.height + 1500);  // the main window maximised
    EXPECT_EQ(w.TDBGrid1.height(), grid.height + 1500);
    EXPECT_EQ(w.TDBGrid1.width(), grid.width + 3000);
    EXPECT_EQ(w.TDBGrid2.top(), settlementGrid.top + 1500);
    EXPECT_EQ(w.TDBGrid2.height(), settlementGrid.height);
    EXPECT_EQ(w.SSTab1.top(), search.top + 1500);
    EXPECT_EQ(w.SSTab2.width(), tabWidth + 3000);
    // The boxes that hold money take room for nine-digit amounts; the row stays in its frame, the frame in the tab.
    for (size_t i = 0; i < amounts.size(); ++i) {
        const forms::TextBox& box = w.Textpcash[kAmountBoxes[i]];
        EXPECT_GT(box.width(), amounts[i].width) << box.displayName();
        EXPECT_EQ(box.top(), amounts[i].top) << box.displayName();
        EXPECT_LE(box.left() + box.width(), w.Frame1.width()) << box.displayName();
    }
    EXPECT_GT(w.Frame1.width(), entryFrame.width);
    EXPECT_LE(w.Frame1.left() + w.Frame1.width(), w.SSTab2.width());
    // The expand button hides the settlement grid and gives its height to the grown register grid, and back.
    ASSERT_TRUE(user::click(w.MyButtonExpand));
    EXPECT_EQ(w.TDBGrid1.height(), grid.height + 1500 + settlementGrid.height);
    ASSERT_TRUE(user::click(w.MyButtonExpand));
    EXPECT_EQ(w.TDBGrid1.height(), grid.height + 1500);

    // A window smaller than the layout shrinks nothing: every measured control returns to its
    // geometry at load.
    w.move(form.left, form.top, form.width - 600, form.height - 600);  // smaller than the layout
    EXPECT_EQ(w.TDBGrid1.geometry(), grid);
    EXPECT_EQ(w.TDBGrid2.geometry(), settlementGrid);
    EXPECT_EQ(w.SSTab1.geometry(), search);
    EXPECT_EQ(w.Frame1.geometry(), entryFrame);
    for (size_t i = 0; i < amounts.size(); ++i) EXPECT_EQ(w.Textpcash[kAmountBoxes[i]].geometry(), amounts[i]);
}

// A pending edit in the narration makes the loss of focus beep once without discarding the typed
// text. It still picks up the new employee and clears the flag.
TEST_F(ActivationTest, LosingTheFocusPicksUpANewEmployeeAndBeepsAtAPendingChange) {
    add({.credit = money("10")});
    frmpettycash& w = shown();
    addEmployee("Zoe");
    appState().employeeListChanged = true;
    w.Textpcash[kNarrationBox].setText("typed");
    ui.clearJournal();
    w.Form_LostFocus();
    EXPECT_EQ(ui.journalLines(), std::vector<std::string>{"beep"});
    EXPECT_TRUE(offers(w.DBCombo2, "Zoe"));
    EXPECT_FALSE(appState().employeeListChanged);
    EXPECT_EQ(w.Textpcash[kNarrationBox].text(), "typed");
}

// Pointing Data1 at a table that does not exist makes the re-read fail. The old list stays and the
// flag is cleared anyway, so the failure is not retried.
TEST_F(ActivationTest, AFailingEmployeeReadKeepsTheListAndClearsTheFlag) {
    addEmployee("Asha");
    frmpettycash& w = shown();
    w.Data1.setRecordSource("select [name] from [no such table]");
    appState().employeeListChanged = true;
    comeBack(w);
    EXPECT_TRUE(offers(w.DBCombo2, "Asha"));
    EXPECT_FALSE(appState().employeeListChanged);
}

// Unload neither saves nor asks about the unsaved narration. All five Data controls are left
// without a recordset, the book's row is unchanged, and the journal stays empty.
TEST_F(ActivationTest, UnloadReleasesEveryRecordsetAndWritesNothing) {
    const int64_t id = add({.credit = money("10")});
    frmpettycash& w = shown();
    w.Textpcash[kNarrationBox].setText("typed, never saved");
    ui.clearJournal();
    ASSERT_TRUE(w.unload());
    for (forms::DataControl* data : {&w.datPrimaryRS, &w.DatPrimaryRSread, &w.Datacommon, &w.Datacommonwrite, &w.Data1})
        EXPECT_FALSE(data->hasRecordset()) << data->name();
    EXPECT_TRUE(openBook(bookPath(folder.path()))
                    .openRecordset("select Narration from pettycash where VoucherID = ?", {jet::Value(id)})
                    .field("Narration")
                    .isNull());
    EXPECT_TRUE(ui.journal().empty());
}

}  // namespace
}  // namespace petty
