// How a set reads its rows when it opens or is re-queried: its description,
// its keyset (the ids of its table rows, in its order) and the values of its
// first rows, all of one moment of the book.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/jet/recordset_state.h"
#include "platform/vb/text_compare.h"

namespace jet::detail {

namespace {

bool isCounter(sqlite3* db, const std::string& table, const std::string& column) {
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    const int rc = sqlite3_table_column_metadata(db, nullptr, table.c_str(), column.c_str(), nullptr, nullptr,
                                                 &notNull, &primaryKey, &autoIncrement);
    return rc == SQLITE_OK && autoIncrement != 0;
}

// Whether the engine sorts the rows the statement gives: its program opens a
// sorter, which carries every value of every row of the set through the sort.
bool sortsItsRows(Connection& connection, const std::string& sql) {
    Statement explain(connection, "EXPLAIN " + sql);
    constexpr int kOpcodeColumn = 1;
    while (explain.step())
        if (explain.column(kOpcodeColumn, FieldType::Text).asText() == "SorterOpen") return true;
    return false;
}

// What the query gives: its fields, from its column `first` on, and per field
// the base table's column it reads.
std::shared_ptr<SetDescription> describe(Connection& connection, const Statement& query, int first,
                                         const std::optional<std::string>& baseTable) {
    auto made = std::make_shared<SetDescription>();
    for (int column = first; column < query.columnCount(); ++column) {
        std::string base;
        if (baseTable && vb::equalIgnoringCase(query.originTable(column), *baseTable)) base = query.originColumn(column);
        const bool counter = !base.empty() && isCounter(connection.handle(), query.originTable(column), base);
        made->fields.push_back({query.columnName(column), query.declaredType(column), !base.empty() && !counter, counter});
        made->baseColumns.push_back(std::move(base));
    }
    for (const FieldInfo& field : made->fields)
        made->soleName.push_back(std::count_if(made->fields.begin(), made->fields.end(), [&](const FieldInfo& f) {
                                     return vb::equalIgnoringCase(f.name, field.name);
                                 }) == 1);
    return made;
}

// Whether a set of table rows can hold only its rows' ids and read a row's
// values when it is visited: not when its select list holds an expression
// (one that fails must fail the opening, not a later read) or parameters of
// its own (the reads by id would bind them to the wrong places).
bool readsValuesWhenVisited(const Translation& translation, const std::vector<std::string>& baseColumns) {
    const bool plainColumns =
        std::none_of(baseColumns.begin(), baseColumns.end(), [](const std::string& base) { return base.empty(); });
    return plainColumns && translation.selectList.find('?') == std::string::npos;
}

// Whether a set's ids can be read alone, by the set's own text with the
// table's row id for its column list: every field goes by its column's
// name, so that no name the text orders or filters by means another
// column in the one text than in the other.
bool idsReadAlike(const std::vector<FieldInfo>& fields, const std::vector<std::string>& baseColumns) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (!vb::equalIgnoringCase(fields[i].name, baseColumns[i])) return false;
    return true;
}

// Run before statements that must read one moment of the book, outside a
// transaction (which is that moment already): while it stands on its first
// row, the engine's read transaction, and so its moment, holds.
constexpr const char* kMomentHolderSql = "SELECT 1 FROM sqlite_master";

}  // namespace

