/*
 * Tests Recordset as a caller sees it: moving between BOF and EOF, adding, editing and deleting
 * rows, bookmarks, requery, finding rows, and how dynasets and snapshots see writes made after
 * they open. Each test starts from the fixture's three-row people table in a fresh database file.
 * Failures are checked by the number errorNumber reports for a throwing call, and walks are
 * checked by the names they read. Many tests write through db.execute between opening a set and
 * moving it, so their results rely on a dynaset reading a row's values when it visits the row, and
 * on a snapshot keeping what it read at opening.
 */
#include "platform/jet/recordset.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/jet/database.h"
#include "platform/jet/test_support.h"
#include "platform/jet/testing/own_connection.h"

namespace jet {
namespace {

using testing::errorNumber;
using testing::TestFolder;

// The members are built in declaration order, so folder exists before db creates book.mdb inside
// it; swapping the two declarations would create the database in a folder not yet made.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Name is UNIQUE with NOCASE collation, so 'bea', 'cal' and "BEA" in the tests below match
        // or clash with Bea and Cal. AUTOINCREMENT keeps counters from being reused. In this new
        // table the three inserts get ids 1, 2 and 3, in the order Bea, Cal, Dora.
        db.execute(
            "CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, [Name] TEXT COLLATE NOCASE NOT NULL UNIQUE, "
            "age LONG)");
        for (const char* name : {"Bea", "Cal", "Dora"}) db.execute("INSERT INTO people (Name) VALUES (?)", {name});
    }
    // Walks from the first row to EOF and leaves the set there, so a caller must move before
    // reading a field again. The lowercase "name" also matches fields named Name or aliased
    // differently only by letter case.
    std::vector<std::string> names(Recordset& rs) {
        std::vector<std::string> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out.push_back(rs.field("name").asText());
        return out;
    }

    TestFolder folder;
    Database db = Database::create(folder / "book.mdb", "");
};

// An empty set is at BOF and EOF at once, with position -1. Every call that needs a current row
// gives 3021, and so do moveFirst and moveLast, since there is no row to move to.
TEST_F(RecordsetTest, EmptySetHasNoCurrentRecord) {
    Recordset rs = db.openRecordset("select * from people where id = 0");
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.absolutePosition(), -1);
    for (auto op : std::initializer_list<std::function<void()>>{
             [&] { rs.moveFirst(); }, [&] { rs.moveLast(); }, [&] { rs.moveNext(); }, [&] { rs.movePrevious(); },
             [&] { rs.field("name"); }, [&] { rs.edit(); }, [&] { rs.deleteRecord(); }, [&] { rs.bookmark(); },
             [&] { rs.lastModified(); }})
        EXPECT_EQ(errorNumber(op), 3021);
}

// A set opens on its first row, at position 0. Moving past the last row gives EOF and position -1,
// and a further moveNext gives 3021. movePrevious from EOF comes back to the last row, and the
// same holds at the BOF end. "Name" and "NAME" find the same field.
TEST_F(RecordsetTest, MovesWalkThePositionsBetweenBofAndEof) {
    Recordset rs = db.openRecordset("select * from people order by name");
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_FALSE(rs.bof());
    rs.moveLast();
    EXPECT_EQ(rs.absolutePosition(), 2);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), 3021);
    EXPECT_EQ(errorNumber([&] { rs.field(size_t{0}); }), 3021);
    rs.movePrevious();
    EXPECT_EQ(rs.field("Name").asText(), "Dora");
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(errorNumber([&] { rs.movePrevious(); }), 3021);
    rs.moveNext();
    EXPECT_EQ(rs.field("NAME").asText(), "Bea");
}

