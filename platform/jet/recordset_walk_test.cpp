// A walk over a dynaset larger than the rows it reads at once and the rows
// it keeps: every row comes as the table holds it, in the set's order, with
// whatever this program wrote meanwhile; the current row keeps the copy an
// Update is checked against; a failed read is a disk error, never a row
// missing from the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/jet/database.h"
#include "platform/jet/recordset.h"
#include "platform/jet/recordset_state.h"
#include "platform/jet/test_support.h"
#include "platform/jet/testing/another_connection.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/own_connection.h"

namespace jet {
namespace {

using testing::errorNumber;
using testing::TestFolder;

// The set holds two rows in three, more than a set keeps copies of, so a
// walk gives copies up and reads rows again; its order is not the rows' ids.
constexpr int kRows = 3 * static_cast<int>(detail::RecordsetState::kRowsKept) / 2 + 1500;
constexpr const char* kSet = "select * from items where kind > 0 order by sortkey";

int sortKeyOf(int i) { return (i * 7919) % kRows; }
std::string labelOf(int i) { return "item " + std::to_string(i); }

class RecordsetWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database db = Database::create(folder / "book.mdb", "");
        db.execute(
            "CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, sortkey LONG, kind LONG, label TEXT, "
            "amount CURRENCY)");
        // The set's ids are read off this index alone: the walk reads the table's pages.
        db.execute("CREATE INDEX items_kind ON items (kind, sortkey)");
        Transaction fill(db);
        Command insert = db.prepare("INSERT INTO items (sortkey, kind, label, amount) VALUES (?, ?, ?, ?)");
        for (int i = 0; i < kRows; ++i) {
            insert.execute({sortKeyOf(i), i % 3, labelOf(i), i});
            if (i % 3 != 0) expected.push_back(i);
        }
        fill.commit();
        std::sort(expected.begin(), expected.end(), [](int a, int b) { return sortKeyOf(a) < sortKeyOf(b); });
    }
    Database open() const { return Database::open(folder / "book.mdb"); }

    // Closed at the end of SetUp: each test opens the book afresh.
    TestFolder folder;
    std::vector<int> expected;  // the set's rows (their i) in its order
};

TEST_F(RecordsetWalkTest, AWalkReadsEveryRowAsTheTableHoldsItForwardBackwardAndByPlace) {
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    ASSERT_EQ(rs.recordCount(), static_cast<int64_t>(expected.size()));
    size_t at = 0;
    for (; !rs.eof(); rs.moveNext(), ++at) {
        ASSERT_LT(at, expected.size());
        ASSERT_EQ(rs.field("label").asText(), labelOf(expected[at])) << at;
        ASSERT_EQ(rs.field("amount").asCurrency(), vb::Currency::fromWhole(expected[at])) << at;
    }
    EXPECT_EQ(at, expected.size());
    // Back over the rows whose copies were given up on the way.
    for (rs.moveLast(); !rs.bof(); rs.movePrevious())
        ASSERT_EQ(rs.field("label").asText(), labelOf(expected[--at])) << at;
    for (size_t place = 0; place < expected.size(); place += 7)
        ASSERT_EQ(rs.rowAt(static_cast<int64_t>(place))[3].asText(), labelOf(expected[place])) << place;
}

// However a set over more rows than it keeps is walked (forward, backward,
// by place, again after a requery), it holds at most the copies of rows it
// keeps at any time: a large set costs its ids and a few thousand rows, not
// a copy of every row it passed.
TEST_F(RecordsetWalkTest, AWalkHoldsNoMoreRowCopiesThanTheSetKeeps) {
    constexpr size_t kKept = detail::RecordsetState::kRowsKept;
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    ASSERT_GT(static_cast<size_t>(rs.recordCount()), kKept + kKept / 8);
    const auto held = [&] { return detail::stateOf(rs).rowCopiesHeld(); };
    EXPECT_EQ(held(), kKept) << "the opening reads the rows the set keeps";
    size_t most = 0, visits = 0;
    const auto visit = [&](const Value& label) {
        ASSERT_FALSE(label.isNull());
        if (++visits % 16 == 0) most = std::max(most, held());
    };
    const auto walk = [&](const char* how, auto&& steps) {
        most = 0;
        steps();
        most = std::max(most, held());
        EXPECT_LE(most, kKept) << how;
        EXPECT_GT(most, kKept / 2) << how << ": the walk kept the copies it may";
    };
    walk("forward", [&] {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) visit(rs.field("label"));
    });
    walk("backward", [&] {
        for (rs.moveLast(); !rs.bof(); rs.movePrevious()) visit(rs.field("label"));
    });
    walk("by place from the end", [&] {
        for (int64_t place = rs.recordCount() - 1; place >= 0; --place) visit(rs.rowAt(place)[3]);
    });
    rs.requery();
    EXPECT_LE(held(), kKept) << "after a requery";
    walk("by place after a requery", [&] {
        for (int64_t place = 0; place < rs.recordCount(); ++place) visit(rs.rowAt(place)[3]);
    });
}

