/*
 * Holds the behaviour shared by the windows that edit one master-data table through a Data control
 * bound to a grid. family_ supplies the record source, the messages and the beep count. rowState
 * combines the recordset's edit mode with changes typed into bound controls, and that state sets
 * Delete's caption and whether the frames are enabled. Save checks the key, runs prepareSave, and
 * then writes the row. Delete either discards a new row or deletes the current one after asking.
 * Close asks only while a change is pending. The placement helpers lay out fields and buttons on a
 * fixed grid.
 */
#include "petty/shell/master_data_form.h"

#include "petty/shell/book_data_control.h"
#include "petty/shell/error_report.h"
#include "petty/shell/skip_on_failure.h"
#include "platform/jet/error.h"
#include "platform/vb/text_functions.h"

namespace petty {

namespace {

// Layout, in twips.
constexpr int kFirstFieldTop = 300;
// Vertical distance between the tops of successive field rows.
constexpr int kFieldPitch = 420;
constexpr int kBoxHeight = 315;
constexpr int kLabelHeight = 255;
constexpr int kButtonWidth = 1380;
constexpr int kButtonHeight = 420;
constexpr int kButtonGap = 120;

// A deletion or a discard cannot be undone: Enter, or a held key, answers No.
bool userAgrees(const std::string& question) {
    // The default button is No, so only an explicit Yes counts as agreement.
    return forms::ui().msgBox(question, forms::MsgButtons::YesNoDefaultNo) == forms::MsgResult::Yes;
}

}  // namespace

MasterDataForm::MasterDataForm(std::string name, Family family) : Form(std::move(name)), family_(std::move(family)) {
    DBGrid1.setDataSource(datPrimaryRS);
    cmdupdate.setCaption("Save");
    cmdupdate.setToolTip("Save record");
    cmdDelete.setCaption("Delete");
    cmdDelete.setToolTip("Delete record");
    cmdclose.setCaption("Close");

    onLoad = [this] { Form_Load(); };
    datPrimaryRS.onReposition = [this] { showCurrentRow(); };
    answerDataErrorsWithBeeps(datPrimaryRS, family_.dataErrorBeeps);
    cmdadd.onClick = [this] { cmdadd_Click(); };
    cmdupdate.onClick = [this] { cmdupdate_Click(); };
    cmdDelete.onClick = [this] { cmdDelete_Click(); };
    cmdclose.onClick = [this] { cmdclose_Click(); };
}

// Without a recordset the state is Browsing. With no edit mode, text typed into a bound control
// that is not yet in the recordset still counts as Editing.
MasterDataForm::RowState MasterDataForm::rowState() {
    if (!datPrimaryRS.hasRecordset()) return RowState::Browsing;
    switch (datPrimaryRS.recordset().editMode()) {
        case jet::EditMode::Add: return RowState::Adding;
        case jet::EditMode::Edit: return RowState::Editing;
        case jet::EditMode::None: break;
    }
    return datPrimaryRS.anyControlChanged() ? RowState::Editing : RowState::Browsing;
}

// A window without a recordset counts as having no rows.
int64_t MasterDataForm::rowCount() { return datPrimaryRS.hasRecordset() ? datPrimaryRS.recordset().recordCount() : 0; }

void MasterDataForm::enableFrames(bool on) {
    for (forms::Frame* frame : frames()) frame->setEnabled(on);
}

// The steps are guarded one by one, so a failed open does not stop the refresh attempt or the
// final display.
void MasterDataForm::Form_Load() {
    skipOnFailure([this] { pointAtBook(datPrimaryRS, family_.recordSource); });
    skipOnFailure([this] { datPrimaryRS.refresh(); });
    showCurrentRow();  // also when the book could not be opened: an empty window
}

// The position is 0 while adding or without a recordset, and otherwise the 1-based row. Frames are
// enabled while adding or when rows exist, so an empty table keeps them disabled until Add is
// pressed.
void MasterDataForm::showCurrentRow() {
    skipOnFailure([this] {
        int64_t position = 0;
        if (datPrimaryRS.hasRecordset() && !adding()) position = datPrimaryRS.recordset().absolutePosition() + 1;
        showPosition(position);
    });
    const RowState state = rowState();
    cmdDelete.setCaption(state == RowState::Browsing ? "Delete" : "Cancel");
    enableFrames(state == RowState::Adding || rowCount() > 0);
}

// The key box is trimmed before the check, and prepareSave runs only after the key has passed.
void MasterDataForm::cmdupdate_Click() {
    // A key of blanks only would be stored as an empty key: refused like a missing one.
    if (vb::trim(keyBox().text()).empty()) {
        forms::ui().beep();
        forms::ui().msgBox(family_.keyMissing);
        return;
    }
    prepareSave();
    writeRow();
}

// On a duplicate key, the window's own message is used if repeatedKeyMessage gives one. Otherwise
// the book's report plus saveErrorNote is shown. After a write, the bookmark moves to
// lastModified, so a newly added row becomes the current one.
void MasterDataForm::writeRow() {
    // Nothing typed: nothing to write, and no row of this save to move to.
    if (rowState() == RowState::Browsing) return;
    // A refused write leaves the typed values in the boxes for the user to mend.
    try {
        datPrimaryRS.updateRecord();
    } catch (const std::exception& error) {
        const auto* refusal = dynamic_cast<const jet::Error*>(&error);
        std::string own;
        if (refusal && refusal->number() == jet::errors::duplicateKey().number())
            skipOnFailure([this, &own] { own = repeatedKeyMessage(); });
        if (own.empty()) reportRunError(error, family_.saveErrorNote);
        else refuse(own);
        return;
    }
    reportOnFailure(
        [this] {
            forms::DataRecordset& rows = datPrimaryRS.recordset();
            rows.setBookmark(rows.lastModified());
        },
        family_.saveErrorNote);
}

// A new row is discarded only after the user agrees. It is then shown as browsing, and the cursor
// lands on the last row when there is one. A deletion requires at least one row, a deletionRefused
// that returns false, and a Yes. The cursor then moves to the next row, or to the new last row
// when the deleted row was last.
void MasterDataForm::cmdDelete_Click() {
    if (adding()) {
        forms::ui().beep();
        if (!userAgrees("You have added a record, but have not saved it yet. Are you sure that you want to discard "
                        "this record ?"))
            return;
        skipOnFailure([this] { datPrimaryRS.recordset().cancelUpdate(); });
        showCurrentRow();
        if (rowCount() > 0) skipOnFailure([this] { datPrimaryRS.recordset().moveLast(); });
        return;
    }
    if (rowCount() == 0) {
        forms::ui().beep();
        forms::ui().msgBox("No records to delete!");
        return;
    }
    if (deletionRefused()) return;
    forms::ui().beep();
    if (!userAgrees(family_.deleteQuestion)) return;
    skipOnFailure([this] { datPrimaryRS.recordset().deleteRecord(); });
    skipOnFailure([this] {
        forms::DataRecordset& rows = datPrimaryRS.recordset();
        rows.moveNext();
        if (rows.eof()) rows.moveLast();
    });
    showCurrentRow();  // also when no row is left to move to
}

// The question is asked only while rowState is not Browsing, so an unchanged window closes
// silently.
void MasterDataForm::cmdclose_Click() {
    if (rowState() != RowState::Browsing && !userAgrees("You have not updated the data. Discard the changes?")) return;
    datPrimaryRS.releaseRecordset();  // drops the pending change: nothing is written on the way out
    unload();
}

// Rows are 420 twips apart starting at 300, and the 255-high label is centred on the 315-high box
// by (315-255)/2 = 30. For row 2 the box top is 1140 and the label top is 1170. The label is
// optional (null), and the box starts where the label column ends.
void MasterDataForm::placeField(forms::Frame& frame, forms::Label* label, std::string caption, forms::Control& box,
                                int row, MasterFieldColumns columns) {
    const int top = kFirstFieldTop + row * kFieldPitch;
    if (label) {
        label->setContainer(frame);
        label->setCaption(std::move(caption));
        label->move(columns.left, top + (kBoxHeight - kLabelHeight) / 2, columns.labelWidth, kLabelHeight);
    }
    box.setContainer(frame);
    box.move(columns.left + columns.labelWidth, top, columns.boxWidth, kBoxHeight);
}

// The four buttons end exactly at right: the first starts 4*1380+3*120 = 5880 before it, so right
// 9600 gives Add at 3720 and Close at 8220.
void MasterDataForm::placeButtons(int top, int right) {
    int left = right - 4 * kButtonWidth - 3 * kButtonGap;
    for (forms::CommandButton* button : {&cmdadd, &cmdupdate, &cmdDelete, &cmdclose}) {
        button->move(left, top, kButtonWidth, kButtonHeight);
        left += kButtonWidth + kButtonGap;
    }
}

// Tab indices are assigned from 0 in the order the controls are given.
void MasterDataForm::setTabOrder(const std::vector<forms::Control*>& controls) {
    int index = 0;
    for (forms::Control* control : controls) control->setTabIndex(index++);
}

}  // namespace petty
