/*
 * Shows a runtime grid as a caption label over a QTableView, whose GridModel reads the grid and
 * whose CellDelegate draws styled cells. Runtime changes arrive through changed(), which reloads
 * the model and then shows the column layout and the current row. showRuntimeState raises showing_
 * while it moves the selection, so the currentChanged signal this causes is not sent back as a
 * user move. Keyboard moves and mouse presses on the viewport become forms::user calls through
 * userAction. On a grid with a DblClick handler, a press waits for the double-click interval, and
 * a double click drops the waiting press.
 */
#include "platform/forms_qt/views/grid_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/forms_qt/form_view.h"
#include "platform/forms/user_input.h"
#include "platform/forms_qt/grid_model.h"
#include "platform/forms_qt/twips.h"
#include "platform/forms_qt/user_action.h"

namespace forms_qt {

namespace {

// Styled cells keep their colours in every state; pictures stand in the middle of their cell.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A cell that has its own background keeps that colour when its row is selected, instead
        // of taking the selection highlight.
        if (index.data(Qt::BackgroundRole).isValid()) option->state &= ~QStyle::State_Selected;
        if (index.data(Qt::DecorationRole).isValid()) {
            option->decorationAlignment = Qt::AlignCenter;
            option->decorationPosition = QStyleOptionViewItem::Top;
            // Every picture is drawn at 16 by 16 pixels, centred at the top of its cell, whatever
            // its own size.
            option->decorationSize = QSize(16, 16);
        }
    }
};

}  // namespace

GridView::GridView(forms::Grid& grid, FormView& owner) : ControlView(grid, owner), grid_(grid) {
    // The frame is a child of the form's widget, and the label and table are children of the
    // frame, so deleting the frame deletes them too.
    auto* frame = new QWidget(&owner);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    caption_ = new QLabel(frame);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::Panel);
    caption_->setFrameShadow(QFrame::Raised);
    table_ = new QTableView(frame);
    // The model is parented to the table, so it goes away with the table.
    model_ = new GridModel(grid, table_);
    table_->setModel(model_);
    table_->setItemDelegate(new CellDelegate(table_));
    // The table selects whole rows, one at a time, and never edits; the current row changes only
    // through the runtime.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A row holds one line: a text too long for its cell ends in an ellipsis,
    // never laid out over lines the row cannot show (a cut amount would read
    // as another number).
    table_->setWordWrap(false);
    // The table takes focus only from a click, never from Tab.
    table_->setFocusPolicy(Qt::ClickFocus);
    table_->verticalHeader()->setDefaultSectionSize(18);
    table_->verticalHeader()->setFixedWidth(12);
    // Rows are 18 pixels high and the row header is 12 pixels wide, and the user cannot resize
    // either.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    column->addWidget(caption_);
    column->addWidget(table_, 1);
    setWidget(frame);
    routeKeysAndFocus(table_);
    viewport_ = table_->viewport();
    // Mouse events reach the viewport, not the QTableView itself, so the filter goes on the
    // viewport.
    viewport_->installEventFilter(this);
    // Moves of the current cell that the filter does not catch, such as arrow keys, are reported
    // through this signal.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current) { currentCellMoved(current); });
}

QWidget* GridView::focusTarget() const { return table_; }

void GridView::changed(forms::Property p) {
    switch (p) {
        case forms::Property::Caption:
            caption_->setText(QString::fromStdString(grid_.caption()));
            // With no caption the label is hidden, and the table takes the whole height.
            caption_->setVisible(!grid_.caption().empty());
            break;
        case forms::Property::Columns:
            // A model reload can clear the table's current index, so the current row is shown
            // again after the columns.
            model_->reload();
            showColumns();
            showRuntimeState();
            break;
        case forms::Property::Rows:
            model_->reload();
            showRuntimeState();
            break;
        case forms::Property::CurrentRow: showRuntimeState(); break;
        default: ControlView::changed(p);
    }
}