// While adding, the set reports position -1 and id is null, because the counter is given only when
// the row is stored. After update the set returns to the row that was current before addNew. The
// new row Abe is walked last, not in name order, until requery runs the query again.
TEST_F(RecordsetTest, AddedRowStaysAtTheEndUntilRequery) {
    Recordset rs = db.openRecordset("select * from people order by name");
    rs.moveLast();  // Dora
    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_TRUE(rs.field("id").isNull());
    rs.setField("name", "Abe");
    EXPECT_EQ(rs.field("name").asText(), "Abe");
    rs.update();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    // The row that was current before AddNew is current again.
    EXPECT_EQ(rs.field("name").asText(), "Dora");
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(names(rs), (std::vector<std::string>{"Bea", "Cal", "Dora", "Abe"}));
    rs.requery();
    EXPECT_EQ(names(rs), (std::vector<std::string>{"Abe", "Bea", "Cal", "Dora"}));
}

// lastModified gives a bookmark to the stored row even though the set stays at EOF. The new
// counter is 4, following 1..3. Setting age from the text "41" reads back equal to the integer 41.
TEST_F(RecordsetTest, LastModifiedFindsTheStoredRowWithItsCounter) {
    Recordset rs = db.openRecordset("select * from people where id = 0");
    rs.addNew();
    rs.setField("name", "Eve");
    rs.update();
    EXPECT_TRUE(rs.eof());  // still where it was: no current row
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.field("name").asText(), "Eve");
    EXPECT_EQ(rs.field("id").asLong(), 4);

    rs.edit();
    rs.setField("age", "41");
    rs.update();
    EXPECT_EQ(rs.lastModified(), rs.bookmark());
    EXPECT_EQ(rs.field("age"), Value(int64_t{41}));
}

// Without an edit begun, update, cancelUpdate and setField each give 3020.
TEST_F(RecordsetTest, EditModeTransitions) {
    Recordset rs = db.openRecordset("people");
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3020);
    EXPECT_EQ(errorNumber([&] { rs.cancelUpdate(); }), 3020);
    EXPECT_EQ(errorNumber([&] { rs.setField("age", 1); }), 3020);

    rs.edit();
    EXPECT_EQ(rs.editMode(), EditMode::Edit);
    rs.setField("age", 30);
    EXPECT_EQ(rs.field("age").asLong(), 30);
    rs.cancelUpdate();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_TRUE(rs.field("age").isNull());

    // Moving away drops an unfinished edit.
    rs.edit();
    // The move below drops this pending value, as arrive does, so the row's age stays null when
    // read again.
    rs.setField("age", 30);
    rs.moveNext();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    rs.movePrevious();
    EXPECT_TRUE(rs.field("age").isNull());

    // The comma runs addNew, then setField on the counter, which gives 3164. The add mode it
    // leaves open is ended by the cancelUpdate below.
    EXPECT_EQ(errorNumber([&] { rs.addNew(), rs.setField("id", 99); }), 3164);  // the counter
    rs.cancelUpdate();
}

// After a delete there is no current row: field, a second delete and setBookmark to the deleted
// row each give 3167, until a move. Moves go from where the deleted row stood. Trace: Bea, Cal,
// Dora; delete Cal, next is Dora; delete Dora, next is EOF; previous is Bea; delete Bea, and
// previous finds the set empty.
TEST_F(RecordsetTest, DeleteLeavesNoCurrentRowUntilAMove) {
    Recordset rs = db.openRecordset("select * from people order by name");
    rs.moveNext();  // Cal
    const Bookmark cal = rs.bookmark();
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(errorNumber([&] { rs.field("name"); }), 3167);
    EXPECT_EQ(errorNumber([&] { rs.deleteRecord(); }), 3167);
    EXPECT_EQ(errorNumber([&] { rs.setBookmark(cal); }), 3167);
    rs.moveNext();
    EXPECT_EQ(rs.field("name").asText(), "Dora");
    rs.deleteRecord();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.movePrevious();
    EXPECT_EQ(rs.field("name").asText(), "Bea");
    rs.deleteRecord();
    rs.movePrevious();  // the last row is gone: the set is empty
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), 3021);
}

// Deleting id 3 and adding a row gives id 4, not 3 again, because AUTOINCREMENT never reuses a
// counter.
TEST_F(RecordsetTest, CountersAreNeverReused) {
    Recordset rs = db.openRecordset("select * from people order by id");
    rs.moveLast();
    EXPECT_EQ(rs.field("id").asLong(), 3);
    rs.deleteRecord();
    rs.addNew();
    rs.setField("name", "Fay");
    rs.update();
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.field("id").asLong(), 4);
}

