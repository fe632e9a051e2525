/*
 * Checks how a Data control keeps its recordset and bound controls in step. It covers the fill on
 * every move, the changed flag that decides what a move writes back, the Validate, Reposition and
 * Error events, additions, deletions, refreshes and unloading. VoucherForm binds text boxes, a
 * combo box and a label to one Data control and logs each Reposition. BoundChoicesTest builds its
 * own config and employeemaster tables for a check box and for data combos that list another Data
 * control's rows. Tests drive the set through DataRecordset, imitate the user with the user::
 * helpers, and script dialogs and beeps through ui.
 */
#include "platform/forms/controls/data_control.h"

#include <gmock/gmock.h>

#include "platform/forms/test_support.h"

namespace forms {
namespace {

using ::testing::ElementsAre;

// Both grouping and opening show VoucherIDforGrouping, but opening is display only: editing it
// sets its own changed flag, yet the tests below show it never counts for anyControlChanged and is
// never written.
class VoucherForm : public Form {
public:
    VoucherForm() : Form("frmvoucher") {
        date.bind(data, "Date");
        credit.bind(data, "Credit");
        narration.bind(data, "Narration");
        type.bind(data, "TransType");
        voucherId.bind(data, "VoucherID");
        grouping.bind(data, "VoucherIDforGrouping");
        opening.bind(data, "VoucherIDforGrouping");
        opening.setDisplayOnly(true);
        // Logs the absolute position at each Reposition, so a test can check both on which row and
        // how often it came; tests clear the log just before the step they watch.
        data.onReposition = [this] { repositions.push_back(data.recordset().absolutePosition()); };
    }
    DataControl data{*this, "datPrimaryRS"};
    TextBox date{*this, "date"};
    TextBox credit{*this, "credit"};
    TextBox narration{*this, "narration"};
    ComboBox type{*this, "type"};
    Label voucherId{*this, "voucherId"};
    TextBox grouping{*this, "grouping"};
    TextBox opening{*this, "opening"};
    std::vector<int64_t> repositions;
};

class DataControlTest : public testing::OpenFormTest<VoucherForm> {
protected:
    // Shortcut to the Data control's recordset wrapper, whose row-changing calls go through the
    // control's events.
    DataRecordset& rs() { return form.data.recordset(); }
};

// The form opens with the controls already filled from the first row, so no move is needed before
// the first checks.
TEST_F(DataControlTest, RefreshShowsTheFirstRowAndMovesShowTheNext) {
    EXPECT_EQ(form.narration.text(), "tea");
    EXPECT_EQ(form.voucherId.caption(), "1");
    EXPECT_EQ(form.credit.text(), "10");
    rs().moveNext();
    EXPECT_EQ(form.narration.text(), "");  // Null shows as the empty text
    EXPECT_EQ(form.grouping.text(), "");
    rs().moveLast();
    EXPECT_EQ(form.credit.text(), "250.5");
    // The 0 comes from the fill when the form opened, then one entry per move: moveNext to 1,
    // moveLast to 2, the last of the three rows.
    EXPECT_THAT(form.repositions, ElementsAre(0, 1, 2));
    // Fills never set the changed flag, so after three fills nothing is left to write.
    EXPECT_FALSE(form.narration.dataChanged());
}

TEST_F(DataControlTest, AControlBoundToAnOpenRecordsetShowsItsColumnAtOnce) {
    TextBox late{form, "late"};
    late.setText("old");
    // TransType matches despite the different case; binding to an open set fills at once,
    // replacing "old" and leaving the flag clear.
    late.bind(form.data, "transtype");
    EXPECT_EQ(late.text(), "Reimbursed from pettycash");
    EXPECT_FALSE(late.dataChanged());
}

TEST_F(DataControlTest, ChangedFlagIsSetByUserAndProgramAndClearedByEveryFill) {
    int changes = 0;
    form.narration.onChange = [&] { ++changes; };
    rs().moveNext();  // the fill raises Change but sets no flag
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(form.narration.dataChanged());

    user::typeText(form.narration, "x");
    EXPECT_TRUE(form.narration.dataChanged());
    // updateControls refills from the current row and drops the typed "x": the text goes back to
    // the row's Null, shown empty, and the flag is cleared.
    form.data.updateControls();
    EXPECT_FALSE(form.narration.dataChanged());
    EXPECT_EQ(form.narration.text(), "");

    form.credit.setText("5");
    EXPECT_TRUE(form.credit.dataChanged());
    form.credit.setDataChanged(false);  // the program clears it
    // With the program clearing the only flag, a move now would write nothing.
    EXPECT_FALSE(form.data.anyControlChanged());

    form.type.setText("Carryover");
    // requery refills every bound control, so the combo's unsaved text gives way to the row's
    // TransType.
    rs().requery();
    EXPECT_FALSE(form.type.dataChanged());
    EXPECT_EQ(form.type.text(), "Reimbursed from pettycash");
}

TEST_F(DataControlTest, AMoveWritesOnlyTheFlaggedControls) {
    form.narration.setText("tea and biscuits");
    form.opening.setText("999");  // display only: never written
    // Another writer changes the credit of the row meanwhile; the unflagged credit box must not undo it.
    db.execute("UPDATE pettycash SET Credit = 12 WHERE VoucherID = 1");
    // The move writes only narration, the one flagged stored field. Credit keeps the 12 written
    // meanwhile, and the display-only opening leaves its column Null.
    rs().moveNext();
    EXPECT_EQ(stored(1, "Narration"), jet::Value("tea and biscuits"));
    EXPECT_EQ(stored(1, "Credit").asCurrency(), vb::Currency::fromWhole(12));
    EXPECT_TRUE(stored(1, "VoucherIDforGrouping").isNull());
    EXPECT_FALSE(form.narration.dataChanged());
}

TEST_F(DataControlTest, ADisplayOnlyControlAloneNeverWritesTheRow) {
    bool save = true;
    // Validate receives Save preset to whether any control is flagged; the handler keeps what it
    // got.
    form.data.onValidate = [&](int&, bool& s) { save = s; };
    form.opening.setText("999");
    EXPECT_TRUE(form.opening.dataChanged());
    EXPECT_FALSE(form.data.anyControlChanged());
    rs().moveNext();
    // Save came in false because the display-only control's flag does not count.
    EXPECT_FALSE(save);
    EXPECT_TRUE(stored(1, "VoucherIDforGrouping").isNull());
}

TEST_F(DataControlTest, ValidateSeesEachActionAndCanKeepTheRow) {
    std::vector<int> actions;
    bool cancel = false;
    // Logs each action Validate receives; once cancel is set, the handler turns every action into
    // vbDataActionCancel.
    form.data.onValidate = [&](int& action, bool&) {
        actions.push_back(action);
        if (cancel) action = vbDataActionCancel;
    };
    rs().moveNext();
    rs().movePrevious();
    rs().moveLast();
    rs().moveFirst();
    rs().setBookmark(rs().bookmark());
    EXPECT_FALSE(form.data.addingRow());
    rs().addNew();
    EXPECT_TRUE(form.data.addingRow());
    // Neither cancelUpdate nor edit raises Validate, so neither appears in the list below.
    rs().cancelUpdate();
    EXPECT_FALSE(form.data.addingRow());
    rs().edit();
    EXPECT_FALSE(form.data.addingRow()) << "editing a stored row is not adding one";
    rs().update();
    rs().moveLast();
    rs().deleteRecord();
    // Nine actions for eleven calls. Update comes from the edit begun above, and the delete
    // removes the last row, leaving two.
    EXPECT_THAT(actions, ElementsAre(vbDataActionMoveNext, vbDataActionMovePrevious, vbDataActionMoveLast,
                                     vbDataActionMoveFirst, vbDataActionBookmark, vbDataActionAddNew,
                                     vbDataActionUpdate, vbDataActionMoveLast, vbDataActionDelete));
    rs().moveFirst();

    cancel = true;
    rs().moveFirst();
    form.repositions.clear();
    user::typeText(form.narration, "!");
    // With the move cancelled, the row stays at 0, the typed "!" is kept and still flagged, no
    // Reposition is raised and nothing is stored.
    rs().moveNext();
    EXPECT_EQ(rs().absolutePosition(), 0);
    EXPECT_EQ(form.narration.text(), "tea!");
    EXPECT_TRUE(form.narration.dataChanged());
    EXPECT_TRUE(form.repositions.empty());
    EXPECT_EQ(stored(1, "Narration"), jet::Value("tea"));
    rs().deleteRecord();  // a cancelled delete deletes nothing
    EXPECT_EQ(rs().recordCount(), 2);
    // The label still shows VoucherID 1: the refused delete neither removed the row nor left it.
    EXPECT_EQ(form.voucherId.caption(), "1");
}

TEST_F(DataControlTest, ValidateCanDropTheWriteAndStillMove) {
    // Save=false keeps the flagged text out of the row, but the move itself still runs.
    form.data.onValidate = [](int&, bool& save) { save = false; };
    form.narration.setText("not kept");
    rs().moveNext();
    EXPECT_EQ(stored(1, "Narration"), jet::Value("tea"));
    EXPECT_EQ(rs().absolutePosition(), 1);
}

TEST_F(DataControlTest, AddNewShowsAnEmptyRowAndUpdateStoresIt) {
    rs().addNew();
    EXPECT_EQ(rs().editMode(), jet::EditMode::Add);
    EXPECT_EQ(form.narration.text(), "");
    // The new row is empty, so the label's caption is empty too.
    EXPECT_EQ(form.voucherId.caption(), "");
    form.date.setText("2024-06-01");
    form.credit.setText("");  // empty into a currency column is Null
    form.narration.setText("stamps");
    form.repositions.clear();
    rs().update();
    EXPECT_EQ(rs().editMode(), jet::EditMode::None);
    EXPECT_EQ(form.repositions.size(), 1u);  // back on the row that was current before the addition
    // lastModified is the bookmark of the row just stored; moving there shows it with its
    // VoucherID 4.
    rs().setBookmark(rs().lastModified());
    EXPECT_EQ(form.narration.text(), "stamps");
    EXPECT_EQ(form.voucherId.caption(), "4");
    EXPECT_TRUE(stored(4, "Credit").isNull());
    EXPECT_EQ(stored(4, "Date").asDate(), *vb::DateTime::fromParts(2024, 6, 1));
}

TEST_F(DataControlTest, CancelUpdateDropsTheAdditionAndRefills) {
    rs().moveLast();
    rs().addNew();
    form.narration.setText("dropped");
    form.repositions.clear();
    // The addition began on the last row (taxi, position 2). Dropping it refills from that row
    // with one Reposition there, and the count stays 3.
    rs().cancelUpdate();
    EXPECT_EQ(form.narration.text(), "taxi");
    EXPECT_FALSE(form.narration.dataChanged());
    EXPECT_THAT(form.repositions, ElementsAre(2));
    EXPECT_EQ(rs().recordCount(), 3);
}

TEST_F(DataControlTest, UpdateRecordWritesWithoutValidate) {
    bool validated = false;
    form.data.onValidate = [&](int&, bool&) { validated = true; };
    form.credit.setText("12.50");
    // updateRecord writes the flagged controls into the current row without raising Validate, then
    // refills them from what was stored.
    form.data.updateRecord();
    EXPECT_FALSE(validated);
    // 12.50 at the Currency type's four decimal places is 125000 units.
    EXPECT_EQ(stored(1, "Credit").asCurrency(), vb::Currency::fromUnits(125000));
    EXPECT_EQ(form.credit.text(), "12.5");  // the stored value shows again
    EXPECT_FALSE(form.credit.dataChanged());
}

// A caller that moves the set right after storing a new row owes the row
// shown meanwhile its Reposition: the controls are filled (nothing left
// flagged to write), and the Reposition comes once, from the next move or
// when asked for, never twice.
TEST_F(DataControlTest, ANewRowStoredCanOweItsRepositionToTheNextMove) {
    // Runs twice, once with a move before the owed Reposition is asked for and once without. Each
    // pass stores one "bus" row, hence the count of two at the end.
    for (const bool moveNext : {true, false}) {
        SCOPED_TRACE(moveNext);
        rs().moveFirst();
        rs().addNew();
        form.narration.setText("bus");
        form.repositions.clear();
        // Passing false stores the new row and refills from the row current before the addition,
        // but leaves its Reposition owed instead of raising it.
        form.data.updateRecord(false);
        EXPECT_TRUE(form.repositions.empty());
        EXPECT_EQ(form.narration.text(), "tea") << "the row current before the addition";
        EXPECT_FALSE(form.data.anyControlChanged());
        if (moveNext) rs().moveLast();
        // Called twice to show the debt is paid only once. After moveLast, the move's own
        // Reposition has settled it and both calls raise nothing; without the move, the first call
        // raises at 0 and the second raises nothing.
        form.data.raiseOwedReposition();
        form.data.raiseOwedReposition();
        EXPECT_THAT(form.repositions, ElementsAre(moveNext ? rs().recordCount() - 1 : 0));
    }
    EXPECT_EQ(db.openRecordset("select count(*) as n from pettycash where Narration = 'bus'").field("n").asLong(), 2);
}

TEST_F(DataControlTest, DeleteClearsTheFlagsSoTheNextMoveWritesNothing) {
    form.narration.setText("edited");
    form.repositions.clear();
    // The delete clears the edited narration's flag and raises no Reposition.
    rs().deleteRecord();
    EXPECT_FALSE(form.data.anyControlChanged());
    EXPECT_TRUE(form.repositions.empty());
    // This move has nothing flagged to write; it only fills from the next row.
    rs().moveNext();
    EXPECT_EQ(form.narration.text(), "");
    EXPECT_EQ(rs().recordCount(), 2);
}

TEST_F(DataControlTest, ErrorsOfTheProgramsCallsReachItErrorsOfTheUsersGoToTheErrorEvent) {
    form.credit.setText("abc");
    try {
        // Credit holds "abc", which its currency column cannot take, so the write before the move
        // fails and the error reaches this caller.
        rs().moveNext();
        FAIL() << "the move wrote an impossible amount";
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), 3421);
    }
    // The failed move leaves the row where it was, with no edit pending.
    EXPECT_EQ(rs().absolutePosition(), 0);
    EXPECT_EQ(rs().editMode(), jet::EditMode::None);