// Lists each visible column whose header text needs more width than the column has. The needed
// width is measured with the header's own style, so the check matches what is drawn. For example,
// a header that needs 80 pixels in a 60-pixel column gives the line: header "Name" needs 80
// pixels, has 60. The list is empty when every header fits.
QStringList GridView::cutTexts() const {
    QStringList cut;
    const QHeaderView& header = *table_->horizontalHeader();
    for (int col = 0; col < model_->columnCount(); ++col) {
        if (table_->isColumnHidden(col)) continue;
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.section = col;
        option.text = model_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        option.fontMetrics = header.fontMetrics();
        const int needed = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
        if (needed > table_->columnWidth(col))
            cut << QStringLiteral("header \"%1\" needs %2 pixels, has %3")
                       .arg(model_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString())
                       .arg(needed)
                       .arg(table_->columnWidth(col));
    }
    return cut;
}

void GridView::showColumns() {
    // This loop counts the grid's columns, not the model's, so it expects the model to have been
    // reloaded first, as changed() does.
    for (int col = 0; col < grid_.columnCount(); ++col) {
        const forms::GridColumn& column = grid_.column(col);
        table_->setColumnHidden(col, !column.visible());
        // Column widths are kept in twips in the grid and converted to pixels here.
        table_->setColumnWidth(col, toPixels(column.width()));
    }
}

void GridView::showRuntimeState() {
    // While showing_ is set, currentCellMoved ignores the selection changes made below.
    showing_ = true;
    const int row = grid_.row();
    if (row < 0 || grid_.columnCount() == 0) {
        table_->clearSelection();
        table_->selectionModel()->clearCurrentIndex();
    } else {
        // The column is capped at the last column. For example, col 5 on a three-column grid
        // selects column 2.
        const QModelIndex cell = model_->index(row, std::min(grid_.col(), grid_.columnCount() - 1));
        table_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table_->scrollTo(cell);
    }
    showing_ = false;
}

// The model is told to stop reading the grid once the view is detached from it.
void GridView::detached() { model_->forgetGrid(); }

void GridView::currentCellMoved(const QModelIndex& current) {
    // An invalid index comes from clearCurrentIndex in showRuntimeState, and it has no cell to
    // report.
    if (showing_ || !attached() || !current.isValid()) return;
    const int row = current.row();
    const int col = current.column();
    userAction([this, row, col] { forms::user::selectGridCell(grid_, row, col); });
}

// Mouse work on the rows goes to the runtime, which moves the current row; the
// table never selects on its own.
bool GridView::eventFilter(QObject* watched, QEvent* event) {
    // The filter returns true for presses, double clicks, releases and moves on the viewport, so
    // QTableView never sees them and never selects on its own. Presses with another button, or
    // outside a cell, are swallowed as well.
    if (watched != viewport_ || !attached()) return ControlView::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            const QModelIndex cell = table_->indexAt(mouse.position().toPoint());
            if (mouse.button() != Qt::LeftButton || !cell.isValid()) return true;
            const int row = cell.row();
            const int col = cell.column();
            const auto choose = [this, row, col] { forms::user::selectGridCell(grid_, row, col); };
            if (grid_.onDblClick) {
                // The delayed action checks attached() again, because the view may be detached
                // during the interval. Passing this as the context drops the click if the view is
                // destroyed first.
                actAfterDoubleClickInterval(this, [this, choose] {
                    if (!attached()) return;
                    userAction(choose);
                });
            } else {
                userAction(choose);
            }
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            const QModelIndex cell = table_->indexAt(mouse.position().toPoint());
            if (mouse.button() != Qt::LeftButton || !cell.isValid()) return true;
            // This drops the waiting single click, so it does not run after the double click.
            dropPendingClick();
            const int row = cell.row();
            userAction([this, row] { forms::user::doubleClickGridRow(grid_, row); });
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: return true;
        default: return false;
    }
}

}  // namespace forms_qt