// A walk gives up the copies of the rows it has just passed, not those of
// the set's first rows: after a walk to the end, going back to the top of the
// set, as a grid does, reads nothing again.
TEST_F(RecordsetWalkTest, AWalkGivesUpTheRowsItPassedAndKeepsTheSetsFirstRows) {
    constexpr size_t kKept = detail::RecordsetState::kRowsKept;
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    ASSERT_GT(static_cast<size_t>(rs.recordCount()), kKept + kKept / 8);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) ASSERT_FALSE(rs.field("label").isNull());
    EXPECT_LE(detail::stateOf(rs).rowCopiesHeld(), kKept);

    int statements = 0;
    testing::BeforeEachStatement counted([&] { ++statements; });
    for (size_t place = 0; place < kKept / 2; ++place)
        ASSERT_EQ(rs.rowAt(static_cast<int64_t>(place))[3].asText(), labelOf(expected[place])) << place;
    EXPECT_EQ(statements, 0) << "the set's first rows were read again";
}

// A grid reads the rows it shows one after the other, a walk, and again at
// every repaint: past the set's first rows too, the rows shown keep their
// copies from one repaint to the next.
TEST_F(RecordsetWalkTest, TheRowsAGridShowsPastTheSetsFirstRowsAreReadOnceForEveryRepaint) {
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    const int64_t count = rs.recordCount();
    ASSERT_GT(count, static_cast<int64_t>(detail::RecordsetState::kRowsKept) + 100);
    int statements = 0;
    testing::BeforeEachStatement counted([&] { ++statements; });
    for (int repaint = 0; repaint < 3; ++repaint) {
        statements = 0;
        for (int64_t place = count - 60; place < count - 30; ++place)
            for (int cell = 0; cell < 4; ++cell)
                ASSERT_EQ(rs.rowAt(place)[3].asText(), labelOf(expected[static_cast<size_t>(place)])) << place;
        if (repaint > 0) EXPECT_EQ(statements, 0) << "repaint " << repaint << " read the rows shown again";
    }
}

// A set that closes leaves the buffers of its copies to the connection's
// next sets, of whatever fields (the rows read into them are as the table
// holds them), and the connection keeps no more of them than one set keeps.
TEST_F(RecordsetWalkTest, ClosedSetsLeaveTheirBuffersToTheNextSetsAndNoMoreThanOneSetKeeps) {
    const std::pair<const char*, size_t> sets[] = {
        {kSet, 3},  // where each set's label field stands
        {"select label, id from items where kind = 1 order by sortkey", 0},
        {kSet, 3},
        {"select id, sortkey, label from items where kind > 0 order by id", 2},
    };
    Database db = open();
    for (const auto& [set, labelAt] : sets) {
        SCOPED_TRACE(set);
        Recordset rs = db.openRecordset(set);
        const size_t idAt = labelAt == 0 ? 1 : 0;
        for (int64_t place = 0; place < rs.recordCount(); ++place) {
            const std::vector<Value>& row = rs.rowAt(place);
            ASSERT_EQ(row.at(labelAt).asText(), labelOf(static_cast<int>(row.at(idAt).asLong()) - 1)) << place;
        }
        EXPECT_LE(detail::stateOf(rs).connection->rowBuffers.size(), detail::RecordsetState::kRowsKept);
    }
    const Recordset last = db.openRecordset("select id from items where id = 1");
    EXPECT_LE(detail::stateOf(last).connection->rowBuffers.size(), detail::RecordsetState::kRowsKept);
    EXPECT_GT(detail::stateOf(last).connection->rowBuffers.size(), 0u) << "the closed sets left their buffers";
}

// A row is handed as the set holds it, not copied for the caller, and stays
// so while the set reads nothing: a grid asks for the field's place, the
// count of rows and the row, cell after cell.
TEST_F(RecordsetWalkTest, ARowIsHandedAsTheSetHoldsItUntilTheSetReadsAgain) {
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    for (const int64_t place : {int64_t{0}, int64_t{5}, rs.recordCount() - 1}) {
        const std::vector<Value>& row = rs.rowAt(place);
        const std::string label = labelOf(expected[static_cast<size_t>(place)]);
        ASSERT_EQ(row.at(3).asText(), label);
        EXPECT_EQ(&rs.rowAt(place), &row) << "a second look hands the same row";
        EXPECT_EQ(rs.fieldIndex("label"), 3u);
        EXPECT_EQ(rs.fieldCount(), 5u);
        EXPECT_EQ(rs.recordCount(), static_cast<int64_t>(expected.size()));
        EXPECT_FALSE(rs.eof());
        EXPECT_EQ(row.at(3).asText(), label) << place;
    }
}