    std::vector<int> errors;
    form.data.onError = [&](int dataErr, int& response) {
        errors.push_back(dataErr);
        ui.beep();
        ui.beep();
        // Answering vbDataErrContinue means the control shows no message box, so the journal holds
        // only the handler's two beeps.
        response = vbDataErrContinue;
    };
    // An arrow click is a user action, so its error goes to onError instead of being thrown.
    user::clickDataArrow(form.data, DataControl::Arrow::Next);
    EXPECT_THAT(errors, ElementsAre(3421));
    EXPECT_THAT(ui.journalLines(), ElementsAre("beep", "beep"));

    form.data.onError = nullptr;  // the control's own message
    // Without a handler the control shows its own message, which ui must expect or the test fails.
    ui.expectMessage("Data type conversion error.");
    user::clickDataArrow(form.data, DataControl::Arrow::Next);
    // Each failed attempt left the row at 0.
    EXPECT_EQ(rs().absolutePosition(), 0);
}

TEST_F(DataControlTest, ArrowsStopAtTheEnds) {
    // By default, Next on the last row and Previous on the first stay where they are.
    user::clickDataArrow(form.data, DataControl::Arrow::Last);
    user::clickDataArrow(form.data, DataControl::Arrow::Next);
    EXPECT_EQ(rs().absolutePosition(), 2);
    EXPECT_FALSE(rs().eof());
    user::clickDataArrow(form.data, DataControl::Arrow::First);
    user::clickDataArrow(form.data, DataControl::Arrow::Previous);
    EXPECT_EQ(rs().absolutePosition(), 0);
    // With vbEOFActionEOF, Next past the last row reaches EOF and the controls are emptied.
    form.data.setEofAction(vbEOFActionEOF);
    user::clickDataArrow(form.data, DataControl::Arrow::Last);
    user::clickDataArrow(form.data, DataControl::Arrow::Next);
    EXPECT_TRUE(rs().eof());
    EXPECT_EQ(form.narration.text(), "");
}

