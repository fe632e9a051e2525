// A walk that holds a read moment reads one moment of the book while another
// program commits edits, inserts and deletes between its reads; a write while
// a moment is held is refused and loses nothing; a moment's end leaves no
// transaction open; copies of rows read before it are not taken for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/jet/database.h"
#include "platform/jet/recordset.h"
#include "platform/jet/test_support.h"
#include "platform/jet/testing/another_connection.h"

namespace jet {
namespace {

using testing::AnotherConnection;
using testing::BeforeEachStatement;
using testing::errorNumber;
using testing::TestFolder;

constexpr int kRows = 10000;

// Each row's balance is the one before it plus its cash in, less its cash out.
class ReadMomentTest : public ::testing::Test {
protected:
    static bool makeBook(const std::filesystem::path& file) {
        Database db = Database::create(file, "");
        db.execute("CREATE TABLE cash (id INTEGER PRIMARY KEY AUTOINCREMENT, cashin CURRENCY, cashout CURRENCY, "
                   "balance CURRENCY)");
        Transaction fill(db);
        Command insert = db.prepare("INSERT INTO cash (cashin, cashout, balance) VALUES (?, ?, ?)");
        int64_t balance = 0;
        for (int i = 0; i < kRows; ++i) {
            const int64_t in = i % 5 == 0 ? 100 : 0, out = i % 5 == 0 ? 0 : 7;
            balance += in - out;
            insert.execute({Value(in), Value(out), Value(balance)});
        }
        fill.commit();
        return true;
    }
    std::filesystem::path book() const { return folder / "book.mdb"; }
    Database open() const { return Database::open(book()); }

    // Another program's save, in turn an edit of an early row (and every
    // balance after it), a row added at the end and a row deleted ahead of a
    // walk (the balances after it mended), as a clerk's own saves write them.
    void anotherProgramSaves() {
        const int64_t turn = saves++;
        if (turn % 3 == 0) {
            other.commit("UPDATE cash SET cashout = cashout + 1 WHERE id = 2; "
                         "UPDATE cash SET balance = balance - 1 WHERE id >= 2");
        } else if (turn % 3 == 1) {
            other.commit("INSERT INTO cash (cashin, cashout, balance) "
                         "SELECT 3, 0, balance + 3 FROM cash ORDER BY id DESC LIMIT 1");
        } else {
            const std::string id = std::to_string(other.number(
                "SELECT min(id) FROM cash WHERE id > " + std::to_string(kRows / 2 + turn * 37 % (kRows / 2))));
            other.commit("UPDATE cash SET balance = balance - (SELECT cashin - cashout FROM cash WHERE id = " + id +
                         ") WHERE id > " + id + "; DELETE FROM cash WHERE id = " + id);
        }
    }

