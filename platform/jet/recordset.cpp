#include "platform/jet/recordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <deque>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/jet/error.h"
#include "platform/jet/recordset_state.h"
#include "platform/vb/text_compare.h"

namespace jet {

namespace detail {

uint64_t newSetId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

RecordsetState::RecordsetState(std::shared_ptr<Connection> c, Translation t, std::vector<Value> p, RecordsetType ty)
    : connection(std::move(c)), translation(std::move(t)), params(std::move(p)), type(ty) {
    if (translation.baseTable) {
        const std::string values = "SELECT rowid, " + translation.selectList + " FROM " +
                                   quoteIdentifier(*translation.baseTable) + " WHERE rowid ";
        oneRowSql_ = values + "= ?";
        rangeOfRowsSql_ = values + "BETWEEN ? AND ?";
        if (!sqlite3_compileoption_used("OMIT_JSON")) manyRowsSql_ = values + "IN (SELECT value FROM json_each(?))";
    }
    load();
}

RecordsetState::~RecordsetState() {
    for (Row& row : rows)
        if (!row.values.empty()) giveBuffer(std::move(row.values));
    for (std::vector<Value>& values : spare_) giveBuffer(std::move(values));
}

void RecordsetState::giveBuffer(std::vector<Value>&& values) const noexcept {
    // Keeping a buffer saves an allocation later and is never needed: one the
    // list has no room for, even for want of memory, is freed (this runs in
    // the destructor).
    try {
        if (connection->rowBuffers.size() < kRowsKept) connection->rowBuffers.push_back(std::move(values));
    } catch (const std::bad_alloc&) {
    }
}

Statement& RecordsetState::prepared(const std::string& sql) const {
    auto& statement = statements_[sql];
    if (!statement) statement = std::make_unique<Statement>(*connection, sql);
    statement->reset();
    return *statement;
}

const std::vector<Value>& RecordsetState::valuesOf(size_t rowIndex) const {
    const Row& row = rows[rowIndex];
    if (!updatable) return row.values;
    // The current row keeps the copy an Update is held against while only
    // other programs wrote: their change is found then (3197), not read over;
    // a walk holding a read moment reads it as the moment has it. Asked
    // first, as every field of the row asks it: it needs no look at the file.
    const bool current = pos == Pos::At && rowIndex == index;
    if (current && row.readAt != kNeverRead && !connection->inReadMoment() &&
        !Connection::ownWritesBetween(row.readAt, connection->ownWrites()))
        return row.values;
    // Nothing was written since the copy was read: it is the row as it stands.
    const uint64_t version = connection->version();
    if (row.readAt == version) return row.values;
    readRows(rowIndex, readAhead_.rowsFrom(rowIndex, version), version);
    if (row.readAt != version) throw errors::recordDeleted();  // deleted since the set was built
    return row.values;
}

void RecordsetState::readRows(size_t first, size_t count, uint64_t version) const {
    batch_.clear();
    const size_t end = std::min(rows.size(), first + (manyRowsSql_.empty() ? 1 : count));
    for (size_t i = first; i < end; ++i)
        if (i == first || rows[i].readAt != version) batch_.emplace_back(rows[i].rowid, i);
    keepRoomFor(batch_.size(), count > 1);
    fetchBatch(rows, fields, version, kept_);
}

void RecordsetState::fetchBatch(std::vector<Row>& target, const std::vector<FieldInfo>& fieldList, uint64_t version,
                                std::deque<uint64_t>& kept) const {
    const auto takeRow = [&](const Statement& fetch, size_t at) {
        Row& row = target[at];
        if (row.readAt == kNeverRead) kept.push_back(row.serial);
        take(fetch, 1, row, version, fieldList);
    };
    if (batch_.size() == 1) {
        Statement& fetch = prepared(oneRowSql_);
        fetch.bind(1, Value(batch_.front().first));
        if (fetch.step()) takeRow(fetch, batch_.front().second);
        fetch.reset();
        return;
    }
    // The rows come in the order of their ids, each found by its id as the
    // table holds it now; a row deleted meanwhile does not come.
    std::sort(batch_.begin(), batch_.end());
    const int64_t lowest = batch_.front().first, highest = batch_.back().first;
    // Rows whose ids lie close together (a set in the table's order, as an
    // export's) are read in one pass over the stretch of the table that
    // holds them, the few rows between them passed over, rather than each
    // sought from the table's root.
    const bool closeTogether =
        static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest) < 2 * static_cast<uint64_t>(batch_.size());
    Statement& fetch = prepared(closeTogether ? rangeOfRowsSql_ : manyRowsSql_);
    if (closeTogether) {
        fetch.bind(1, Value(lowest));
        fetch.bind(2, Value(highest));
    } else {
        std::string ids = "[";
        for (const auto& [id, index] : batch_) ids += std::to_string(id) + ',';
        ids.back() = ']';
        fetch.bind(1, Value(std::move(ids)));
    }
    while (fetch.step()) {
        const auto [from, to] = std::equal_range(batch_.begin(), batch_.end(), std::pair{fetch.columnInt64(0), size_t{0}},
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto it = from; it != to; ++it) takeRow(fetch, it->second);
    }
    fetch.reset();
}

void RecordsetState::take(const Statement& fetch, int from, Row& row, uint64_t version,
                          const std::vector<FieldInfo>& fieldList) const {
    // The buffer of a copy this set gave up, else one a closed set gave up.
    std::vector<std::vector<Value>>& buffers = spare_.empty() ? connection->rowBuffers : spare_;
    if (row.values.empty() && !buffers.empty()) {
        row.values.swap(buffers.back());
        buffers.pop_back();
    }
    row.values.resize(fieldList.size());
    for (size_t i = 0; i < fieldList.size(); ++i)
        fetch.readColumn(from + static_cast<int>(i), fieldList[i].type, row.values[i]);
    row.readAt = version;
}

void RecordsetState::keepRoomFor(size_t count, bool walkGoesOn) const {
    const size_t over = kept_.size() + count > kRowsKept ? kept_.size() + count - kRowsKept : 0;
    // A walk going on gives up the copies read just before its last rows:
    // their buffers are still in the processor's cache, where those of the
    // copies read longest ago (the set's first rows, which a grid goes back
    // to) are not, and filling cold buffers row after row costs a walk more
    // than reading its rows. Its last rows stay: a grid reads the rows it
    // shows as a walk, and again at every repaint. Those copies are moved to
    // the front, where the copies read longest ago wait to be given up.
    if (walkGoesOn && over > 0 && kept_.size() >= kRowsLastWalked + over) {
        const auto last = kept_.end() - static_cast<std::ptrdiff_t>(kRowsLastWalked);
        std::rotate(kept_.begin(), last - static_cast<std::ptrdiff_t>(over), last);
    }
    std::optional<uint64_t> current;  // an Update holds the table against its copy
    while (!kept_.empty() && kept_.size() + (current ? 1 : 0) + count > kRowsKept) {
        const uint64_t serial = kept_.front();
        kept_.pop_front();
        const size_t at = rowIndexOf(serial);
        if (at == rows.size()) continue;  // deleted
        if (pos == Pos::At && at == index) current = serial;
        else giveUp(rows[at]);
    }
    if (current) kept_.push_back(*current);
}

void RecordsetState::giveUp(Row& row) const {
    if (!row.values.empty()) spare_.push_back(std::move(row.values));
    row.values.clear();
    row.readAt = kNeverRead;
}

void RecordsetState::forgetReadRows() {
    for (const uint64_t serial : kept_) {
        const size_t at = rowIndexOf(serial);
        if (at != rows.size()) giveUp(rows[at]);
    }
    kept_.clear();
    readAhead_ = ReadAhead();
}

size_t RecordsetState::rowCopiesHeld() const {
    const auto held = [](const std::vector<Value>& values) { return !values.empty(); };
    return static_cast<size_t>(
        std::count_if(rows.begin(), rows.end(), [&](const Row& row) { return held(row.values); }) +
        std::count_if(spare_.begin(), spare_.end(), held));
}

const RecordsetState& stateOf(const Recordset& recordset) { return *recordset.s_; }

bool RecordsetState::changedElsewhere(size_t rowIndex) const {
    const Row& row = rows[rowIndex];
    // A copy this connection's own writes have overtaken (or never read) has
    // nothing to hold the table against.
    if (Connection::ownWritesBetween(row.readAt, connection->version())) return false;
    Statement& fetch = prepared(oneRowSql_);
    fetch.bind(1, Value(row.rowid));
    if (!fetch.step()) throw errors::recordDeleted();
    bool changed = false;
    for (size_t i = 0; i < fields.size() && !changed; ++i)
        changed = !(fetch.column(static_cast<int>(i) + 1, fields[i].type) == row.values[i]);
    fetch.reset();
    return changed;
}

const RecordsetState::Row& RecordsetState::currentRow() const {
    if (pos == Pos::Deleted) throw errors::recordDeleted();
    if (pos != Pos::At) throw errors::noCurrentRecord();
    return rows[index];
}

void RecordsetState::endEdit() {
    mode = EditMode::None;
    pending.clear();
}

void RecordsetState::arrive(Pos p, size_t i) {
    endEdit();
    pos = p;
    index = i;
}

size_t RecordsetState::rowIndexOf(uint64_t serial) const {
    // A set no row was deleted from holds each row at its serial: found
    // without a search over the whole set (a walk gives up thousands of
    // copies, each found by its serial).
    if (serial < rows.size() && rows[serial].serial == serial) return static_cast<size_t>(serial);
    const auto it = std::lower_bound(rows.begin(), rows.end(), serial,
                                     [](const Row& r, uint64_t s) { return r.serial < s; });
    return (it != rows.end() && it->serial == serial) ? static_cast<size_t>(it - rows.begin()) : rows.size();
}

}  // namespace detail