TEST_F(DataControlTest, UnloadingTheFormWritesPendingChangesUnlessReleasedFirst) {
    std::vector<int> actions;
    form.data.onValidate = [&](int& action, bool&) { actions.push_back(action); };
    form.narration.setText("kept at unload");
    // Unloading raises Validate with vbDataActionUnload and writes the flagged narration.
    form.unload();
    EXPECT_THAT(actions, ElementsAre(vbDataActionUnload));
    EXPECT_EQ(stored(1, "Narration"), jet::Value("kept at unload"));

    form.show();
    // The form is shown and refreshed again so the Data control has a recordset to edit.
    form.data.refresh();
    form.narration.setText("dropped by Close");
    // releaseRecordset drops the set along with its pending change, so the second unload writes
    // nothing and recordset() throws afterwards.
    form.data.releaseRecordset();
    form.unload();
    EXPECT_EQ(stored(1, "Narration"), jet::Value("kept at unload"));
    EXPECT_THROW(form.data.recordset(), Error);
}

TEST_F(DataControlTest, AFailingRefreshKeepsTheRowsItHad) {
    form.data.setRecordSource("select * from nosuchtable");
    // The bad query throws, and the Data control keeps the three rows it had.
    EXPECT_THROW(form.data.refresh(), jet::Error);
    EXPECT_EQ(rs().recordCount(), 3);
    // A database path that does not exist fails with the error number checked below.
    form.data.setDatabaseName(path() + ".missing");
    try {
        form.data.refresh();
        FAIL();
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.number(), 3024);
    }
}