// A bookmark carries its set's id, so another set over the same table gives 3159 for it. So does
// the same set after requery, which gives the set a new id.
TEST_F(RecordsetTest, BookmarksBelongToOneSetUntilRequery) {
    Recordset rs = db.openRecordset("people");
    Recordset other = db.openRecordset("people");
    rs.moveLast();
    const Bookmark last = rs.bookmark();
    rs.moveFirst();
    rs.setBookmark(last);
    EXPECT_EQ(rs.field("name").asText(), "Dora");
    EXPECT_EQ(errorNumber([&] { other.setBookmark(last); }), 3159);
    rs.requery();
    EXPECT_EQ(errorNumber([&] { rs.setBookmark(last); }), 3159);
}

// The age written after opening is read when the set moves back to Bea. rowAt reads the third
// row's aliased Who field without moving to it.
TEST_F(RecordsetTest, RowsAreReadAnewWhenTheRecordsetMovesToThem) {
    Recordset rs = db.openRecordset("select [name] as [Who], age from people order by name");
    EXPECT_EQ(rs.fieldInfo(0).name, "Who");
    db.execute("UPDATE people SET age = 50 WHERE name = 'bea'");
    rs.moveNext();
    rs.movePrevious();
    EXPECT_EQ(rs.field("age").asLong(), 50);
    EXPECT_EQ(rs.rowAt(2)[0].asText(), "Dora");

    // Once Cal is deleted, moving onto it succeeds but reading it gives 3167. A further move still
    // reaches Dora.
    db.execute("DELETE FROM people WHERE name = 'Cal'");
    rs.moveNext();
    EXPECT_EQ(errorNumber([&] { rs.field("who"); }), 3167);
    rs.moveNext();
    EXPECT_EQ(rs.field("who").asText(), "Dora");
}

// The aliased Who field writes back to the name column it reads. The expression field twice has no
// base column, so setting it gives 3164. The parameter "cal" matches Cal through NOCASE.
TEST_F(RecordsetTest, AliasedColumnsWriteBackToTheirColumn) {
    Recordset rs = db.openRecordset("select [name] as [Who], age * 2 as twice from people where name = ?", {"cal"});
    rs.edit();
    rs.setField("who", "Carl");
    EXPECT_EQ(errorNumber([&] { rs.setField("twice", 4); }), 3164);
    rs.update();
    EXPECT_EQ(db.openRecordset("select * from people where name = 'carl'").recordCount(), 1);
}

// Sets built on count(*) or group by are not updatable: addNew, edit and deleteRecord each give
// 3027.
TEST_F(RecordsetTest, AggregatesAndGroupsAreReadOnly) {
    Recordset rs = db.openRecordset("select count(*) as mycount from people");
    EXPECT_FALSE(rs.updatable());
    EXPECT_EQ(rs.field("MyCount").asLong(), 3);
    EXPECT_EQ(errorNumber([&] { rs.addNew(); }), 3027);
    EXPECT_EQ(errorNumber([&] { rs.edit(); }), 3027);
    EXPECT_EQ(errorNumber([&] { rs.deleteRecord(); }), 3027);
    Recordset groups = db.openRecordset("select age from people group by age");
    EXPECT_EQ(errorNumber([&] { groups.edit(); }), 3027);

    // An aggregate inside an expression keeps the total it read, rather than
    // being re-read as the total of one row after a write.
    Recordset nested = db.openRecordset("select (count(*)) as n, iif(max(age) is null, 0, 1) as aged from people");
    EXPECT_FALSE(nested.updatable());
    // Eli is inserted after the set opened, yet n still reads 3. aged reads 0 because every age is
    // null, so max(age) is null.
    db.execute("INSERT INTO people (Name) VALUES ('Eli')");
    EXPECT_EQ(nested.field("n").asLong(), 3);
    EXPECT_EQ(nested.field("aged").asLong(), 0);
}