using Pos = detail::RecordsetState::Pos;

Recordset::Recordset(std::unique_ptr<detail::RecordsetState> state) : s_(std::move(state)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

bool Recordset::eof() const { return s_->rows.empty() || s_->pos == Pos::AfterLast; }
bool Recordset::bof() const { return s_->rows.empty() || s_->pos == Pos::BeforeFirst; }
int64_t Recordset::recordCount() const { return static_cast<int64_t>(s_->rows.size()); }
int64_t Recordset::absolutePosition() const {
    if (s_->mode == EditMode::Add || s_->pos != Pos::At) return -1;
    return static_cast<int64_t>(s_->index);
}
EditMode Recordset::editMode() const { return s_->mode; }
bool Recordset::updatable() const { return s_->updatable; }

void Recordset::moveFirst() {
    if (s_->rows.empty()) throw errors::noCurrentRecord();
    s_->arrive(Pos::At, 0);
}

void Recordset::moveLast() {
    if (s_->rows.empty()) throw errors::noCurrentRecord();
    s_->arrive(Pos::At, s_->rows.size() - 1);
}

void Recordset::moveNext() {
    // From a deleted row a move always succeeds, also when it was the last one.
    if (s_->pos != Pos::Deleted && eof()) throw errors::noCurrentRecord();
    // After a delete the following row has moved up into the deleted one's place.
    const size_t next = s_->pos == Pos::BeforeFirst ? 0 : s_->pos == Pos::Deleted ? s_->index : s_->index + 1;
    if (next < s_->rows.size()) s_->arrive(Pos::At, next);
    else s_->arrive(Pos::AfterLast, 0);
}

void Recordset::movePrevious() {
    if (s_->pos != Pos::Deleted && bof()) throw errors::noCurrentRecord();
    const size_t count = s_->rows.size();
    const size_t here = s_->pos == Pos::AfterLast ? count : std::min(s_->index, count);
    if (here > 0) s_->arrive(Pos::At, here - 1);
    else s_->arrive(Pos::BeforeFirst, 0);
}

void Recordset::addNew() {
    if (!s_->updatable) throw errors::readOnly();
    s_->mode = EditMode::Add;
    s_->pending.assign(s_->fields.size(), std::nullopt);
}

void Recordset::edit() {
    if (!s_->updatable) throw errors::readOnly();
    s_->endEdit();
    s_->currentRow();
    s_->valuesOf(s_->index);  // the row must still exist
    s_->mode = EditMode::Edit;
    s_->pending.assign(s_->fields.size(), std::nullopt);
}

void Recordset::update() {
    detail::RecordsetState& s = *s_;
    if (s.mode == EditMode::None) throw errors::updateWithoutEdit();
    std::string columns;
    std::vector<Value> values;
    for (size_t i = 0; i < s.fields.size(); ++i) {
        if (!s.pending[i]) continue;
        if (!columns.empty()) columns += ", ";
        columns += quoteIdentifier(s.baseColumns[i]) + (s.mode == EditMode::Edit ? " = ?" : "");
        values.push_back(*s.pending[i]);
    }
    const std::string table = quoteIdentifier(*s.translation.baseTable);
    if (s.mode == EditMode::Add) {
        std::string sql = "INSERT INTO " + table;
        if (values.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            sql += " (" + columns + ") VALUES (?";
            for (size_t i = 1; i < values.size(); ++i) sql += ", ?";
            sql += ")";
        }
        detail::Statement& insert = s.prepared(sql);
        for (size_t i = 0; i < values.size(); ++i) insert.bind(static_cast<int>(i) + 1, values[i]);
        insert.step();
        // The new row joins the end of the set; the row that was current stays so.
        s.rows.push_back({s.nextSerial++, sqlite3_last_insert_rowid(s.connection->handle()), {},
                          detail::RecordsetState::kNeverRead});
        s.lastModified = s.rows.back().serial;
    } else {
        const auto& row = s.currentRow();
        if (!values.empty()) {
            // Optimistic locking: a row another connection changed since this
            // set read it is not overwritten with what was read before.
            if (s.changedElsewhere(s.index)) throw errors::changedByAnotherUser();
            detail::Statement& change = s.prepared("UPDATE " + table + " SET " + columns + " WHERE rowid = ?");
            for (size_t i = 0; i < values.size(); ++i) change.bind(static_cast<int>(i) + 1, values[i]);
            change.bind(static_cast<int>(values.size()) + 1, Value(row.rowid));
            change.step();
            if (sqlite3_changes(s.connection->handle()) == 0) throw errors::recordDeleted();
        }
        s.lastModified = row.serial;
    }
    s.endEdit();
}

void Recordset::cancelUpdate() {
    if (s_->mode == EditMode::None) throw errors::updateWithoutEdit();
    s_->endEdit();
}

void Recordset::deleteRecord() {
    detail::RecordsetState& s = *s_;
    if (!s.updatable) throw errors::readOnly();
    if (s.mode == EditMode::Add) throw errors::noCurrentRecord();
    const auto& row = s.currentRow();
    detail::Statement& remove = s.prepared("DELETE FROM " + quoteIdentifier(*s.translation.baseTable) + " WHERE rowid = ?");
    remove.bind(1, Value(row.rowid));
    remove.step();
    const bool wasThere = sqlite3_changes(s.connection->handle()) > 0;
    const size_t at = s.index;
    s.rows.erase(s.rows.begin() + static_cast<std::ptrdiff_t>(at));
    s.arrive(Pos::Deleted, at);
    if (!wasThere) throw errors::recordDeleted();
}

Bookmark Recordset::bookmark() const { return {s_->setId, s_->currentRow().serial}; }

void Recordset::setBookmark(const Bookmark& bookmark) {
    if (bookmark.set != s_->setId) throw errors::notValidBookmark();
    const size_t at = s_->rowIndexOf(bookmark.row);
    if (at == s_->rows.size()) throw errors::recordDeleted();
    s_->arrive(Pos::At, at);
}

Bookmark Recordset::lastModified() const {
    if (!s_->lastModified) throw errors::noCurrentRecord();
    return {s_->setId, *s_->lastModified};
}

std::optional<Bookmark> Recordset::findFirst(std::string_view name, int64_t value) const {
    const size_t field = fieldIndex(name);
    const detail::RecordsetState& s = *s_;
    // A counter column can only be the table's INTEGER PRIMARY KEY: the rowid.
    const bool byRowid = s.updatable && s.fields[field].counter;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        if (byRowid) {
            if (s.rows[i].rowid != value) continue;
        } else {
            const Value& held = s.valuesOf(i)[field];
            if (held.isNull() || held.asLong() != value) continue;
        }
        return Bookmark{s.setId, s.rows[i].serial};
    }
    return std::nullopt;
}

