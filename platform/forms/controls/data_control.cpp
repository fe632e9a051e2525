/*
 * Links one jet recordset to the controls, combos and grids bound to it; they register through
 * attach and detach and are cut loose when the control dies. Every user move goes through
 * navigate: Validate, then the flagged controls are written back, the set moves, and afterMove
 * refills the controls and raises Reposition. Stores run writeFlaggedIntoBuffer then update, and
 * cancel an edit they began if the store throws. updateRecord may leave Reposition owed in
 * repositionOwed_, for raiseOwedReposition or the next move.
 */
#include "platform/forms/controls/data_control.h"

#include <algorithm>

#include "platform/forms/bindable.h"
#include "platform/forms/controls/data_combo.h"
#include "platform/forms/controls/grid.h"
#include "platform/forms/error.h"
#include "platform/forms/ui.h"
#include "platform/jet/error.h"

namespace forms {

DataControl::DataControl(Form& form, std::string name, int index)
    : Control(form, ControlKind::Data, std::move(name), index) {}

// Each bound control, combo and grid is told to drop its link to this control.
DataControl::~DataControl() {
    for (Bindable* b : bound_) b->detachFromSource();
    for (DataCombo* c : combos_) c->detachRowSource();
    for (Grid* g : grids_) g->detachSource();
}

void DataControl::setDatabaseName(std::string path) { databaseName_ = std::move(path); }
void DataControl::setConnect(std::string connect) { connect_ = std::move(connect); }
void DataControl::setRecordSource(std::string source) { setRecordSource(std::move(source), {}); }

void DataControl::setRecordSource(std::string source, std::vector<jet::Value> parameters) {
    recordSource_ = std::move(source);
    parameters_ = std::move(parameters);
}

void DataControl::setCaption(std::string text) { assign(caption_, std::move(text), Property::Caption); }

void DataControl::refresh() {
    // The database is reopened only when none is open or DatabaseName or Connect changed since it
    // was opened. The recordset goes first, before the database it was opened from.
    if (!db_ || openedName_ != databaseName_ || openedConnect_ != connect_) {
        rs_.reset();
        db_.reset();
        db_.emplace(jet::Database::open(databaseName_, connect_));
        openedName_ = databaseName_;
        openedConnect_ = connect_;
    }
    // The new set replaces the old one only once it opened: a failing query keeps the old rows.
    jet::Recordset fresh = db_->openRecordset(recordSource_, parameters_);
    rs_.reset();
    rs_.emplace(std::move(fresh));
    rowsChanged();
    afterMove();
}

bool DataControl::refreshMovingRow(int64_t rowid, std::optional<int64_t> beforeRowid, uint64_t changedFrom,
                                   bool showMovedRow) {
    // On false nothing is told, so combos, grids and controls keep showing the rows as they were.
    if (!rs_ || !rs_->requeryMovingRow(rowid, beforeRowid, changedFrom, showMovedRow)) return false;
    rowsChanged();
    afterMove();
    return true;
}

bool DataControl::addingRow() const { return rs_.has_value() && rs_->editMode() == jet::EditMode::Add; }

DataRecordset& DataControl::recordset() {
    if (!rs_) throw errors::objectNotSet();
    return facade_;
}

void DataControl::releaseRecordset() {
    if (!rs_) return;
    closeRecordset();
}

void DataControl::closeRecordset() {
    // Nothing to show any more; grids go blank without row events.
    rs_.reset();
    repositionOwed_ = false;
    clearFlags();
    for (Grid* g : grids_) g->sourceClosed();
    changed(Property::Rows);
}

jet::Database& DataControl::database() {
    if (!db_) throw errors::objectNotSet();
    return *db_;
}

jet::Recordset& DataControl::rs() {
    if (!rs_) throw errors::objectNotSet();
    return *rs_;
}

bool DataControl::anyControlChanged() const {
    // Display-only controls never count, even when flagged, matching writeFlaggedIntoBuffer, which
    // never writes them.
    return std::any_of(bound_.begin(), bound_.end(), [](const Bindable* b) { return !b->displayOnly() && b->dataChanged(); });
}

bool DataControl::validate(int action, bool& save) {
    save = anyControlChanged();
    // The handler may change the action and clear save; only vbDataActionCancel stops the caller.
    int answer = action;
    if (onValidate) onValidate(answer, save);
    return answer != vbDataActionCancel;
}

DataControl::Entry DataControl::pendingEntry() const {
    Entry entry;
    entry.adding = addingRow();
    for (Bindable* b : bound_) {
        // values holds only what would be written back; shown holds every bound control, for the
        // failure path of restoreEntry.
        if (!b->displayOnly() && b->dataChanged()) entry.values.emplace_back(b, b->valueForField());
        entry.shown.push_back({b, b->valueForField(), b->dataChanged()});
    }
    return entry;
}

void DataControl::restoreEntry(const Entry& entry) {
    jet::Recordset& r = rs();
    try {
        if (entry.adding) {
            // The set is read again before addNew, since the rolled-back row is gone from the
            // book.
            r.requery();
            r.addNew();
        } else if (r.editMode() != jet::EditMode::None) {
            r.cancelUpdate();
        }
        rowsChanged();
        afterMove();
    } catch (...) {
        // Filled part-way from the row, or not at all: every control shows
        // what it showed when the entry was taken.
        for (const Entry::Shown& was : entry.shown) {
            if (std::find(bound_.begin(), bound_.end(), was.control) == bound_.end()) continue;
            was.control->fill(was.value);
            was.control->setDataChanged(was.changed);
        }
        throw;
    }
    // Reached only when every read succeeded: the entry's values go over the freshly filled
    // controls, flagged again as unsaved.
    for (const auto& [control, value] : entry.values) {
        if (std::find(bound_.begin(), bound_.end(), control) == bound_.end()) continue;
        control->fill(value);
        control->setDataChanged(true);
    }
}

void DataControl::writeFlaggedIntoBuffer() {
    jet::Recordset& r = rs();
    for (Bindable* b : bound_) {
        if (b->displayOnly() || !b->dataChanged()) continue;
        size_t field;
        try {
            // fieldIndex throws jet::Error for a field the query lacks; that control is skipped
            // rather than failing the whole write.
            field = r.fieldIndex(b->dataField());
        } catch (const jet::Error&) {
            continue;  // the query does not return the control's field
        }
        if (!r.fieldInfo(field).updatable) continue;  // counters and expressions are never written
        r.setField(field, b->valueForField());
    }
}

void DataControl::writeBack(bool save) {
    if (!save || !anyControlChanged()) return;
    jet::Recordset& r = rs();
    // startedEdit records whether this call began the edit, so a failure cancels only its own edit
    // and leaves in place one the caller had begun.
    const bool startedEdit = r.editMode() == jet::EditMode::None;
    if (startedEdit) {
        if (r.eof() || r.bof()) return;
        r.edit();
    }
    try {
        writeFlaggedIntoBuffer();
        r.update();
    } catch (...) {
        if (startedEdit && r.editMode() != jet::EditMode::None) r.cancelUpdate();
        throw;
    }
    // Flags are cleared only after update succeeded; a throw leaves them set, so the entry is
    // still marked unsaved.
    clearFlags();
    changed(Property::Rows);
    for (Grid* g : grids_) g->dataChanged();
}

void DataControl::fillControls() {
    if (!rs_) return;
    const auto bound = bound_;  // a fill handler may bind or unbind
    for (Bindable* b : bound) fillControl(*b);
}

void DataControl::fillControl(Bindable& control) {
    jet::Recordset& r = rs();
    jet::Value value;
    // In Add mode the buffer is read even at eof. Otherwise, at bof or eof, the control is filled
    // with a default Value and so cleared.
    if (r.editMode() == jet::EditMode::Add || !(r.eof() || r.bof())) {
        try {
            value = r.field(control.dataField());
        } catch (const jet::Error& error) {
            // No such field, or the row is gone: the box shows nothing. A
            // read that failed is not an empty field: it reaches the caller,
            // and the box keeps what it showed.
            if (error.number() != 3265 && error.number() != 3167) throw;
            value = jet::Value();
        }
    }
    control.fill(value);
}

void DataControl::updateControls() { fillControls(); }

void DataControl::clearFlags() {
    for (Bindable* b : bound_) b->setDataChanged(false);
}

void DataControl::afterMove() {
    fillControls();
    repositioned();
}

void DataControl::repositioned() {
    repositionOwed_ = false;
    for (Grid* g : grids_) g->currentChanged();
    changed(Property::CurrentRow);
    fire(onReposition);
}

void DataControl::raiseOwedReposition() {
    if (repositionOwed_ && rs_) repositioned();
    repositionOwed_ = false;
}

void DataControl::rowsChanged() {
    for (DataCombo* c : combos_) {
        try {
            c->refill();
        } catch (const std::exception&) {
            // A list field the row source lacks leaves the list as it was.
        }
    }
    for (Grid* g : grids_) g->dataChanged();
    changed(Property::Rows);
}

void DataControl::navigate(int action, const std::function<void(jet::Recordset&)>& move) {
    bool save = false;
    // A cancelled Validate skips both the write-back and the move; a throw from writeBack also
    // prevents the move.
    if (!validate(action, save)) return;
    writeBack(save);
    move(rs());
    afterMove();
}

void DataControl::updateRecord(bool repositionNow) {
    jet::Recordset& r = rs();
    const jet::EditMode mode = r.editMode();
    if (mode == jet::EditMode::None) {
        if (!anyControlChanged() || r.eof() || r.bof()) return;
        r.edit();
    }
    try {
        writeFlaggedIntoBuffer();
        r.update();
    } catch (...) {
        if (mode == jet::EditMode::None && r.editMode() != jet::EditMode::None) r.cancelUpdate();
        throw;
    }
    rowsChanged();
    fillControls();  // the row that was current before an addition
    // Only a stored addition owes Reposition; an edit in place leaves the current row where it
    // was.
    if (mode != jet::EditMode::Add) return;
    if (repositionNow) repositioned();
    else repositionOwed_ = true;
}

void DataControl::reportUserError(const std::exception& error) {
    int number = 0;
    std::string text = error.what();
    // Form errors give their own number and description; any other exception reports number 0 with
    // its what() text.
    if (const auto* e = dynamic_cast<const Error*>(&error)) {
        number = e->number();
        text = e->description();
    }
    int response = vbDataErrDisplay;
    if (onError) onError(number, response);
    if (response == vbDataErrDisplay) ui().msgBox(text);
}

void DataControl::userArrow(Arrow arrow) {
    try {
        // An empty set (eof and bof together) ignores the arrows unless a new row is being added.
        if (!rs_ || (rs_->eof() && rs_->bof() && rs_->editMode() != jet::EditMode::Add)) return;
        switch (arrow) {
            case Arrow::First:
                navigate(vbDataActionMoveFirst, [](jet::Recordset& r) { r.moveFirst(); });
                break;
            case Arrow::Last:
                navigate(vbDataActionMoveLast, [](jet::Recordset& r) { r.moveLast(); });
                break;
            case Arrow::Previous:
                navigate(vbDataActionMovePrevious, [this](jet::Recordset& r) {
                    // With vbBOFActionMoveFirst on the first row, movePrevious lands on bof, then
                    // moveFirst brings the set back to the first row.
                    if (!r.bof()) r.movePrevious();
                    if (r.bof() && bofAction_ == vbBOFActionMoveFirst) r.moveFirst();
                });
                break;
            case Arrow::Next:
                navigate(vbDataActionMoveNext, [this](jet::Recordset& r) {
                    if (!r.eof()) r.moveNext();
                    // At the end, eofAction_ either keeps the last row or starts a new one; any
                    // other value leaves the set at eof.
                    if (r.eof() && eofAction_ == vbEOFActionMoveLast) r.moveLast();
                    else if (r.eof() && eofAction_ == vbEOFActionAddNew) r.addNew();
                });
                break;
        }
    } catch (const std::exception& e) {
        reportUserError(e);
    }
}

void DataControl::userMoveToPosition(int64_t position) {
    try {
        navigate(vbDataActionBookmark, [position](jet::Recordset& r) {
            // Positions count from zero: position 3 is moveFirst then three moveNext calls, which
            // reach the fourth row.
            r.moveFirst();
            for (int64_t i = 0; i < position; ++i) r.moveNext();
        });
    } catch (const std::exception& e) {
        reportUserError(e);
    }
}

void DataControl::formUnloading() {
    if (!rs_) return;
    try {
        bool save = false;
        // A cancelled Validate skips the write-back, but the set is still closed below.
        if (validate(vbDataActionUnload, save)) writeBack(save);
    } catch (const std::exception& e) {
        reportUserError(e);
    }
    closeRecordset();
}

void DataControl::attach(Bindable& control) { bound_.push_back(&control); }
void DataControl::detach(Bindable& control) { std::erase(bound_, &control); }
void DataControl::attach(DataCombo& combo) { combos_.push_back(&combo); }
void DataControl::detach(DataCombo& combo) { std::erase(combos_, &combo); }
void DataControl::attach(Grid& grid) { grids_.push_back(&grid); }
void DataControl::detach(Grid& grid) { std::erase(grids_, &grid); }

}  // namespace forms