// Inside the transaction, a duplicate name gives 3022 but leaves add mode and the buffer as they
// were, with still 3 rows. Changing only the name lets the same add succeed.
TEST_F(RecordsetTest, FailedUpdateKeepsTheBufferForAnotherTry) {
    Recordset rs = db.openRecordset("people");
    Transaction t(db);
    rs.addNew();
    rs.setField("name", "BEA");  // the key repeats without regard to case
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3022);
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    EXPECT_EQ(rs.recordCount(), 3);
    rs.setField("name", "Bo");
    rs.update();
    rs.edit();
    rs.setField("name", Value());
    // A null Name breaks NOT NULL and gives 3058. cancelUpdate then clears edit mode before the
    // commit, which leaves 4 rows: the three plus Bo.
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3058);
    rs.cancelUpdate();
    t.commit();
    EXPECT_EQ(db.openRecordset("people").recordCount(), 4);
}

// Every age is set to 1 so abs succeeds for the first three rows. In id-descending order the rows
// are Dora (3), Cal (2), Bea (1), so moveLast stands on Bea.
TEST_F(RecordsetTest, FailedRequeryKeepsTheSetItHad) {
    db.execute("UPDATE people SET age = 1");
    Recordset rs = db.openRecordset("select name, abs(age) as years from people order by id desc");
    rs.moveLast();  // Bea, the third row
    // A row whose expression fails to evaluate stops the query after it started.
    db.execute("INSERT INTO people (id, Name, age) VALUES (9, 'Max', -9223372036854775807 - 1)");
    // The failed requery keeps the three rows it had and its current row, Bea.
    EXPECT_NE(errorNumber([&] { rs.requery(); }), 0);
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.field("name").asText(), "Bea");
}

// A dynaset reads a row's values when the row is visited; a snapshot keeps
// what it read when it opened, and cannot be written through.
TEST_F(RecordsetTest, ADynasetReadsRowsWhenVisitedASnapshotWhenItOpens) {
    // Both sets are opened before the update and delete below, so only the dynaset sees those
    // writes when it moves.
    Recordset dynaset = db.openRecordset("select id, name, age from people order by id");
    Recordset snapshot = db.openRecordset("select id, name, age from people order by id", {}, RecordsetType::Snapshot);
    db.execute("UPDATE people SET age = 40 WHERE name = 'Cal'");
    db.execute("DELETE FROM people WHERE name = 'Dora'");

    dynaset.moveNext();
    EXPECT_EQ(dynaset.field("age").asLong(), 40);
    dynaset.moveNext();
    EXPECT_EQ(errorNumber([&] { dynaset.field("name"); }), 3167);

    snapshot.moveNext();
    EXPECT_TRUE(snapshot.field("age").isNull());
    snapshot.moveNext();
    EXPECT_EQ(snapshot.field("name").asText(), "Dora");
    EXPECT_EQ(errorNumber([&] { snapshot.edit(); }), 3027);
    EXPECT_EQ(errorNumber([&] { snapshot.addNew(); }), 3027);
}

// A row is found by a number without moving; by the table's counter among
// the row ids the set holds (no row is read: a row deleted meanwhile before
// it does not stop the search), by any other field row by row.
TEST_F(RecordsetTest, FindFirstFindsARowByANumberWithoutMoving) {
    // Ages become 31, 32 and 33. Ordered by name desc, the set opens on Dora, then Cal, then Bea.
    db.execute("UPDATE people SET age = 30 + id");
    const int64_t cal = db.openRecordset("select id from people where name = 'Cal'").field("id").asLong();
    for (const RecordsetType type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        SCOPED_TRACE(static_cast<int>(type));
        Recordset rs = db.openRecordset("select id, name, age from people order by name desc", {}, type);
        EXPECT_EQ(rs.field("name").asText(), "Dora");
        // "ID" in capitals finds the id field as well. findFirst returns a bookmark and leaves the
        // current row on Dora. Only setBookmark moves to the row found.
        for (const auto& [field, value] : {std::pair<const char*, int64_t>{"ID", cal}, {"age", 30 + cal}}) {
            const std::optional<Bookmark> found = rs.findFirst(field, value);
            ASSERT_TRUE(found) << field;
            EXPECT_EQ(rs.field("name").asText(), "Dora") << field;
            rs.setBookmark(*found);
            EXPECT_EQ(rs.field("name").asText(), "Cal") << field;
            rs.moveFirst();
        }
        EXPECT_FALSE(rs.findFirst("id", 99));
        EXPECT_FALSE(rs.findFirst("age", 99));
        // A name that is no field gives 3265.
        EXPECT_EQ(errorNumber([&] { rs.findFirst("weight", 1); }), 3265);
    }

    Recordset rs = db.openRecordset("select * from people order by name desc");
    // Dora, the first row in this set, is deleted after opening. A search by id still succeeds
    // because it reads no row. A search by age reads Dora first and gives 3167.
    db.execute("DELETE FROM people WHERE name = 'Dora'");
    EXPECT_TRUE(rs.findFirst("id", cal));
    EXPECT_EQ(errorNumber([&] { rs.findFirst("age", 30 + cal); }), 3167);
}