void Recordset::requery() { s_->load(); }

bool Recordset::requeryMovingRow(int64_t rowid, std::optional<int64_t> beforeRowid, uint64_t changedFrom,
                                 bool onMovedRow) {
    detail::RecordsetState& s = *s_;
    if (!s.updatable || s.loadedAt != changedFrom) return false;
    using Row = detail::RecordsetState::Row;
    // Sought from the end: a row just added stands last, and a save's row
    // mostly moves near the end, so a large set is not passed over in full.
    const auto rowIs = [](int64_t id) { return [id](const Row& r) { return r.rowid == id; }; };
    const auto movingAt = std::find_if(s.rows.rbegin(), s.rows.rend(), rowIs(rowid));
    if (movingAt == s.rows.rend()) return false;
    const auto moving = std::prev(movingAt.base());
    auto place = s.rows.end();
    if (beforeRowid) {
        const auto placeAt = std::find_if(s.rows.rbegin(), s.rows.rend(), rowIs(*beforeRowid));
        if (*beforeRowid == rowid || placeAt == s.rows.rend()) return false;
        place = std::prev(placeAt.base());
    }
    // Only the rows between the old place and the new one change places: the
    // row is rotated into place among them, and they keep the serials that
    // stretch held, in their new order (every serial stays unique and the
    // set's rows stay in serial order).
    const auto [first, last] = moving < place ? std::pair{moving, place} : std::pair{place, std::next(moving)};
    // Where the row stands once rotated: last of a stretch it moved down,
    // first of one it moved up.
    const auto movedTo = static_cast<size_t>((moving < place ? std::prev(place) : place) - s.rows.begin());
    // Given up while the rows still stand by their serials: the new set's
    // rows are read afresh when visited.
    s.forgetReadRows();
    std::vector<uint64_t> serials;
    for (auto r = first; r != last; ++r) serials.push_back(r->serial);
    if (moving < place)
        std::rotate(moving, std::next(moving), place);
    else
        std::rotate(place, moving, std::next(moving));
    for (auto r = first; r != last; ++r) r->serial = serials[static_cast<size_t>(r - first)];
    // A new set, as load() makes one: the old set's bookmarks are no longer valid.
    s.setId = detail::newSetId();
    s.loadedAt = s.connection->version();
    s.endEdit();
    s.lastModified.reset();
    s.pos = s.rows.empty() ? Pos::AfterLast : Pos::At;
    s.index = onMovedRow ? movedTo : 0;
    return true;
}