    TestFolder folder;
    bool made = makeBook(book());
    AnotherConnection other{book()};
    int64_t saves = 0;
};

// What a walk read: each row's id, cash in, cash out and balance.
struct Walked {
    std::vector<int64_t> ids;
    std::vector<vb::Currency> in, out, balance;
    void take(const std::vector<Value>& row) {
        ids.push_back(row[0].asLong());
        in.push_back(row[1].asCurrency());
        out.push_back(row[2].asCurrency());
        balance.push_back(row[3].asCurrency());
    }
};

void expectOneMoment(const Walked& walked, size_t rowsAtStart) {
    ASSERT_EQ(walked.ids.size(), rowsAtStart);
    size_t breaks = 0, repeats = 0;
    for (size_t i = 1; i < walked.ids.size(); ++i) {
        repeats += walked.ids[i] <= walked.ids[i - 1];
        breaks += walked.balance[i] != walked.balance[i - 1] + walked.in[i] - walked.out[i];
    }
    EXPECT_EQ(breaks, 0u) << "the balance breaks where rows of two moments meet";
    EXPECT_EQ(repeats, 0u);
}

TEST_F(ReadMomentTest, EveryWayOfWalkingReadsOneMomentWhileAnotherProgramSaves) {
    const std::string set = "select id, cashin, cashout, balance from cash order by id";
    using Walk = std::function<Walked(Database&)>;
    const std::pair<const char*, Walk> walks[] = {
        {"moving forward", [&](Database& db) {
             Walked w;
             for (Recordset rs = db.openRecordset(set); !rs.eof(); rs.moveNext())
                 w.take({rs.field(0), rs.field(1), rs.field(2), rs.field(3)});
             return w;
         }},
        {"by place, as a grid", [&](Database& db) {
             Walked w;
             const Recordset rs = db.openRecordset(set);
             for (int64_t at = 0; at < rs.recordCount(); ++at) w.take(rs.rowAt(at));
             return w;
         }},
        {"a snapshot, then a second set", [&](Database& db) {
             Walked w;
             Recordset snapshot = db.openRecordset(set, {}, RecordsetType::Snapshot);
             for (Recordset rs = db.openRecordset(set); !rs.eof(); rs.moveNext(), snapshot.moveNext()) {
                 w.take({rs.field(0), rs.field(1), rs.field(2), rs.field(3)});
                 EXPECT_EQ(snapshot.field(3).asCurrency(), w.balance.back());
             }
             return w;
         }},
    };
    for (const auto& [name, walkOf] : walks) {
        SCOPED_TRACE(name);
        const Walk& walk = walkOf;
        Database db = open();
        const ReadMoment moment(db);
        const auto rowsAtStart = static_cast<size_t>(db.openRecordset("select count(*) from cash").field(0).asLong());
        const BeforeEachStatement saving([&] { anotherProgramSaves(); });
        Walked walked;
        EXPECT_EQ(errorNumber([&] { walked = walk(db); }), 0);
        expectOneMoment(walked, rowsAtStart);
    }
    EXPECT_GT(saves, 3 * 3);  // the other program saved between reads of every walk
}

TEST_F(ReadMomentTest, AWriteWhileAMomentIsHeldIsRefusedAndLosesNothing) {
    const std::pair<const char*, std::function<void(Database&)>> writes[] = {
        {"an action query", [](Database& db) { db.execute("UPDATE cash SET cashin = 1 WHERE id = 1"); }},
        {"a prepared one", [](Database& db) { db.prepare("DELETE FROM cash WHERE id = 1").execute({}); }},
        {"a transaction", [](Database& db) {
             Transaction save(db);
             db.execute("UPDATE cash SET cashin = 1 WHERE id = 1");
             save.commit();
         }},
        {"a recordset's update", [](Database& db) {
             Recordset rs = db.openRecordset("cash");
             rs.edit();
             rs.setField("cashin", Value(int64_t{1}));
             rs.update();
         }},
    };
    for (const auto& [name, writeOf] : writes) {
        SCOPED_TRACE(name);
        const std::function<void(Database&)>& write = writeOf;
        Database db = open();
        {
            const ReadMoment moment(db);
            EXPECT_EQ(errorNumber([&] { write(db); }), 3219);
            EXPECT_FALSE(db.inTransaction());
        }
        EXPECT_EQ(other.number("SELECT cashin FROM cash WHERE id = 1"), 100) << "nothing was written";
        // Once the moment ends the same write is made and stays made.
        write(db);
        EXPECT_NE(other.number("SELECT count(*) FROM cash WHERE id = 1 AND cashin = 100"), 1);
        other.commit("INSERT OR REPLACE INTO cash VALUES (1, 100, 0, 100)");
    }
}

TEST_F(ReadMomentTest, AMomentEndsWithNoTransactionLeftAlsoAfterAnError) {
    const std::pair<const char*, std::function<void(Database&)>> endings[] = {
        {"a walk to its end", [](Database& db) {
             for (Recordset rs = db.openRecordset("cash"); !rs.eof(); rs.moveNext()) rs.field("balance");
         }},
        {"a query that fails", [](Database& db) { db.openRecordset("select nothing from nowhere"); }},
        {"a refused write", [](Database& db) { db.execute("DELETE FROM cash"); }},
        {"moments nested", [](Database& db) {
             const ReadMoment inner(db);
             db.openRecordset("cash").field("balance");
         }},
    };
    for (const auto& [name, ending] : endings) {
        SCOPED_TRACE(name);
        Database db = open();
        const auto cashIn = [&db] { return db.openRecordset("select cashin from cash where id = 3").field(0).asLong(); };
        const int64_t before = cashIn();
        {
            const ReadMoment moment(db);
            try {
                ending(db);
            } catch (const Error&) {
            }
            other.commit("UPDATE cash SET cashin = cashin + 1 WHERE id = 3");
            // Still the moment it began with, after whatever ended inside it.
            EXPECT_EQ(cashIn(), before);
        }
        EXPECT_EQ(cashIn(), before + 1);
        // Nothing is left open: this program saves, and the other sees it.
        const int64_t cashOut = other.number("SELECT cashout FROM cash WHERE id = 4");
        Transaction save(db);
        db.execute("UPDATE cash SET cashout = cashout + 1 WHERE id = 4");
        save.commit();
        EXPECT_EQ(other.number("SELECT cashout FROM cash WHERE id = 4"), cashOut + 1);
    }
}

// Copies of rows read before another program's commit are read again, not
// mixed into a moment that began after it.
TEST_F(ReadMomentTest, RowsReadBeforeAnotherProgramsCommitAreReadAgain) {
    Database db = open();
    Recordset rs = db.openRecordset("select id, balance from cash order by id");
    for (int i = 0; i < 50; ++i, rs.moveNext()) rs.field("balance");
    rs.moveFirst();
    other.commit("UPDATE cash SET balance = balance + 1000");
    const ReadMoment moment(db);
    for (int i = 0; i < 50; ++i, rs.moveNext())
        ASSERT_EQ(rs.field("balance").asCurrency(), vb::Currency::fromWhole(other.number(
                                                        "SELECT balance FROM cash WHERE id = " + std::to_string(i + 1))))
            << i;
}

// The current row keeps the copy its Update is held against: another
// program's change to it, read over by nothing this program reads meanwhile,
// is found when the Update comes (3197).
TEST_F(ReadMomentTest, AnotherProgramsChangeToTheCurrentRowIsFoundByAnUpdate) {
    Database db = open();
    Recordset rs = db.openRecordset("select id, balance from cash order by id");
    rs.moveNext();
    const vb::Currency shown = rs.field("balance").asCurrency();
    other.commit("UPDATE cash SET balance = balance + 1000 WHERE id = 2");
    // This program reads the book again (it finds the other program's commit).
    db.openRecordset("select count(*) from cash").field(0);
    for (Recordset more = db.openRecordset("select id, balance from cash order by id"); !more.eof(); more.moveNext())
        more.field("balance");
    EXPECT_EQ(rs.field("balance").asCurrency(), shown);
    rs.edit();
    rs.setField("balance", Value(int64_t{5}));
    EXPECT_EQ(errorNumber([&] { rs.update(); }), 3197);
    EXPECT_EQ(other.number("SELECT balance FROM cash WHERE id = 2"), shown.units() / vb::Currency::kScale + 1000);
}

}  // namespace
}  // namespace jet