// A row deleted through the set leaves it: what findFirst finds afterwards,
// by the counter or by another column, is the row asked for, for rows read
// before the delete and rows read after it alike.
TEST_F(RecordsetTest, FindFirstAfterADeleteThroughTheSetFindsTheRowAskedFor) {
    // Eli takes id 4, so ages become 31 to 34. The ids map is filled by walking the whole table,
    // so the expected values do not assume ids.
    db.execute("INSERT INTO people (Name) VALUES ('Eli')");
    db.execute("UPDATE people SET age = 30 + id");
    std::map<std::string, int64_t> ids;
    for (Recordset all = db.openRecordset("people"); !all.eof(); all.moveNext())
        ids[all.field("name").asText()] = all.field("id").asLong();
    Recordset rs = db.openRecordset("select id, name, age from people order by name");
    // Cal's values are read when the set moves to it, before the delete. Dora and Eli are read
    // only when the searches below reach them.
    rs.moveNext();  // Cal, read before the delete; Dora and Eli after it
    rs.deleteRecord();
    for (const char* name : {"Bea", "Dora", "Eli"}) {
        for (const auto& [field, value] : {std::pair<const char*, int64_t>{"id", ids[name]}, {"age", 30 + ids[name]}}) {
            const std::optional<Bookmark> found = rs.findFirst(field, value);
            ASSERT_TRUE(found) << name << " by " << field;
            rs.setBookmark(*found);
            EXPECT_EQ(rs.field("name").asText(), name) << "by " << field;
        }
    }
    // The deleted row is found by neither its id nor its age.
    EXPECT_FALSE(rs.findFirst("id", ids["Cal"]));
    EXPECT_FALSE(rs.findFirst("age", 30 + ids["Cal"]));
}

// A set ordered by an alias of its select list cannot have its row ids read
// alone: it reads its values at once, in its order.
TEST_F(RecordsetTest, ASetOrderedByAnAliasOpensInItsOrder) {
    // The walk starts from the row the set opens on, without moveFirst.
    Recordset rs = db.openRecordset("select name as who, age from people order by who desc");
    std::vector<std::string> order;
    for (; !rs.eof(); rs.moveNext()) order.push_back(rs.field("who").asText());
    EXPECT_EQ(order, (std::vector<std::string>{"Dora", "Cal", "Bea"}));
}

