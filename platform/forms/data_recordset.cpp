/*
 * Wraps the database layer's recordset held by the owning DataControl. Reads, field access and
 * Edit pass straight to it, while each call that changes the current row goes through the owner.
 * Moves, SetBookmark and AddNew go through navigate with their Validate action. Update and Delete
 * call validate themselves, then rowsChanged. Update, CancelUpdate and Requery then refill the
 * bound controls, or run afterMove after an addition or a requery.
 */
#include "platform/forms/data_recordset.h"

#include "platform/forms/controls/data_control.h"
#include "platform/jet/error.h"

namespace forms {

jet::Recordset& DataRecordset::raw() const { return owner_.rs(); }

bool DataRecordset::eof() const { return raw().eof(); }
bool DataRecordset::bof() const { return raw().bof(); }
int64_t DataRecordset::recordCount() const { return raw().recordCount(); }
int64_t DataRecordset::absolutePosition() const { return raw().absolutePosition(); }
jet::EditMode DataRecordset::editMode() const { return raw().editMode(); }
bool DataRecordset::updatable() const { return raw().updatable(); }

void DataRecordset::moveFirst() {
    owner_.navigate(vbDataActionMoveFirst, [](jet::Recordset& r) { r.moveFirst(); });
}
void DataRecordset::moveLast() {
    owner_.navigate(vbDataActionMoveLast, [](jet::Recordset& r) { r.moveLast(); });
}
void DataRecordset::moveNext() {
    owner_.navigate(vbDataActionMoveNext, [](jet::Recordset& r) { r.moveNext(); });
}
void DataRecordset::movePrevious() {
    owner_.navigate(vbDataActionMovePrevious, [](jet::Recordset& r) { r.movePrevious(); });
}
void DataRecordset::setBookmark(const jet::Bookmark& bookmark) {
    owner_.navigate(vbDataActionBookmark, [&bookmark](jet::Recordset& r) { r.setBookmark(bookmark); });
}

void DataRecordset::addNew() {
    owner_.navigate(vbDataActionAddNew, [](jet::Recordset& r) { r.addNew(); });
}

void DataRecordset::edit() { raw().edit(); }

void DataRecordset::update() {
    jet::Recordset& r = raw();
    bool save = false;
    // Validate runs before the edit mode is checked, so a handler can cancel an Update even when
    // no edit is pending; save comes back from the handler.
    if (!owner_.validate(vbDataActionUpdate, save)) return;
    // The mode is read before r.update(), which leaves it None, so it can still choose between
    // afterMove and fillControls.
    const jet::EditMode mode = r.editMode();
    if (mode == jet::EditMode::None) throw jet::errors::updateWithoutEdit();
    if (save) owner_.writeFlaggedIntoBuffer();
    r.update();
    owner_.rowsChanged();
    // After an addition, afterMove returns to the row that was current before it and raises
    // Reposition; after an edit the controls are only refilled.
    if (mode == jet::EditMode::Add) owner_.afterMove();
    else owner_.fillControls();
}

void DataRecordset::cancelUpdate() {
    jet::Recordset& r = raw();
    const jet::EditMode mode = r.editMode();
    // CancelUpdate raises no Validate, and the mode is read before the buffer is dropped.
    r.cancelUpdate();
    if (mode == jet::EditMode::Add) owner_.afterMove();
    else owner_.fillControls();
}

void DataRecordset::deleteRecord() {
    jet::Recordset& r = raw();
    bool save = false;
    if (!owner_.validate(vbDataActionDelete, save)) return;
    r.deleteRecord();
    owner_.clearFlags();  // the row is gone: nothing of it is left to write
    owner_.rowsChanged();
}

void DataRecordset::requery() {
    raw().requery();
    // Requery raises no Validate; the refill and Reposition follow from afterMove.
    owner_.rowsChanged();
    owner_.afterMove();
}

jet::Bookmark DataRecordset::bookmark() const { return raw().bookmark(); }
jet::Bookmark DataRecordset::lastModified() const { return raw().lastModified(); }
size_t DataRecordset::fieldCount() const { return raw().fieldCount(); }
const jet::FieldInfo& DataRecordset::fieldInfo(size_t index) const { return raw().fieldInfo(index); }
size_t DataRecordset::fieldIndex(std::string_view name) const { return raw().fieldIndex(name); }
jet::Value DataRecordset::field(std::string_view name) const { return raw().field(name); }
jet::Value DataRecordset::field(size_t index) const { return raw().field(index); }
void DataRecordset::setField(std::string_view name, const jet::Value& value) { raw().setField(name, value); }
void DataRecordset::setField(size_t index, const jet::Value& value) { raw().setField(index, value); }
const std::vector<jet::Value>& DataRecordset::rowAt(int64_t position) const { return raw().rowAt(position); }

}  // namespace forms
