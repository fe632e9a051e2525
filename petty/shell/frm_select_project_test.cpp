/*
 * Drives frmselectProject through pickProjectCode over a test book. codes() fills the cost-centre
 * table, and pick() registers a script that host runs when the modal picker opens, working the
 * window as the user would, then returns what pickProjectCode gave. The tests check that only
 * active codes are listed and the pick is trimmed, and that double-click and Enter act like
 * select. They also check that cancel and the close box override an earlier pick, that an empty
 * list disables select, and that an unreadable table is reported with a beep.
 */
#include "petty/shell/frm_select_project.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "petty/shell/book_window_test_support.h"

namespace petty {
namespace {

namespace user = forms::user;

class ProjectPickerTest : public testing::BookWindowTest {
protected:
    // The cost-centre table holds exactly these rows (code, description, active).
    void codes(std::initializer_list<std::tuple<const char*, const char*, bool>> rows) const {
        jet::Database db = book();
        // Deleting first makes the table hold exactly the given rows, whatever rows the book held
        // before.
        db.execute("DELETE FROM projectcodes");
        for (const auto& [code, description, active] : rows)
            db.execute("INSERT INTO projectcodes ([projectcode], [Description], [Active]) VALUES (?, ?, ?)",
                       {code, description, active});
    }
    // Opens the picker; the script works it as the user does.
    std::string pick(std::function<void(frmselectProject&)> script) {
        // The script must be registered before pickProjectCode, since host runs it inside
        // showModal.
        host.expectModal<frmselectProject>("frmselectProject", std::move(script));
        return pickProjectCode();
    }
    // The grid row that shows this code.
    static int rowOf(frmselectProject& f, const std::string& code) {
        // Finds the code by its text in column 0 rather than by insert order, because the list
        // query sets the row order.
        for (int row = 0; row < f.DBGrid1.rowCount(); ++row)
            if (f.DBGrid1.cellText(row, 0) == code) return row;
        ADD_FAILURE() << code << " not listed";
        // Row 0 lets the test go on after the failure is recorded.
        return 0;
    }
};

TEST_F(ProjectPickerTest, ListsTheActiveCodesOnlyAndSelectReturnsTheOneUnderTheCursorTrimmed) {
    // Expo 24 is inactive, so only two rows are listed. The spaces around "  Dock 7 " show the
    // trim on select.
    codes({{"Site 4", "Warehouse extension", true}, {"Expo 24", "Trade fair stall", false}, {"  Dock 7 ", "Pier", true}});
    const std::string picked = pick([](frmselectProject& f) {
        EXPECT_EQ(f.caption(), "select ...");
        EXPECT_EQ(f.Label1.caption(), "Select Cost-centre / project-code for Pettycash");
        EXPECT_EQ(f.cmdclose.toolTip(), "Cancel and exit from the selection screen");
        ASSERT_EQ(f.DBGrid1.rowCount(), 2);
        ASSERT_EQ(f.DBGrid1.columnCount(), 2);
        EXPECT_EQ(f.DBGrid1.column(0).caption(), "Project / cost-centre");
        EXPECT_EQ(f.DBGrid1.column(1).caption(), "Description");
        EXPECT_EQ(f.DBGrid1.caption(), "Record 1  of  2 records");
        EXPECT_TRUE(f.trfr.isDefault());
        const int dock = rowOf(f, "  Dock 7 ");
        EXPECT_EQ(f.DBGrid1.cellText(dock, 1), "Pier");
        user::selectGridRow(f.DBGrid1, dock);
        // The caption counts rows from 1: grid row dock is shown as record dock + 1.
        EXPECT_EQ(f.DBGrid1.caption(), "Record " + std::to_string(dock + 1) + "  of  2 records");
        user::click(f.trfr);
        // The window is unloaded before the script returns, so the pick is checked outside it.
        EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_EQ(picked, "Dock 7");
    EXPECT_EQ(appState().selectedProjectCode, "Dock 7");
}

TEST_F(ProjectPickerTest, DoubleClickAndEnterSelectLikeTheSelectButton) {
    codes({{"Site 4", "", true}, {"Dock 7", "", true}});
    EXPECT_EQ(pick([](frmselectProject& f) { user::doubleClickGridRow(f.DBGrid1, rowOf(f, "Dock 7")); }), "Dock 7");
    EXPECT_EQ(pick([](frmselectProject& f) {
                  user::selectGridRow(f.DBGrid1, rowOf(f, "Site 4"));
                  user::pressKey(f.DBGrid1, forms::vbKeyReturn);
              }),
              "Site 4");
}

TEST_F(ProjectPickerTest, CancelAndTheCloseBoxReturnNothingEvenAfterMovingTheCursor) {
    codes({{"Site 4", "", true}, {"Dock 7", "", true}});
    appState().selectedProjectCode = "Site 4";  // a pick of an earlier opening
    EXPECT_EQ(pick([](frmselectProject& f) {
                  EXPECT_EQ(appState().selectedProjectCode, "");  // the load empties it
                  // Moving the cursor stores nothing; only a select copies a code.
                  user::selectGridRow(f.DBGrid1, 1);
                  user::click(f.cmdclose);
              }),
              "");
    appState().selectedProjectCode = "Site 4";
    // The close box also returns the empty pick left by the load.
    EXPECT_EQ(pick([](frmselectProject& f) { user::closeForm(f); }), "");
}

TEST_F(ProjectPickerTest, NoActiveCodeDisablesSelectAndADoubleClickReturnsNothing) {
    codes({{"Expo 24", "Trade fair stall", false}});
    EXPECT_EQ(pick([](frmselectProject& f) {
                  EXPECT_EQ(f.DBGrid1.rowCount(), 0);
                  EXPECT_EQ(f.DBGrid1.caption(), "Record 0  of  0 records");
                  EXPECT_FALSE(f.trfr.enabled());
                  EXPECT_FALSE(f.trfr.isDefault());
                  // The double click still closes the picker, but with no row trfr_Click stores
                  // nothing.
                  EXPECT_TRUE(user::doubleClick(f.DBGrid1));
                  EXPECT_FALSE(f.isLoaded());
              }),
              "");
}

// A list that cannot be read is no empty list: the picker says why, and
// closes without a pick before the clerk could act on it.
TEST_F(ProjectPickerTest, AnUnreadableListIsToldAndThePickerClosesWithoutAPick) {
    // Dropping the table makes the list query fail while the picker loads.
    book().execute("DROP TABLE projectcodes");
    // The expected text is the picker's list description, the book's path, the engine's
    // description and then whatStops(), in that order.
    ui.expectMessage("The list of cost-centres / project codes could not be read from the book " +
                     bookPath(folder.path()).string() + ": " + jet::errors::tableNotFound("projectcodes").description() +
                     " No cost-centre was picked.");
    EXPECT_EQ(pick([](frmselectProject& f) { EXPECT_FALSE(f.isLoaded()); }), "");
    // The beep comes before the message box.
    EXPECT_EQ(ui.journalLines().front(), "beep");
}

}  // namespace
}  // namespace petty