// A caller that shows the moved row next has it shown at once: one
// Reposition, on the moved row at its new place, its values in the controls.
TEST_F(DataControlTest, ARefreshMovingARowCanShowTheMovedRowAtOnce) {
    form.data.setRecordSource("select * from pettycash order by Credit");
    form.data.refresh();
    form.repositions.clear();
    // The version is taken before the external change and is passed to refreshMovingRow below.
    const uint64_t beforeChange = form.data.database().version();
    db.execute("UPDATE pettycash SET Credit = 300 WHERE VoucherID = 2");
    // With Credit 300, VoucherID 2 is expected last of the three rows in Credit order, position 2.
    // One Reposition comes there, with its values in the controls.
    ASSERT_TRUE(form.data.refreshMovingRow(2, std::nullopt, beforeChange, true));
    EXPECT_THAT(form.repositions, ElementsAre(2));
    EXPECT_EQ(form.voucherId.caption(), "2");
    EXPECT_EQ(form.credit.text(), "300");
}

// A Data control never refreshed has no recordset: recordset() throws with number 91, and
// database() throws too.
TEST(DataControlWithoutRecordset, IsObjectNotSet) {
    Form form("form");
    DataControl data{form, "Data1"};
    try {
        data.recordset();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_THROW(data.database(), Error);
}

// names only lists the employees rows, while employee also writes its choice into config's
// Username.
class ConfigForm : public Form {
public:
    ConfigForm() : Form("frmconfig") {
        noAdvance.bind(data, "NOADVANCE");
        names.setRowSource(employees, "name");
        employee.bind(data, "Username");
        employee.setRowSource(employees, "name");
    }
    DataControl data{*this, "datPrimaryRS"};
    DataControl employees{*this, "Data1"};
    CheckBox noAdvance{*this, "Check1", 0};
    DataCombo names{*this, "DBCombo2"};
    DataCombo employee{*this, "DBCombo1"};
};

class BoundChoicesTest : public testing::BookTest {
protected:
    BoundChoicesTest() {
        db.execute("CREATE TABLE config (id INTEGER PRIMARY KEY AUTOINCREMENT, NOADVANCE YESNO, Username TEXT)");
        db.execute("INSERT INTO config (NOADVANCE, Username) VALUES (NULL, 'ann')");
        db.execute("CREATE TABLE employeemaster (name TEXT)");
        db.execute("INSERT INTO employeemaster (name) VALUES ('ann'), ('bob')");
        // Both Data controls get their queries here; each test refreshes them before use.
        point(form.data, "select * from config");
        point(form.employees, "select [name] from [employeemaster]   order by [name]");
    }
    ConfigForm form;
};

TEST_F(BoundChoicesTest, CheckBoxesShowAndWriteYesNoColumns) {
    int clicks = 0;
    bool flaggedAtClick = true;
    form.noAdvance.onClick = [&] {
        ++clicks;
        flaggedAtClick = form.noAdvance.dataChanged();
    };
    form.data.refresh();
    form.show();
    // A Null yes/no column shows as unchecked.
    EXPECT_EQ(form.noAdvance.value(), vbUnchecked);  // Null
    db.execute("UPDATE config SET NOADVANCE = true");
    form.data.refresh();
    EXPECT_EQ(form.noAdvance.value(), vbChecked);
    // The fill that changed the value raised Click once.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(flaggedAtClick);  // the fill's Click comes with the flag clear

    // A user click toggles the box and sets the flag before Click runs.
    user::click(form.noAdvance);
    EXPECT_TRUE(flaggedAtClick);
    form.data.updateRecord();
    // The click unchecked the box, so updateRecord stores false.
    EXPECT_EQ(db.openRecordset("select NOADVANCE from config").field(size_t{0}), jet::Value(false));
    form.unload();
}

TEST_F(BoundChoicesTest, DataCombosListTheirRowSourceAndFollowItsRequery) {
    form.employees.refresh();
    form.data.refresh();
    EXPECT_THAT(form.names.items(), ElementsAre("ann", "bob"));
    db.execute("INSERT INTO employeemaster (name) VALUES ('cat')");
    // Inserting into the table alone does not reach the list; only the row source's requery does.
    EXPECT_THAT(form.names.items(), ElementsAre("ann", "bob"));
    form.employees.recordset().requery();
    EXPECT_THAT(form.names.items(), ElementsAre("ann", "bob", "cat"));
    EXPECT_EQ(form.employee.text(), "ann");

    form.show();
    std::vector<std::string> events;
    form.employee.onChange = [&] { events.push_back("Change " + form.employee.text()); };
    form.employee.onClick = [&] { events.push_back("Click"); };
    user::selectComboItem(form.employee, "bob");
    // The user's choice raises Change with the new text already set, then Click, and flags the
    // control.
    EXPECT_THAT(events, ElementsAre("Change bob", "Click"));
    EXPECT_TRUE(form.employee.dataChanged());
    form.unload();  // writes the pending choice back
    EXPECT_EQ(db.openRecordset("select Username from config").field(size_t{0}), jet::Value("bob"));
}

}  // namespace
}  // namespace forms