size_t Recordset::fieldCount() const { return s_->fields.size(); }

const FieldInfo& Recordset::fieldInfo(size_t index) const {
    if (index >= s_->fields.size()) throw errors::itemNotFound();
    return s_->fields[index];
}

size_t Recordset::fieldIndex(std::string_view name) const {
    const detail::RecordsetState& s = *s_;
    // The first field of that name: the likely one is taken only when no
    // other has its name; mostly it is asked for as the field spells it.
    size_t found = s.nextField;
    const auto likely = [&] {
        if (found >= s.fields.size() || !s.soleName[found]) return false;
        const std::string& spelled = s.fields[found].name;
        return spelled == name || vb::equalIgnoringCase(spelled, name);
    };
    if (!likely()) {
        for (found = 0; found < s.fields.size() && !vb::equalIgnoringCase(s.fields[found].name, name); ++found) {
        }
        if (found == s.fields.size()) throw errors::itemNotFound();
    }
    s.nextField = found + 1;
    return found;
}

const Value& Recordset::field(std::string_view name) const { return field(fieldIndex(name)); }

const Value& Recordset::field(size_t index) const {
    static const Value kNull;
    const detail::RecordsetState& s = *s_;
    if (index >= s.fields.size()) throw errors::itemNotFound();
    if (s.mode != EditMode::None && s.pending[index]) return *s.pending[index];
    if (s.mode == EditMode::Add) return kNull;
    s.currentRow();
    return s.valuesOf(s.index)[index];
}

void Recordset::setField(std::string_view name, const Value& value) { setField(fieldIndex(name), value); }

void Recordset::setField(size_t index, const Value& value) {
    detail::RecordsetState& s = *s_;
    if (index >= s.fields.size()) throw errors::itemNotFound();
    if (s.mode == EditMode::None) throw errors::updateWithoutEdit();
    const FieldInfo& info = s.fields[index];
    if (!info.updatable) throw errors::fieldNotUpdatable();
    s.pending[index] = info.type ? convertForField(value, *info.type) : value;
}

const std::vector<Value>& Recordset::rowAt(int64_t position) const {
    if (position < 0 || position >= recordCount()) throw errors::noCurrentRecord();
    return s_->valuesOf(static_cast<size_t>(position));
}

}  // namespace jet