void RecordsetState::load() {
    const bool readsTableRows = translation.baseTable.has_value() && type == RecordsetType::Dynaset;
    // An updatable set also reads each row's id, to read the row anew and write it.
    const std::string sql = readsTableRows ? "SELECT rowid, " + translation.selectList + " " + translation.fromClause
                                           : translation.sql;
    Statement query(*connection, sql);
    query.bindParameters(translation.params, params);
    const int first = readsTableRows ? 1 : 0;

    // The same text of the same set under the same schema is described alike.
    const std::string descriptionKey =
        (readsTableRows ? "table " + *translation.baseTable : std::string("rows")) + '\n' + sql;
    std::shared_ptr<const SetDescription> described = connection->description(descriptionKey, query.schema());
    if (!described) {
        std::shared_ptr<SetDescription> made =
            describe(*connection, query, first, readsTableRows ? translation.baseTable : std::nullopt);
        made->sorts = readsTableRows && sortsItsRows(*connection, sql);
        connection->keepDescription(descriptionKey, query.schema(), made);
        described = std::move(made);
    }

    // Built aside and taken over only when every read has run, so an opening
    // that fails part-way leaves the set as it was.
    Opening opening;
    const std::vector<FieldInfo>& newFields = described->fields;
    // A set of table rows keeps the values of its first rows, as many as it
    // keeps copies of, and holds only the ids of the rows after them, whose
    // values are read when they are visited: a large set holds no more copies
    // than a walk over it does.
    const bool valuesWhenVisited = readsTableRows && readsValuesWhenVisited(translation, described->baseColumns);
    if (!valuesWhenVisited) {
        readQuery(query, first, SIZE_MAX, SIZE_MAX, newFields, opening);
    } else if (manyRowsSql_.empty() || !idsReadAlike(newFields, described->baseColumns)) {
        readQuery(query, first, kRowsKept, SIZE_MAX, newFields, opening);
    } else if (described->sorts || described->openedLarge) {
        // Its ids are read alone, then its first rows by id: the query runs
        // without carrying every value of every row (a sort of the rows
        // would, and any query reads the values of rows whose values are
        // not kept), and no row is read twice.
        std::optional<Statement> holder;
        if (sqlite3_get_autocommit(connection->handle())) {
            holder.emplace(*connection, kMomentHolderSql);
            holder->step();
        }
        readIds(opening);
        readFirstRowsById(opening, newFields);
    } else if (!readQuery(query, first, kRowsKept, kRowsKept + 1, newFields, opening)) {
        // A set of a few thousand rows is read whole in one pass (reading
        // its ids alone first would read its rows twice). A larger one's ids
        // are read alone, while the query still stands on its row (holding
        // the moment): its values, which the query reads whether asked for
        // or not, are not read for rows that are not kept.
        readIds(opening);
        readFirstRowsById(opening, newFields);
    }
    // The next opening of the text reads its ids first when this one was large.
    if (valuesWhenVisited) described->openedLarge = opening.rows.size() > kRowsKept;

    updatable = readsTableRows;
    fields = described->fields;
    baseColumns = described->baseColumns;
    soleName = described->soleName;
    nextField = 0;
    forgetReadRows();
    rows = std::move(opening.rows);
    kept_ = std::move(opening.kept);
    if (!kept_.empty()) readAhead_.readBefore(kept_.size(), *opening.version);
    // The old set's copies serve the rows read next, as many as the new set
    // may still keep; the others serve the connection's next sets.
    while (spare_.size() > kRowsKept - kept_.size()) {
        giveBuffer(std::move(spare_.back()));
        spare_.pop_back();
    }
    setId = newSetId();
    nextSerial = rows.size();
    loadedAt = connection->version();
    endEdit();
    lastModified.reset();
    pos = rows.empty() ? Pos::AfterLast : Pos::At;
    index = 0;
}

bool RecordsetState::readQuery(Statement& query, int first, size_t withValues, size_t most,
                               const std::vector<FieldInfo>& fieldList, Opening& opening) const {
    const bool readsTableRows = first == 1;
    while (opening.rows.size() < most) {
        if (!query.step()) return true;
        // The version the rows are read at: taken once the query reads, as its
        // read finds what other programs committed before it (version()).
        if (!opening.version) opening.version = connection->version();
        Row row{opening.rows.size(), readsTableRows ? query.columnInt64(0) : 0, {}, kNeverRead};
        if (opening.rows.size() < withValues) {
            if (withValues == kRowsKept) opening.kept.push_back(row.serial);
            take(query, first, row, *opening.version, fieldList);
        }
        opening.rows.push_back(std::move(row));
    }
    return false;
}

void RecordsetState::readIds(Opening& opening) const {
    Statement ids(*connection, "SELECT rowid " + translation.fromClause);
    ids.bindParameters(translation.params, params);
    size_t at = 0;
    bool sameRows = true;
    for (; ids.step(); ++at) {
        if (!opening.version) opening.version = connection->version();
        const int64_t rowid = ids.columnInt64(0);
        if (at == opening.rows.size()) {
            opening.rows.push_back({at, rowid, {}, kNeverRead});
            continue;
        }
        sameRows = sameRows && opening.rows[at].rowid == rowid;
        opening.rows[at].rowid = rowid;
    }
    if (at < opening.rows.size()) {
        sameRows = false;
        opening.rows.resize(at);
    }
    if (sameRows) return;
    // The rows read with their values came in another order (rows the text
    // orders alike): their copies are given up, to be read by id.
    for (Row& row : opening.rows) giveUp(row);
    opening.kept.clear();
}

void RecordsetState::readFirstRowsById(Opening& opening, const std::vector<FieldInfo>& fieldList) const {
    const size_t end = std::min(opening.rows.size(), kRowsKept);
    for (size_t from = 0; from < end; from += ReadAhead::kMostRows) {
        batch_.clear();
        for (size_t i = from; i < std::min(end, from + ReadAhead::kMostRows); ++i)
            if (opening.rows[i].readAt == kNeverRead) batch_.emplace_back(opening.rows[i].rowid, i);
        if (!batch_.empty()) fetchBatch(opening.rows, fieldList, *opening.version, opening.kept);
    }
}

}  // namespace jet::detail