// Rows read ahead of the walk that this program then changes, deletes or
// adds come as they stand when the walk reaches them.
TEST_F(RecordsetWalkTest, AWalkSeesWhatThisProgramWritesAheadOfIt) {
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    const size_t changed = 300, deleted = 301, last = expected.size() - 1;
    std::vector<int64_t> ids;
    for (Recordset all = db.openRecordset(kSet, {}, RecordsetType::Snapshot); !all.eof(); all.moveNext())
        ids.push_back(all.field("id").asLong());

    size_t at = 0;
    std::vector<std::string> seen;
    for (; !rs.eof(); rs.moveNext(), ++at) {
        if (at == 260) {
            // Both rows read ahead of the walk, if they were not yet.
            rs.rowAt(static_cast<int64_t>(changed));
            rs.rowAt(static_cast<int64_t>(deleted));
            db.execute("UPDATE items SET label = 'changed' WHERE id = ?", {ids[changed]});
            db.execute("DELETE FROM items WHERE id = ?", {ids[deleted]});
            Recordset other = db.openRecordset("items");
            other.addNew();
            other.setField("label", "added by another set");
            other.update();
            rs.addNew();
            rs.setField("label", "added by this set");
            rs.update();
        }
        if (at == deleted) {
            EXPECT_EQ(errorNumber([&] { rs.field("label"); }), 3167);
            continue;
        }
        seen.push_back(rs.field("label").asText());
    }
    ASSERT_EQ(at, expected.size() + 1);  // the row this set added joined its end
    EXPECT_EQ(seen[changed], "changed");
    EXPECT_EQ(seen[deleted], labelOf(expected[deleted + 1]));
    EXPECT_EQ(seen[last - 1], labelOf(expected[last]));
    EXPECT_EQ(seen.back(), "added by this set");
}

// A set in the table's order reads the rows it does not keep in stretches
// of the table: the rows between them that are not in the set stay out, a
// row changed meanwhile comes as it stands (also when it no longer matches
// the set's filter), a row deleted meanwhile is told deleted.
TEST_F(RecordsetWalkTest, ASetInTheTablesOrderReadsEachOfItsRowsAndNoOther) {
    Database db = open();
    Recordset rs = db.openRecordset("select * from items where kind > 0 order by id");
    std::vector<int> inOrder;  // the set's rows (their i); a row's id is i + 1
    for (int i = 0; i < kRows; ++i)
        if (i % 3 != 0) inOrder.push_back(i);
    ASSERT_EQ(rs.recordCount(), static_cast<int64_t>(inOrder.size()));
    const size_t deleted = detail::RecordsetState::kRowsKept + 500, changed = deleted + 1;
    ASSERT_LT(changed, inOrder.size());
    db.execute("DELETE FROM items WHERE id = ?", {inOrder[deleted] + 1});
    db.execute("UPDATE items SET label = 'changed', kind = 0 WHERE id = ?", {inOrder[changed] + 1});
    size_t at = 0;
    for (; !rs.eof(); rs.moveNext(), ++at) {
        if (at == deleted) {
            EXPECT_EQ(errorNumber([&] { rs.field("label"); }), 3167);
            continue;
        }
        ASSERT_EQ(rs.field("label").asText(), at == changed ? "changed" : labelOf(inOrder[at])) << at;
    }
    EXPECT_EQ(at, inOrder.size());
}

// However a set's opening reads it (a sorted set its ids alone, then its
// first rows by id; a set in the table's order in one pass, then its ids
// alone; either again once it was seen to be large), its ids and the values
// of its first rows are of one moment of the book: another program deleting
// rows of the set between the opening's statements leaves every row the set
// holds readable as that moment had it, never told deleted (3167).
TEST_F(RecordsetWalkTest, ASetOpensOnOneMomentWhileAnotherProgramDeletesItsRows) {
    std::vector<int> inIdOrder;
    for (int i = 0; i < kRows; ++i)
        if (i % 3 != 0) inIdOrder.push_back(i);
    const std::pair<const char*, const std::vector<int>&> sets[] = {
        {kSet, expected},
        {"select * from items where kind > 0 order by id", inIdOrder},
    };
    for (const auto& [set, setOrder] : sets) {
        const std::vector<int>& order = setOrder;
        Database db = open();
        testing::AnotherConnection other(folder / "book.mdb");
        size_t deleted = 0;
        for (const char* opening : {"first", "again"}) {
            SCOPED_TRACE(std::string(set) + ", " + opening);
            const size_t deletedBefore = deleted;
            std::optional<Recordset> rs;
            {
                // Rows early in the set's order, among those it reads with their values.
                const testing::BeforeEachStatement deleting([&] {
                    other.commit("DELETE FROM items WHERE id = " + std::to_string(order[deleted++ * 5 + 1] + 1));
                });
                rs.emplace(db.openRecordset(set));
            }
            ASSERT_GT(deleted, deletedBefore + 2) << "the other program deleted rows between the opening's statements";
            // The rows read with their values (the deleted ones stood among the first hundred).
            const auto held = static_cast<int64_t>(std::min(detail::RecordsetState::kRowsKept, order.size() - 100));
            ASSERT_GT(rs->recordCount(), held);
            size_t at = 0;  // where the row stands in the set's order as it was
            for (int64_t place = 0; place < held; ++place) {
                const std::vector<Value>& row = rs->rowAt(place);
                const int64_t id = row[0].asLong();
                ASSERT_EQ(row[3].asText(), labelOf(static_cast<int>(id) - 1)) << place;
                while (at < order.size() && order[at] + 1 != id) ++at;
                ASSERT_LT(at, order.size()) << "row " << id << " out of the set's order";
            }
        }
    }
}

