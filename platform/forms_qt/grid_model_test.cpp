// A grid over a Data control: cells, colours and pictures come from the
// runtime's grid; the runtime holds the current row and takes the user's
// row choices.
#include "platform/forms_qt/grid_model.h"

#include <gmock/gmock.h>

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "platform/forms_qt/qt_test_support.h"
#include "platform/forms_qt/twips.h"
#include "platform/jet/database.h"
#include "platform/jet/test_support.h"

namespace forms_qt {
namespace {

using ::testing::ElementsAre;
using testing::settle;

// The grid is bound to the Data control; each addColumn gives a caption and then a field, so the
// third column is headed "Cash-out" and shows Credit. Looking up "matched" and "credit" reaches
// the columns bound to Matched and Credit, as the colours tested below show.
class RegisterForm : public forms::Form {
public:
    RegisterForm() : Form("frmpettycash") {
        move(0, 0, 9000, 4000);
        grid.move(120, 120, 8000, 3000);
        grid.setDataSource(data);
        grid.setCaption("Pettycash records");
        grid.addColumn("VoucherID", "VoucherID");
        grid.addColumn("Narration", "Narration");
        grid.addColumn("Cash-out", "Credit");
        grid.addColumn("Settled", "Matched");
        const forms::CellStyle salmon{forms::rgb(255, 128, 128), forms::vbBlack};
        // Any cell whose text matches "No" gets the salmon colours. The value items show the
        // pictures "tick" and "cross" instead of Yes and No.
        grid.column("matched").addRegexCellStyle("No", salmon);
        grid.column("matched").addValueItem("Yes", "tick");
        grid.column("matched").addValueItem("No", "cross");
        // The pattern matches any value holding a digit from 1 to 9: 10 and 250.5 match, 0 does
        // not.
        grid.column("credit").addRegexCellStyle("[1-9]", {forms::rgb(128, 255, 255), forms::vbBlue});
        // 600 twips are 40 pixels at 15 twips per pixel, the width the first test expects.
        grid.column(0).setWidth(600);
    }
    forms::DataControl data{*this, "datPrimaryRS"};
    forms::Grid grid{*this, "TDBGrid1"};
};

class GridModelTest : public testing::QtHostTest {
protected:
    void SetUp() override {
        // The ids are given in the order of insertion, and the record source sorts by them, so the
        // rows are tea, the empty narration, then taxi.
        db.execute("CREATE TABLE pettycash (VoucherID INTEGER PRIMARY KEY AUTOINCREMENT, Credit CURRENCY, "
                   "Narration TEXT, Matched TEXT)");
        db.execute("INSERT INTO pettycash (Credit, Narration, Matched) VALUES (10, 'tea', 'No'), "
                   "(0, NULL, 'Yes'), (250.5, 'taxi', 'No')");
        // The Data control opens the file the fixture's database created, with its password in the
        // connect string.
        form.data.setDatabaseName((folder.path() / "business.mdb").string());
        form.data.setConnect(";pwd=wobrelt");
        form.data.setRecordSource("select * from pettycash order by VoucherID");
        form.show();
        // Refreshing loads the recordset into the grid, which was shown before this.
        form.data.refresh();
        settle();
        // The host's widget for the grid holds the table view that the tests drive.
        table = host.widgetOf(form.grid)->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        form.data.releaseRecordset();
        form.unload();
        QtHostTest::TearDown();
    }
    QModelIndex cell(int row, int col) const { return table->model()->index(row, col); }
    QPoint centreOf(int row, int col) const { return table->visualRect(cell(row, col)).center(); }

