/*
 * Drives the register window's search panel against a book seeded with four vouchers: voucher 1 in
 * kClosedPeriod and vouchers 2 to 4 in kOpenPeriod. Each test loads the window, which runs its
 * first search. The test then fills the panel through setPanel, runs Query_Click or a control
 * handler, and reads back the voucher IDs the recordset holds with rowsShown. Some tests declare
 * expected messages or a modal picker beforehand, and a test passes only if no unexpected message
 * appears. The cases cover each filter, literal matching of LIKE wildcard characters, refusals
 * that leave the grid unchanged, the panel's coupled controls, and a search that runs while
 * another program saves.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/reports/another_program_saving_test_support.h"
#include "petty/shell/frm_select_session.h"
#include "petty/register/register_window.h"
#include "petty/shell/business_database.h"
#include "petty/shell/pettycash_main.h"
#include "petty/shell/program_paths.h"
#include "petty/shell/shell_test_support.h"
#include "platform/forms/keys.h"
#include "platform/vb/date_time.h"

namespace petty {
namespace {

namespace user = forms::user;

// The load's first search is expected to settle on kOpenPeriod, as the first-search test asserts;
// kClosedPeriod is the other period.
constexpr PeriodId kClosedPeriod = 2404010900;
constexpr PeriodId kOpenPeriod = 2405151430;

class RegisterSearchTest : public testing::ShellTest {
protected:
    // Points the program at a book in the program folder, then seeds it. The tests assume
    // VoucherIDs are assigned 1, 2, 3 and so on in insertion order.
    RegisterSearchTest() {
        AppState& state = appState();
        state.appFolder = withFolderSeparator(state.programFolder);
        state.businessDbPath = state.appFolder + std::string(kBookFileName);
        // Vouchers 1..4: one of a closed period, three of the open one.
        add("'Asha', 'Cash transfer to PC', NULL, 'float', 'Ravi', 'Yes', NULL, NULL, 'No', 'No', NULL", kClosedPeriod);
        add("'Asha', 'Advance Issued from PC', 'Travel', 'trip', 'Ravi', 'No', 'B-17', NULL, 'No', 'No', NULL",
            kOpenPeriod);
        add("'Ben', 'Spent from Advance issued', 'Travel', 'taxi Correction', 'Mia', 'No', NULL, NULL, 'YES', 'Yes',"
            " NULL",
            kOpenPeriod);
        add("'Ben', 'Reimbursed from pettycash', 'Food', 'O''Brien lunch', 'Ravi', 'No', 'B''1', 'x.tif', 'No', 'No',"
            " 'P1'",
            kOpenPeriod);
    }

    // Splices `values` into the SQL for Employee through Projectcode, eleven columns in order.
    // Date and TermID (the period) are bound as parameters, so every row has the same date and the
    // time 09:00. Values containing a quote must double it, as in 'O''Brien lunch'.
    void add(const std::string& values, PeriodId period) {
        openBook(bookPath(folder.path()))
            .execute("INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Head], [Narration],"
                     " [Enteredby], [Closed], [Billno], [document], [Matchrequired], [Matched], [Projectcode],"
                     " [TermID]) VALUES (?, '09:00', " +
                         values + ", ?)",
                     {jet::Value(*vb::DateTime::fromParts(2024, 5, 2)), jet::Value(period)});
    }

    // Loading runs the first search, so a freshly loaded window already shows vouchers 2, 3 and 4.
    frmpettycash& loaded() {
        frmpettycash& window = formInstances().get<frmpettycash>();
        window.load();
        return window;
    }

    // eof together with bof means an empty set. The walk leaves the cursor past the last row, so
    // tests that read the current row do so before calling this.
    static std::vector<int64_t> rowsShown(frmpettycash& w) {
        std::vector<int64_t> ids;
        forms::DataRecordset& rows = w.datPrimaryRS.recordset();
        if (rows.eof() && rows.bof()) return ids;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids.push_back(rows.field("VoucherID").asLong());
        return ids;
    }

    // The employee is set first because a non-empty DBCombo1 unticks Check1 through its change
    // handler. The explicit tick state that follows agrees with that.
    static void setPanel(frmpettycash& w, const std::string& employee, const std::string& type,
                         const std::string& field, const std::string& value) {
        w.DBCombo1.setText(employee);
        w.Check1.setValue(employee.empty() ? forms::vbChecked : forms::vbUnchecked);
        w.Combo1.setText(type);
        w.Combo2.setText(field);
        w.combo2Text.setText(value);
    }
};

struct SearchCase {
    std::string employee, type, field, value;
    std::vector<int64_t> found;
};

TEST_F(RegisterSearchTest, EachFilterFindsItsRows) {
    frmpettycash& w = loaded();
    const std::vector<SearchCase> cases = {
        {"", "All", "No field filter", "", {1, 2, 3, 4}},
        {"Ben", "All", "", "", {3, 4}},
        {"", "Advances not settled", "", "", {2}},
        {"", "Not settled", "", "", {2}},
        {"", "Settled", "", "", {3}},
        {"", "Exclude current pettycash period", "", "", {1}},
        {"", "Current pettycash period only", "", "", {2, 3, 4}},
        {"", "Expenses without bill no", "", "", {3}},
        {"", "Expenses without scanned bill", "", "", {3}},
        {"", "Narration contains word 'correction'", "", "", {3}},
        {"", "All", "Bill No", "B-17", {2}},
        {"", "All", "Bill No", "", {1, 2, 3, 4}},
        {"", "All", "Bill No", "B'1", {4}},
        {"", "All", "Bill No", "' or ''='", {}},
        {"", "All", "Bill No", "'", {}},
        {"", "All", "Voucher No", "3", {3}},
        {"", "All", "Narration", "trip", {2}},
        {"", "All", "Narration", "t?xi", {}},  // "?" is a question mark, not a wildcard
        {"", "All", "Narration", "O'Brien", {4}},
        {"", "All", "Expense Head", "rav", {2, 3}},
        {"", "All", "Entered by", "Mia", {3}},
        {"", "All", "Transaction type", "Reimb", {4}},
        {"", "All", "Project/cost-centre", "P1", {4}},
        {"", "All", "Pettycash period ID", std::to_string(kClosedPeriod), {1}},
        {"Ben", "Settled", "Narration", "Corr", {3}},
        {"Ben", "Settled", "Narration", "*Corr*", {}},  // "*" is a star, not a wildcard
    };
    // All cases run in sequence on one window, so each case relies on the search replacing the
    // previous result rather than narrowing it. SCOPED_TRACE names the failing case.
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.employee + " | " + c.type + " | " + c.field + " = " + c.value);
        setPanel(w, c.employee, c.type, c.field, c.value);
        w.Query_Click();
        EXPECT_EQ(rowsShown(w), c.found);
    }
    // No message means no case was refused and no search failed.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(RegisterSearchTest, EveryCharacterLikeGivesAMeaningIsSearchedForAsItselfInEveryBox) {
    // Per character a row holding it between "k" and "z" in every searchable
    // column, then a row the character would match as a wildcard.
    struct Mark {
        char character;
        const char* decoy;
    };
    // Each decoy is text the character would match as a LIKE wildcard: "#" against a digit as in
    // "k1z", "*" and "%" against a run such as "ab", and the rest against a single letter.
    const Mark marks[] = {{'#', "k1z"}, {'[', "kaz"}, {']', "kaz"}, {'*', "kabz"},
                          {'?', "kaz"}, {'%', "kabz"}, {'_', "kaz"}};
    // For each mark, the target row is added before its decoy. With the fixture's four rows first,
    // mark i's target is voucher 5 + 2i; for example, '[' gets target 7 and decoy 8.
    for (const Mark& m : marks) {
        const std::string target = std::string("k") + m.character + "z";
        for (const std::string& text : {target, std::string(m.decoy)}) {
            const std::string quoted = "'" + text + "'";
            // The same text fills TransType, Head, Narration, Enteredby, Billno and Projectcode,
            // so one row serves every box in `boxes`.
            add("'Ben', " + quoted + ", " + quoted + ", " + quoted + ", " + quoted +
                    ", 'No', " + quoted + ", NULL, 'No', 'No', " + quoted,
                kClosedPeriod);
        }
    }
    frmpettycash& w = loaded();
    const char* boxes[] = {"Narration", "Expense Head", "Entered by", "Transaction type", "Project/cost-centre",
                           "Bill No"};
    int64_t targetRow = 5;  // the fixture's four vouchers come first
    for (const Mark& m : marks) {
        const std::string typed = std::string("k") + m.character + "z";
        for (const char* box : boxes) {
            SCOPED_TRACE(std::string(box) + " = " + typed);
            setPanel(w, "", "All", box, typed);
            w.Query_Click();
            // Only the target may be found. Finding the decoy too would mean the typed character
            // acted as a wildcard.
            EXPECT_EQ(rowsShown(w), std::vector<int64_t>{targetRow});
        }
        // Steps over the decoy to the next mark's target.
        targetRow += 2;
    }
    // "Invoice #12" as a clerk types it, inside a longer narration.
    add("'Ben', 'Reimbursed from pettycash', 'Food', 'Invoice #12 lunch', 'Ravi', 'No', NULL, NULL, 'No', 'No', NULL",
        kOpenPeriod);
    setPanel(w, "", "All", "Narration", "Invoice #12");
    w.Query_Click();
    // After seven marks targetRow is 19, the voucher just added. This shows "#" matched literally
    // inside a longer narration.
    EXPECT_EQ(rowsShown(w), std::vector<int64_t>{targetRow});
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(RegisterSearchTest, ASearchThatCannotRunSaysWhyAndTheRowsStay) {
    frmpettycash& w = loaded();
    // A book whose register lost a column the search reads.
    w.datPrimaryRS.database().execute("ALTER TABLE pettycash RENAME COLUMN projectcode TO projectcode_old");
    setPanel(w, "", "All", "Project/cost-centre", "P1");
    ui.expectMessage("Error 3265 - Item not found in this collection.");
    w.Query_Click();
    // The failure is told with the expected message and one beep, and the grid keeps the load's
    // rows {2, 3, 4}.
    EXPECT_EQ(ui.beepCount(), 1);
    EXPECT_EQ(rowsShown(w), (std::vector<int64_t>{2, 3, 4}));
}

TEST_F(RegisterSearchTest, NoEmployeeChosenTicksAllStaffAndAChosenEmployeeUnticksIt) {
    frmpettycash& w = loaded();
    setPanel(w, "", "All", "", "");
    // Unticked by hand with no employee, so Query_Click must tick it again before searching.
    w.Check1.setValue(forms::vbUnchecked);
    w.Query_Click();
    EXPECT_EQ(w.Check1.value(), forms::vbChecked);
    EXPECT_EQ(rowsShown(w), (std::vector<int64_t>{1, 2, 3, 4}));
    // setText fires DBCombo1's change handler, which unticks Check1.
    w.DBCombo1.setText("Asha");
    EXPECT_EQ(w.Check1.value(), forms::vbUnchecked);
}

TEST_F(RegisterSearchTest, FirstSearchAtLoadShowsTheOpenPeriodWithTheCursorOnTheLastRow) {
    frmpettycash& w = loaded();
    // The flag is cleared once the load's search has run, so later searches get the full checks.
    EXPECT_FALSE(w.firstSearchPending);
    EXPECT_EQ(w.Combo2.text(), "Pettycash period ID");
    EXPECT_EQ(w.combo2Text.text(), std::to_string(kOpenPeriod));
    EXPECT_TRUE(w.combo2Text.locked());
    EXPECT_EQ(w.combo2Text.toolTip(), "Doubleclick this column to select from a list!");
    // Read before rowsShown moves the cursor. Voucher 4 is the last of the open period, where the
    // search's moveLast left it.
    EXPECT_EQ(w.datPrimaryRS.recordset().field("VoucherID").asLong(), 4);
    EXPECT_EQ(rowsShown(w), (std::vector<int64_t>{2, 3, 4}));
}

TEST_F(RegisterSearchTest, ANonNumericIdIsRefusedAndTheRowsStay) {
    frmpettycash& w = loaded();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Voucher No", "Numeric value expected for voucher ID based data filtering!"},
        {"Pettycash period ID", "Numeric value expected for Pettycash Period ID based data filtering!"},
    };
    for (const auto& [field, message] : cases) {
        SCOPED_TRACE(field);
        // The record source is captured to prove the refused search never replaced it.
        const std::string before = w.datPrimaryRS.recordSource();
        setPanel(w, "", "All", field, "12a");
        ui.expectMessage(message);
        w.Query_Click();
        EXPECT_EQ(w.datPrimaryRS.recordSource(), before);
        EXPECT_EQ(rowsShown(w), (std::vector<int64_t>{2, 3, 4}));
    }
}

TEST_F(RegisterSearchTest, PeriodTypeFilterWithAPeriodIdWarnsAndAppliesBoth) {
    frmpettycash& w = loaded();
    // The filter is current-period-only but the ID is kClosedPeriod. Both apply, so nothing can
    // match, and Combo1 is reset afterwards.
    setPanel(w, "", "Current pettycash period only", "Pettycash period ID", std::to_string(kClosedPeriod));
    ui.expectMessage(
        "You have entered a value for pettycash period ID search, but you have also selected pettycash period "
        "filtering in the voucher type option! Select only one or else it might be contradictory!");
    w.Query_Click();
    EXPECT_EQ(w.Combo1.text(), "All");
    EXPECT_TRUE(rowsShown(w).empty());
}

TEST_F(RegisterSearchTest, AnUnsavedNewRowBlocksTheSearch) {
    frmpettycash& w = loaded();
    // addNew makes addingRow true after the load's first search, so the check is no longer exempt.
    w.datPrimaryRS.recordset().addNew();
    const std::string before = w.datPrimaryRS.recordSource();
    setPanel(w, "", "All", "No field filter", "");
    ui.expectMessage(
        "You have added a record and not saved it yet!! Save it or cancel it before searching for vouchers!!");
    w.Query_Click();
    EXPECT_EQ(w.datPrimaryRS.recordSource(), before);
    // Cancels the pending row so the window is not left mid-add.
    w.datPrimaryRS.recordset().cancelUpdate();
}

TEST_F(RegisterSearchTest, ThePeriodBoxIsFilledFromThePickerAndTypingIntoItIsRefused) {
    frmpettycash& w = loaded();
    // Answers the modal picker the double-click opens: it selects the grid row whose first cell is
    // kClosedPeriod and clicks trfr.
    host.expectModal<frmselectSession>("frmselectSession", [](frmselectSession& f) {
        for (int row = 0; row < f.DBGrid1.rowCount(); ++row)
            if (f.DBGrid1.cellText(row, 0) == std::to_string(kClosedPeriod)) user::selectGridRow(f.DBGrid1, row);
        user::click(f.trfr);
    });
    w.show();
    ASSERT_TRUE(user::doubleClick(w.combo2Text));  // the box is locked: a double-click still reaches it
    EXPECT_EQ(w.combo2Text.text(), std::to_string(kClosedPeriod));

    ui.expectMessage("Double click the column to select from a list of Pettycash Periods!!");
    w.combo2Text.setText(std::to_string(kClosedPeriod));
    // Any key other than Return in the period box clears it and tells the clerk to use the picker.
    int key = 'x';
    w.combo2Text_KeyPress(key);
    EXPECT_EQ(w.combo2Text.text(), "");

    w.combo2Text.setText(std::to_string(kClosedPeriod));
    // Return searches with the box's value, finding the closed period's only voucher, 1.
    key = forms::vbKeyReturn;
    w.combo2Text_KeyPress(key);
    EXPECT_EQ(rowsShown(w), (std::vector<int64_t>{1}));
}

TEST_F(RegisterSearchTest, FieldChoiceSetsTheValueBoxState) {
    frmpettycash& w = loaded();
    struct BoxCase {
        std::string field, toolTip;
        bool locked;
        std::string textAfter;
    };
    const std::vector<BoxCase> cases = {
        {"Transaction type", "Enter one or more letters of transaction type!", false, "kept"},
        {"No field filter", "No field filter for search data!", true, ""},
        {"Narration", "", false, "kept"},
        {"Pettycash period ID", "Doubleclick this column to select from a list!", true, "kept"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.field);
        // "kept" is written first so each case shows whether the field choice clears the value or
        // keeps it.
        w.combo2Text.setText("kept");
        w.Combo2.setText(c.field);
        w.Combo2_Click();
        EXPECT_EQ(w.combo2Text.toolTip(), c.toolTip);
        EXPECT_EQ(w.combo2Text.locked(), c.locked);
        // The unlocked colour is checked as an RGB value, not through the constant.
        EXPECT_EQ(w.combo2Text.backColor(), c.locked ? forms::vbButtonFace : forms::rgb(186, 193, 207));
        EXPECT_EQ(w.combo2Text.text(), c.textAfter);
    }
}

// A search while another program saves vouchers of the period sought (edits,
// additions, deletions) before every read shows one moment of the book: as
// many rows as the period held at one instant, the last of them with its
// running balance of that instant, and no error.
TEST_F(RegisterSearchTest, ASearchWhileAnotherProgramSavesShowsOneMomentOfTheBook) {
    constexpr PeriodId kBusyPeriod = 2406011000;
    testing::AnotherProgramSaving other(bookPath(folder.path()), kBusyPeriod);
    // Fills the busy period with 10000 vouchers so the search makes enough reads for saves to land
    // between them.
    other.fillPeriod(10000);
    frmpettycash& w = loaded();
    setPanel(w, "", "All", "Pettycash period ID", std::to_string(kBusyPeriod));
    // After each save: the period's vouchers, its last voucher and that one's balance in cents.
    using Moment = std::tuple<int64_t, int64_t, int64_t>;
    // A moment is a snapshot of the period's voucher count, its last voucher and that voucher's
    // balance in cents. It is taken right after each save.
    const auto now = [&other] {
        const auto [last, balance] = other.lastVoucher();
        return Moment{other.vouchers(), last, balance};
    };
    // Starts with the state before any save, in case the search reads before the first hook fires.
    std::set<Moment> moments{now()};
    {
        // The hook saves once before every statement, then records the resulting moment. It is in
        // effect only inside this block, so reading the text boxes below triggers no more saves.
        const jet::testing::BeforeEachStatement saving([&] {
            other.save();
            moments.insert(now());
        });
        w.Query_Click();
    }
    // Fewer than three saves would mean the search's reads were never interleaved with another
    // program's writes.
    EXPECT_GE(other.saves(), 3) << "another program saved between the search's reads";
    const vb::Currency balance = *vb::Currency::fromDecimalText(w.Textpcash[kRunningBalanceBox].text());
    const Moment shown{w.datPrimaryRS.recordset().recordCount(), std::stoll(w.Textpcash[kVoucherIdBox].text()),
                       balance.units() / (vb::Currency::kScale / 100)};
    // The shown count, last voucher and balance must together equal one recorded snapshot, not a
    // mix of several.
    EXPECT_EQ(moments.count(shown), 1u) << std::get<0>(shown) << " rows, the last " << std::get<1>(shown)
                                        << " with " << std::get<2>(shown);
    EXPECT_TRUE(ui.messages().empty()) << "no message, no error";
}

}  // namespace
}  // namespace petty