// The running-balance pass: a walk that changes every row as it goes reads
// each row as its own writes left the table.
TEST_F(RecordsetWalkTest, AWalkThatUpdatesEveryRowReadsEachAsItStands) {
    Database db = open();
    db.execute("UPDATE items SET amount = 1");
    const char* set = "select * from items where kind > 0 and sortkey < 600 order by sortkey";
    {
        Transaction pass(db);
        Recordset rs = db.openRecordset(set);
        int64_t total = 0;
        for (; !rs.eof(); rs.moveNext()) {
            total += rs.field("amount").asLong();
            rs.edit();
            rs.setField("amount", total);
            rs.update();
            ASSERT_EQ(rs.field("amount").asLong(), total);
        }
        pass.commit();
    }
    Recordset rs = db.openRecordset(set, {}, RecordsetType::Snapshot);
    int64_t running = 0;
    for (; !rs.eof(); rs.moveNext()) ASSERT_EQ(rs.field("amount").asLong(), ++running);
    EXPECT_EQ(running, std::count_if(expected.begin(), expected.end(), [](int i) { return sortKeyOf(i) < 600; }));
}

// Reading the whole set by place (as a grid scrolled to its end does) gives
// up the copies of other rows, never the current row's: an Update still
// finds a change another program made to it since it was read.
TEST_F(RecordsetWalkTest, TheCurrentRowKeepsItsCopyWhileTheWholeSetIsRead) {
    Database db = open();
    Recordset rs = db.openRecordset(kSet);
    rs.edit();
    const Value id = rs.field("id");
    for (int64_t place = 0; place < rs.recordCount(); ++place) rs.rowAt(place);
    {
        const testing::OwnConnection anotherProgram;
        open().execute("UPDATE items SET label = 'theirs' WHERE id = ?", {id});
    }
    rs.setField("label", "ours");
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3197);
}

// One failed read at any point of a walk, from its opening on (the set is
// read when it opens): the walk either reads every row or stops at a disk
// error (3043), and reads on from there once the disk answers again (its
// opening, opened again); never a row told deleted or missing, never a
// damaged book.
TEST_F(RecordsetWalkTest, AFailedReadInAWalkIsADiskErrorNeverAShortWalk) {
    // Rows spread over the whole table.
    const char* set = "select * from items where kind = 1 and sortkey < 1500 order by sortkey";
    std::vector<int> rows;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(rows),
                 [](int i) { return i % 3 == 1 && sortKeyOf(i) < 1500; });
    testing::FailingSystemCalls calls;
    int failedRuns = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 2000) << "the walk never ran through";
        Database db = open();
        calls.failNth(testing::FailingSystemCalls::Call::Read, n, EIO);
        std::optional<Recordset> rs;
        size_t at = 0;
        std::optional<Error> error;
        try {
            rs.emplace(db.openRecordset(set));
            for (; !rs->eof(); rs->moveNext(), ++at) ASSERT_EQ(rs->field("label").asText(), labelOf(rows[at])) << n;
        } catch (const Error& e) {
            error = e;
        }
        const bool failed = calls.failed();
        calls.disarm();
        if (error) {
            EXPECT_TRUE(failed) << error->what();
            EXPECT_EQ(error->number(), 3043) << "read " << n << ": " << error->what();
            if (!rs) rs.emplace(db.openRecordset(set));
            for (; !rs->eof(); rs->moveNext(), ++at) ASSERT_EQ(rs->field("label").asText(), labelOf(rows[at])) << n;
        }
        ASSERT_EQ(at, rows.size()) << "read " << n;
        if (!failed) break;
        failedRuns += error ? 1 : 0;
    }
    EXPECT_GT(failedRuns, 10);
}

}  // namespace
}  // namespace jet