    jet::testing::TestFolder folder;
    jet::Database db = jet::Database::create(folder.path() / "business.mdb", "wobrelt");
    RegisterForm form;
    QTableView* table = nullptr;
};

TEST_F(GridModelTest, CellsShowTheGridsTextColoursAndPictures) {
    const QAbstractItemModel& model = *table->model();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Cash-out");
    EXPECT_EQ(cell(2, 1).data().toString(), "taxi");
    EXPECT_EQ(cell(1, 1).data().toString(), "");
    EXPECT_EQ(cell(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(128, 255, 255));
    EXPECT_EQ(cell(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    // The second row's Credit is 0, which holds no digit from 1 to 9, so that cell has no
    // background of its own.
    EXPECT_FALSE(cell(1, 2).data(Qt::BackgroundRole).isValid());  // "0" holds no digit 1-9
    // A value item shows its picture instead of the text.
    EXPECT_FALSE(cell(0, 3).data().isValid());
    EXPECT_FALSE(cell(0, 3).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(cell(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 128, 128));
    EXPECT_EQ(table->columnWidth(0), 40);
}

TEST_F(GridModelTest, TheTableFollowsTheColumnsAndTheCurrentRow) {
    EXPECT_EQ(table->currentIndex().row(), 0);
    // Moving the runtime's recordset moves the table's current row; the table does not keep a row
    // of its own.
    form.data.recordset().moveLast();
    settle();
    EXPECT_EQ(table->currentIndex().row(), 2);
    form.grid.column(1).setVisible(false);
    form.grid.column(2).setCaption("Cash out");
    settle();
    EXPECT_TRUE(table->isColumnHidden(1));
    EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal).toString(), "Cash out");
    form.data.releaseRecordset();
    settle();
    // Without a recordset the model has no rows.
    EXPECT_EQ(table->model()->rowCount(), 0);
}

TEST_F(GridModelTest, AClickedRowIsTheRuntimesRowChoiceWhichValidateMayRefuse) {
    std::vector<int> actions;
    bool refuse = false;
    // Validate runs before the row moves; setting the action to cancel keeps the current row.
    form.data.onValidate = [&](int& action, bool&) {
        actions.push_back(action);
        if (refuse) action = forms::vbDataActionCancel;
    };
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centreOf(2, 1));
    settle();
    EXPECT_EQ(form.grid.row(), 2);
    EXPECT_EQ(form.grid.col(), 1);
    EXPECT_EQ(table->currentIndex().row(), 2);
    EXPECT_THAT(actions, ElementsAre(forms::vbDataActionBookmark));

    refuse = true;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centreOf(0, 1));
    settle();
    EXPECT_EQ(form.grid.row(), 2);
    // The refused click leaves both the runtime's row and the table's current row at 2.
    EXPECT_EQ(table->currentIndex().row(), 2);

    refuse = false;
    // A key move is a row choice too; with nothing refused it goes up to row 1.
    QTest::keyClick(table, Qt::Key_Up);
    settle();
    EXPECT_EQ(form.grid.row(), 1);
    EXPECT_EQ(table->currentIndex().row(), 1);
}

TEST_F(GridModelTest, ADoubleClickedRowRaisesClickThenDblClick) {
    std::vector<std::string> events;
    form.grid.onClick = [&] { events.push_back("Click " + std::to_string(form.grid.row())); };
    form.grid.onDblClick = [&] { events.push_back("DblClick " + std::to_string(form.grid.row())); };
    testing::doubleClick(table->viewport(), centreOf(1, 0));
    settle();
    // Waiting past the double-click interval lets any late single click arrive, so the test sees
    // exactly one Click before the DblClick.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_THAT(events, ElementsAre("Click 1", "DblClick 1"));
}

// A cell too narrow for its text shows a beginning of it followed by an
// ellipsis, never a beginning alone: digits alone would read as another
// amount. The rows under the text's hold each such beginning and the mark, so
// at every width from half the text's to a little over it, the text's cell
// paints as one of them or as the whole text.
TEST_F(GridModelTest, ACellTooNarrowForItsTextShowsTheMarkThatItIsCut) {
    // Enlarges the form and the grid so every added row fits in the viewport and can be grabbed.
    form.move(0, 0, 9000, 9000);
    form.grid.move(120, 120, 8000, 8000);
    // Each pass deletes the previous pass's rows; new ids are still higher, so the text's row
    // follows the fixture's three.
    const int textRow = 3;  // after the fixture's rows
    for (const QString text : {QStringLiteral("987654321.25"), QStringLiteral("tea and taxi fare")}) {
        SCOPED_TRACE(text.toStdString());
        db.execute("DELETE FROM pettycash WHERE VoucherID > 3");
        const auto addRow = [&](const QString& narration) {
            db.execute("INSERT INTO pettycash (Narration) VALUES (?)", {narration.toStdString()});
        };
        addRow(text);
        // One row for each shorter beginning plus the ellipsis: for "987654321.25" that is 11
        // rows, from "9…" to "987654321.2…".
        for (qsizetype kept = 1; kept < text.size(); ++kept) addRow(text.left(kept) + QChar(0x2026));
        form.data.refresh();
        settle();
        const int rows = table->model()->rowCount();
        ASSERT_EQ(cell(textRow, 1).data().toString(), text);
        ASSERT_LT(table->visualRect(cell(rows - 1, 1)).bottom(), table->viewport()->height());
        const auto painted = [&](int row) { return table->viewport()->grab(table->visualRect(cell(row, 1))).toImage(); };
        const auto paintsCutWithMark = [&] {
            const QImage shown = painted(textRow);
            for (int row = textRow + 1; row < rows; ++row)
                if (painted(row) == shown) return true;
            return false;
        };

        // What a column wide enough paints: the whole text. A narrower cell
        // showing it whole paints the same short of its right edge's line.
        const int needed = table->fontMetrics().horizontalAdvance(text);
        // Twice the text's width shows it whole; that paint is the reference for `paintsWhole`.
        form.grid.column(1).setWidth(toTwips(needed * 2));
        settle();
        const QImage wide = painted(textRow);
        EXPECT_FALSE(paintsCutWithMark());
        const auto paintsWhole = [&] {
            const QImage shown = painted(textRow);
            // The two rightmost pixel columns are left out, where the column's edge line lies at
            // any width.
            const QRect leftPart(0, 0, shown.width() - 2, shown.height());
            return shown.copy(leftPart) == wide.copy(leftPart);
        };
        // Tries every width from half the text's width to 11 pixels beyond it.
        for (int pixels = needed / 2; pixels < needed + 12; ++pixels) {
            SCOPED_TRACE(pixels);
            form.grid.column(1).setWidth(toTwips(pixels));
            settle();
            // The width converted to twips and back must come out exact, or the pixel count being
            // tested would be a different one.
            ASSERT_EQ(table->columnWidth(1), pixels);
            EXPECT_TRUE(paintsCutWithMark() || paintsWhole());
            // Below the text's width the whole text cannot fit, so the cell must paint one of the
            // cut forms.
            if (pixels < needed) EXPECT_FALSE(paintsWhole());
        }
    }
}

}  // namespace
}  // namespace forms_qt
