#pragma once
// The inside of a Recordset: its keyset, position and edit buffer.
// Internal to platform/jet.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/jet/jet_sql.h"
#include "platform/jet/recordset.h"
#include "platform/jet/recordset_read_ahead.h"
#include "platform/jet/sqlite_statement.h"

namespace jet::detail {

// What a set's query gives: its fields, and per field the base table's
// column it reads (empty for an expression).
struct SetDescription {
    std::vector<FieldInfo> fields;
    std::vector<std::string> baseColumns;
    // Per field: no other field has its name (letter case ignored).
    std::vector<bool> soleName;
    // The engine sorts the rows (a set of table rows): its ids are best read
    // alone, the sort carrying ids only, and its rows' values by id.
    bool sorts = false;
    // The text's last opening gave more rows than a set keeps copies of: the
    // next one reads its ids alone first too.
    mutable bool openedLarge = false;
};

// A number no set has had before: bookmarks carry it.
uint64_t newSetId();

struct RecordsetState {
    RecordsetState(std::shared_ptr<Connection> connection, Translation translation, std::vector<Value> params,
                   RecordsetType type = RecordsetType::Dynaset);
    ~RecordsetState();  // gives its copies' buffers to the connection (Connection::rowBuffers)
    RecordsetState(const RecordsetState&) = delete;
    RecordsetState& operator=(const RecordsetState&) = delete;

    static constexpr uint64_t kNeverRead = ~uint64_t{0};
    struct Row {
        uint64_t serial;            // the bookmark; rows are kept in serial order
        int64_t rowid;              // the table row (updatable sets)
        std::vector<Value> values;  // as last read
        uint64_t readAt;            // the connection's version when read
    };
    enum class Pos { BeforeFirst, At, AfterLast, Deleted };

    std::shared_ptr<Connection> connection;
    Translation translation;
    std::vector<Value> params;
    RecordsetType type;
    std::vector<FieldInfo> fields;
    std::vector<std::string> baseColumns;  // per field; empty for an expression
    std::vector<bool> soleName;            // per field, as SetDescription
    bool updatable = false;
    // Where the search for a field's name starts: fields are mostly asked
    // for in the same order row after row, so the one after the field found
    // last is the likely one.
    mutable size_t nextField = 0;

    // Mutable: reading a field brings the copy of its row up to date.
    mutable std::vector<Row> rows;
    uint64_t setId = 0;
    uint64_t loadedAt = 0;  // the connection's version when the set's rows were last read
    uint64_t nextSerial = 0;
    Pos pos = Pos::AfterLast;
    size_t index = 0;  // At: the row; Deleted: where the deleted row stood

    EditMode mode = EditMode::None;
    std::vector<std::optional<Value>> pending;
    std::optional<uint64_t> lastModified;

    void load();  // runs the query: keyset, fields, first row
    // The row's values as the table holds them now; 3167 when it is gone.
    // Rows after it may be read with it (ReadAhead): a walk reads its rows
    // in a few statements, not one per row.
    const std::vector<Value>& valuesOf(size_t rowIndex) const;
    const Row& currentRow() const;  // 3021 / 3167 without one
    // Whether the table's row differs from the copy this set holds, read at
    // this connection's current version: written through another connection
    // since it was read. 3167 when it is gone.
    bool changedElsewhere(size_t rowIndex) const;
    void arrive(Pos p, size_t i);   // moves, dropping an unfinished edit
    void endEdit();
    size_t rowIndexOf(uint64_t serial) const;  // rows.size() when gone
    Statement& prepared(const std::string& sql) const;
    // The copies of rows read when visited are given up, as a new set's rows
    // are read afresh when visited.
    void forgetReadRows();

    // Rows read when visited keep their copies up to this many; beyond it
    // copies (never the current row's, which an Update holds the table
    // against) are given up, to be read again if visited again, and their
    // buffers serve the next rows read (keepRoomFor says which): a walk over
    // a large set holds a few thousand rows, not all of them.
    static constexpr size_t kRowsKept = 4096;
    // The copies a walk going on keeps of the rows it read last.
    static constexpr size_t kRowsLastWalked = ReadAhead::kMostRows;
    // The copies of rows this set holds: those it keeps and those given up
    // whose buffers wait for the next rows read.
    size_t rowCopiesHeld() const;

private:
    // What an opening reads, built aside: the set's rows in its order, the
    // serials of those read with their values, the version they were read at.
    struct Opening {
        std::vector<Row> rows;
        std::deque<uint64_t> kept;
        std::optional<uint64_t> version;
    };
    // Steps the set's query (the table's row id in its column 0 when `first`
    // is 1) until it has given `most` rows in all, the first `withValues` of
    // them read with their values; whether it ran out of rows first.
    bool readQuery(Statement& query, int first, size_t withValues, size_t most,
                   const std::vector<FieldInfo>& fieldList, Opening& opening) const;
    // Reads the set's ids alone (its text with the table's row id for its
    // column list) into opening.rows. The rows read before come first in the
    // same order; where they do not, their copies are given up.
    void readIds(Opening& opening) const;
    // Reads by id the values of the set's first rows, as many as it keeps,
    // of those that hold none.
    void readFirstRowsById(Opening& opening, const std::vector<FieldInfo>& fieldList) const;
    // Reads the rows from `first` on that are not current at `version`, up
    // to `count` of them (and `first` itself), in one statement.
    void readRows(size_t first, size_t count, uint64_t version) const;
    // Reads the rows batch_ lists (id, index into `target`) in one statement,
    // each taken into its place at `version`; the serial of each row that
    // held no copy goes to `kept`. A row deleted meanwhile is not read.
    void fetchBatch(std::vector<Row>& target, const std::vector<FieldInfo>& fieldList, uint64_t version,
                    std::deque<uint64_t>& kept) const;
    // Takes the values of the row the statement stands on from its column `from` on.
    void take(const Statement& fetch, int from, Row& row, uint64_t version,
              const std::vector<FieldInfo>& fieldList) const;
    void keepRoomFor(size_t count, bool walkGoesOn) const;
    // Gives up the row's copy: its buffer serves the next rows read.
    void giveUp(Row& row) const;
    // Gives a buffer of a copy to the connection's, while it holds fewer than a set keeps.
    void giveBuffer(std::vector<Value>&& values) const noexcept;

    mutable std::map<std::string, std::unique_ptr<Statement>> statements_;
    // The texts that read the set's values of one table row, of the rows
    // whose ids a JSON array lists (empty when the engine has no JSON
    // functions: every row is read alone then), and of a stretch of ids.
    std::string oneRowSql_;
    std::string manyRowsSql_;
    std::string rangeOfRowsSql_;  // the rows whose ids lie between two ids
    mutable ReadAhead readAhead_;
    mutable std::deque<uint64_t> kept_;                  // serials of the rows read when visited, oldest first
    mutable std::vector<std::vector<Value>> spare_;      // the buffers of copies given up
    mutable std::vector<std::pair<int64_t, size_t>> batch_;  // the rows being read: id, index
};

}  // namespace jet::detail