TEST_F(RecordsetTest, RolledBackRowsReadAsDeleted) {
    Recordset rs = db.openRecordset("people");
    {
        // The transaction is destroyed without commit, so the add is undone when the block ends.
        Transaction t(db);
        rs.addNew();
        rs.setField("name", "Gil");
        rs.update();
    }
    // The bookmark from lastModified still moves the set, but reading the row gives 3167 because
    // the table no longer holds it. A requery then counts the original three.
    EXPECT_EQ(errorNumber([&] { rs.setBookmark(rs.lastModified()), rs.field("name"); }), 3167);
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST_F(RecordsetTest, ValuesChangedInARolledBackTransactionAreReadAgain) {
    Recordset rs = db.openRecordset("select * from people order by name");
    {
        Transaction t(db);
        rs.edit();
        rs.setField("age", 7);
        rs.update();
        EXPECT_EQ(rs.field("age").asLong(), 7);
    }
    // The 7 written inside the undone transaction is not kept: the row is read again and its age
    // is null.
    EXPECT_TRUE(rs.field("age").isNull());
}

TEST_F(RecordsetTest, ARowChangedThroughAnotherConnectionSinceItWasReadIsNotOverwritten) {
    Recordset rs = db.openRecordset("select * from people order by name");
    EXPECT_EQ(rs.field("name").asText(), "Bea");
    {
        // The second Database opened inside this scope writes Bea's age through another
        // connection.
        const testing::OwnConnection anotherProgram;
        Database::open(folder / "book.mdb").execute("UPDATE people SET age = 40 WHERE name = 'Bea'");
    }
    rs.edit();
    rs.setField("age", 41);
    // The write through another connection makes update give 3197, and the table keeps 40, not 41.
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3197);
    EXPECT_EQ(db.openRecordset("select age from people where name = 'Bea'").field("age").asLong(), 40);

    // Read again, the row may be changed.
    rs.requery();
    rs.edit();
    rs.setField("age", 41);
    rs.update();
    EXPECT_EQ(db.openRecordset("select age from people where name = 'Bea'").field("age").asLong(), 41);
}

// A requery whose answer the caller knows gives what a requery gives: the
// rows in the set's order, a new set at its first row, old bookmarks gone.
TEST_F(RecordsetTest, ARequeryMovingOneRowGivesWhatARequeryGives) {
    Recordset rs = db.openRecordset("select * from people order by name");
    const uint64_t beforeAdding = db.version();
    rs.addNew();
    rs.setField("name", "Ann");
    rs.update();
    const Bookmark old = rs.lastModified();
    EXPECT_EQ(names(rs), (std::vector<std::string>{"Bea", "Cal", "Dora", "Ann"}));
    const int64_t ann = db.openRecordset("select id from people where name = 'Ann'").field("id").asLong();
    const int64_t bea = db.openRecordset("select id from people where name = 'Bea'").field("id").asLong();

    // requeryMovingRow refuses a row moved before itself, a before-row the set does not hold
    // (999), and a moved row it does not hold. Each refusal returns false.
    EXPECT_FALSE(rs.requeryMovingRow(ann, ann, beforeAdding));
    EXPECT_FALSE(rs.requeryMovingRow(ann, 999, beforeAdding));
    EXPECT_FALSE(rs.requeryMovingRow(999, bea, beforeAdding));
    EXPECT_NO_THROW(rs.setBookmark(old)) << "a refused move leaves the set as it was";

    rs.moveLast();
    // Accepted, the call leaves a new set at its first row, as requery does: old bookmarks give
    // 3159, and a walk matches a set opened fresh.
    ASSERT_TRUE(rs.requeryMovingRow(ann, bea, beforeAdding));
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_EQ(rs.field("name").asText(), "Ann");
    EXPECT_EQ(errorNumber([&] { rs.setBookmark(old); }), 3159);
    Recordset requeried = db.openRecordset("select * from people order by name");
    EXPECT_EQ(names(rs), names(requeried));

    const uint64_t beforeRenaming = db.version();
    db.execute("UPDATE people SET name = 'Eve' WHERE id = ?", {ann});
    // With no before-row the moved row goes to the end. Its new name is read from the table, not
    // from the old copy.
    ASSERT_TRUE(rs.requeryMovingRow(ann, std::nullopt, beforeRenaming));
    EXPECT_EQ(names(rs), (std::vector<std::string>{"Bea", "Cal", "Dora", "Eve"})) << "values read afresh";
    rs.moveLast();
    const Bookmark eve = rs.bookmark();
    rs.moveFirst();
    rs.setBookmark(eve);
    EXPECT_EQ(rs.field("name").asText(), "Eve");
    // A snapshot of count(*) holds no table rows, so the call refuses.
    EXPECT_FALSE(db.openRecordset("select count(*) as n from people", {}, RecordsetType::Snapshot)
                     .requeryMovingRow(ann, std::nullopt, db.version()))
        << "a set of no table rows";

    // Another write between the set's reading and the caller's change: the
    // set may miss a row or hold a deleted one, so only a requery will do.
    db.execute("INSERT INTO people (name) VALUES ('Finn')");
    db.execute("DELETE FROM people WHERE name = 'Cal'");
    const uint64_t beforeMoving = db.version();
    db.execute("UPDATE people SET name = 'Abe' WHERE id = ?", {ann});
    // beforeMoving is taken after the insert and delete, so the set holds Cal and lacks Finn. The
    // call refuses and the set stays on Eve, whose id is ann, until the full requery.
    EXPECT_FALSE(rs.requeryMovingRow(ann, bea, beforeMoving));
    EXPECT_EQ(rs.field("id").asLong(), ann) << "the set is left as it was, at its current row";
    rs.requery();
    EXPECT_EQ(names(rs), (std::vector<std::string>{"Abe", "Bea", "Dora", "Finn"}));
}

// A caller that shows the moved row next has the new set begin at it,
// wherever it went (down to the end, down before a row, up to the first).
TEST_F(RecordsetTest, ARequeryMovingOneRowCanBeginAtTheMovedRow) {
    // Each case resets the table, so ids are looked up again per case rather than reused from an
    // earlier one.
    const auto idOf = [&](const char* name) {
        return db.openRecordset("select id from people where name = ?", {name}).field("id").asLong();
    };
    struct Case {
        const char* from;
        const char* to;
        std::optional<const char*> before;  // none: to the end
        std::vector<std::string> order;
        int64_t position;
    };
    // Trace: Bea renamed Eve goes to the end, position 2; Cal renamed Bob goes before Dora,
    // position 1; Dora renamed Ada goes before Bea, position 0.
    const Case cases[] = {
        {"Bea", "Eve", std::nullopt, {"Cal", "Dora", "Eve"}, 2},
        {"Cal", "Bob", "Dora", {"Bea", "Bob", "Dora"}, 1},
        {"Dora", "Ada", "Bea", {"Ada", "Bea", "Cal"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        db.execute("DELETE FROM people");
        for (const char* name : {"Bea", "Cal", "Dora"}) db.execute("INSERT INTO people (Name) VALUES (?)", {name});
        Recordset rs = db.openRecordset("select * from people order by name");
        const int64_t moved = idOf(c.from);
        const std::optional<int64_t> before = c.before ? std::optional<int64_t>(idOf(*c.before)) : std::nullopt;
        const uint64_t beforeRenaming = db.version();
        db.execute("UPDATE people SET name = ? WHERE id = ?", {c.to, moved});
        // The fourth argument true makes the new set begin at the moved row instead of the first
        // row.
        ASSERT_TRUE(rs.requeryMovingRow(moved, before, beforeRenaming, true));
        EXPECT_EQ(rs.absolutePosition(), c.position);
        EXPECT_EQ(rs.field("name").asText(), c.to);
        EXPECT_EQ(names(rs), c.order);
    }
}

// execute binds its values to the ? marks in order and returns the number of rows changed; a name
// that matches no row returns 0.
TEST_F(RecordsetTest, APreparedCommandRunsManyTimesWithItsValues) {
    Command rename = db.prepare("UPDATE people SET age = ? WHERE name = ?");
    EXPECT_EQ(rename.execute({30, "Bea"}), 1);
    EXPECT_EQ(rename.execute({31, "Cal"}), 1);
    EXPECT_EQ(rename.execute({32, "Nobody"}), 0);
    // One value for two marks gives 3061, and preparing a select as a command gives 3065.
    EXPECT_EQ(errorNumber([&] { rename.execute({1}); }), 3061);
    EXPECT_EQ(errorNumber([&] { db.prepare("SELECT * FROM people"); }), 3065);
    // The sum is 30 + 31 = 61 because Dora's age stays null and sum skips nulls.
    EXPECT_EQ(db.openRecordset("select sum(age) as s from people").field("s").asLong(), 61);
    EXPECT_TRUE(db.checkStructure().empty());
}

}  // namespace
}  // namespace jet
