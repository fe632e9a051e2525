#include "platform/jet/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/jet/test_support.h"
#include "platform/jet/testing/crashed_book.h"
#include "platform/jet/testing/other_program.h"
#include "platform/jet/testing/own_connection.h"
#include "platform/vb/test_support.h"
#include "platform/vb/locale.h"

namespace jet {
namespace {

using testing::crashAfter;
using testing::errorNumber;
using testing::fileBytes;
using testing::journalModeByte;
using testing::TestFolder;

using vb::testing::cur;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The book every test starts from: a table of amounts and one index.
void makeAmountsBook(const std::filesystem::path& file) {
    Database db = Database::create(file, "s3cret");
    db.execute(
        "CREATE TABLE amounts (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE UNIQUE, "
        "amount CURRENCY, day DATETIME, term LONG, flag YESNO)");
    db.execute("CREATE INDEX amounts_term ON amounts (term, name)");
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        vb::setCurrentLocale(vb::Locale{});
        makeAmountsBook(bookPath());
    }
    std::filesystem::path bookPath() const { return folder / "Book.mdb"; }
    Database openBook() const { return Database::open(bookPath(), ";pwd=s3cret"); }

    TestFolder folder;
};

TEST_F(DatabaseTest, OpeningFailsClearlyWithoutCreatingAnything) {
    const std::filesystem::path missing = folder / "missing.mdb";
    try {
        Database::open(missing, ";pwd=s3cret");
        FAIL() << "opened a missing file";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3024);
        EXPECT_EQ(e.description(), "Could not find file '" + missing.string() + "'.");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    EXPECT_EQ(errorNumber([&] { Database::open(bookPath(), ";pwd=S3CRET"); }), 3031);
    EXPECT_EQ(errorNumber([&] { Database::open(bookPath(), ""); }), 3031);
    EXPECT_EQ(errorNumber([&] { Database::open(folder.path(), ";pwd=s3cret"); }), 3051);
}

TEST_F(DatabaseTest, FilesThatAreNoBookAreRefused) {
    const std::pair<std::string, std::string> files[] = {
        {"text.mdb", "this is not a database, just some text that is long enough to fill a header page"},
        {"empty.mdb", ""},
        {"half.mdb", std::string("SQLite format 3\0", 16) + std::string(84, '\x7f')},
    };
    for (const auto& [name, bytes] : files) {
        writeFile(folder / name, bytes);
        EXPECT_EQ(errorNumber([&, name = name] { Database::open(folder / name, ";pwd=s3cret"); }), 3343) << name;
    }
}

TEST_F(DatabaseTest, DamagedBookGivesAnErrorNotACrash) {
    {
        Database db = openBook();
        Transaction t(db);
        for (int i = 0; i < 200; ++i)
            db.execute("INSERT INTO amounts (name, amount) VALUES (?, ?)", {"row " + std::to_string(i), 1.5});
        t.commit();
    }
    // Overwrite the table's pages, leaving the header page whole.
    {
        std::fstream f(bookPath(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 2);
        const std::string junk(4096 * 3, '\xa5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const int number = errorNumber([&] {
        Database db = openBook();
        Recordset rs = db.openRecordset("select sum(amount) as s from amounts");
        rs.field("s");
    });
    EXPECT_TRUE(number == 3049 || number == 3343) << number;
}

TEST_F(DatabaseTest, FileNameIsMatchedWithoutRegardToCase) {
    Database db = Database::open(folder / "BOOK.mdb", ";pwd=s3cret");
    EXPECT_EQ(db.path(), bookPath());
}

TEST_F(DatabaseTest, CreatingRefusesAnExistingFileAndKeepsItOwnerOnly) {
    EXPECT_EQ(errorNumber([&] { Database::create(folder / "book.MDB", "x"); }), 3204);
    EXPECT_NO_THROW(openBook());  // untouched

    struct stat st {};
    ASSERT_EQ(stat(bookPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(DatabaseTest, MissingTablesAndFieldsAreNamedErrors) {
    Database db = openBook();
    try {
        db.openRecordset("select * from nosuch");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3078);
        EXPECT_NE(e.description().find("'nosuch'"), std::string::npos);
    }
    EXPECT_EQ(errorNumber([&] { db.openRecordset("[No such]"); }), 3078);
    EXPECT_EQ(errorNumber([&] { db.openRecordset("select nofield from amounts"); }), 3265);
    EXPECT_EQ(errorNumber([&] { db.openRecordset("amounts").field("nofield"); }), 3265);
    EXPECT_EQ(errorNumber([&] { db.execute("update amounts set nofield = 1"); }), 3265);
    EXPECT_EQ(errorNumber([&] { db.execute("update amounts set"); }), 3075);
}

TEST_F(DatabaseTest, ExecuteRunsOneWriteAndCountsItsRows) {
    Database db = openBook();
    EXPECT_EQ(db.execute("INSERT INTO amounts (name) VALUES ('a')"), 1);
    EXPECT_EQ(db.execute("INSERT INTO amounts (name) VALUES ('b')"), 1);
    EXPECT_EQ(db.execute("UPDATE amounts SET flag = true"), 2);
    EXPECT_EQ(db.execute("UPDATE amounts SET flag = false where name = 'nobody'"), 0);
    EXPECT_EQ(errorNumber([&] { db.execute("select * from amounts"); }), 3065);
    EXPECT_EQ(errorNumber([&] { db.execute("delete from amounts where name='a'; drop table amounts"); }), 3142);
    EXPECT_EQ(db.openRecordset("amounts").recordCount(), 2);
    EXPECT_EQ(errorNumber([&] { db.execute("delete from amounts where name = ? or name = ?", {"a"}); }), 3061);
}

// A text asked again reuses its prepared statement: it must answer as a
// freshly prepared one would, after the table changed shape, after a run of
// it failed, and while another use of the same text is still open.
TEST_F(DatabaseTest, TextsAskedAgainAnswerAsIfPreparedAfresh) {
    Database db = openBook();
    db.execute("INSERT INTO amounts (name, amount) VALUES ('a', 1)");
    const std::string sql = "select * from amounts where name = ?";
    EXPECT_EQ(db.openRecordset(sql, {"a"}).fieldCount(), 6u);
    db.execute("ALTER TABLE amounts ADD COLUMN note TEXT");
    Recordset widened = db.openRecordset(sql, {"a"});
    EXPECT_EQ(widened.fieldCount(), 7u);
    EXPECT_TRUE(widened.field("note").isNull());
    {
        // Changed through another connection: the set is described as the table stands now.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(bookPath().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int altered = sqlite3_exec(other, "ALTER TABLE amounts ADD COLUMN remark TEXT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_EQ(altered, SQLITE_OK);
        Recordset widenedElsewhere = db.openRecordset(sql, {"a"});
        ASSERT_EQ(widenedElsewhere.fieldCount(), 8u);
        EXPECT_TRUE(widenedElsewhere.fieldInfo(widenedElsewhere.fieldIndex("remark")).updatable);
    }

    EXPECT_EQ(errorNumber([&] { db.execute("INSERT INTO amounts (name) VALUES (?)", {"A"}); }), 3022);
    EXPECT_EQ(db.execute("INSERT INTO amounts (name) VALUES (?)", {"b"}), 1);

    Recordset first = db.openRecordset("select name from amounts order by name", {}, RecordsetType::Snapshot);
    Recordset second = db.openRecordset("select name from amounts order by name", {}, RecordsetType::Snapshot);
    first.moveLast();
    EXPECT_EQ(first.field("name").asText(), "b");
    EXPECT_EQ(second.field("name").asText(), "a");
    EXPECT_EQ(db.openRecordset(sql, {"b"}).recordCount(), 1);
    EXPECT_EQ(db.openRecordset(sql, {"c"}).recordCount(), 0);
}

TEST_F(DatabaseTest, APassOverRowsSeesEachRowInOrderWithItsColumnsTypes) {
    Database db = openBook();
    db.execute("INSERT INTO amounts (name, amount, term) VALUES ('b', 0.1, 2), ('a', 1234.5678, 1), ('c', NULL, 3)");
    std::vector<std::string> seen;
    db.forEachRow("select name, amount, term from amounts where term >= ? order by [name]", {int64_t{1}},
                  [&](const std::vector<Value>& row) {
                      ASSERT_EQ(row.size(), 3u);
                      EXPECT_TRUE(row[1].isNull() || row[1].isCurrency()) << "a currency column reads as currency";
                      seen.push_back(row[0].asText() + "=" + (row[1].isNull() ? "-" : row[1].asText()));
                  });
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1234.5678", "b=0.1", "c=-"}));
    EXPECT_EQ(errorNumber([&] { db.forEachRow("DELETE FROM amounts", {}, [](const std::vector<Value>&) {}); }), 3219);
    EXPECT_EQ(errorNumber([&] { db.forEachRow("select * from amounts where term = ?", {}, [](const std::vector<Value>&) {}); }),
              3061);
    EXPECT_EQ(db.openRecordset("amounts").recordCount(), 3);
}

// Committed work may still sit in the write-ahead log beside the file; after
// a checkpoint the file alone holds it, as a copy of the file shows.
TEST_F(DatabaseTest, AfterACheckpointTheFileAloneHoldsEveryCommittedRow) {
    Database db = openBook();
    db.execute("INSERT INTO amounts (name, amount) VALUES ('kept', 12.5)");
    db.checkpoint();
    std::filesystem::copy_file(bookPath(), folder / "copy.mdb");
    Database copy = Database::open(folder / "copy.mdb", ";pwd=s3cret");
    EXPECT_EQ(copy.openRecordset("select amount from amounts where name = 'kept'").field("amount").asCurrency(),
              cur("12.5"));
    EXPECT_TRUE(copy.checkStructure().empty());
}

// The log speeds saves only while the book is open: a closed book is one
// self-contained file in rollback mode, and a file that is no book is never
// switched (the mode is written into its header).
TEST_F(DatabaseTest, OnlyAnOpenBookWritesAheadAndAClosedOneIsASingleFile) {
    {
        Database db = openBook();
        db.execute("INSERT INTO amounts (name, amount) VALUES ('kept', 7)");
        EXPECT_EQ(journalModeByte(bookPath()), 2);
    }
    EXPECT_EQ(journalModeByte(bookPath()), 1);
    EXPECT_FALSE(std::filesystem::exists(bookPath().string() + "-wal"));
    std::filesystem::copy_file(bookPath(), folder / "copy.mdb");
    EXPECT_EQ(Database::open(folder / "copy.mdb", ";pwd=s3cret")
                  .openRecordset("select amount from amounts where name = 'kept'")
                  .field("amount")
                  .asCurrency(),
              cur("7"));

    // A file that fails the checks (here: the wrong password) is left as it was.
    const std::filesystem::path other = folder / "other.mdb";
    Database::create(other, "theirs");
    ASSERT_EQ(journalModeByte(other), 1);
    EXPECT_EQ(errorNumber([&] { Database::open(other, ";pwd=s3cret"); }), 3031);
    EXPECT_EQ(journalModeByte(other), 1);
}

void crashWhileSaving(const std::filesystem::path& book, const std::string& password, int rows) {
    crashAfter(book, password, [rows](Database& db) {
        db.execute("UPDATE amounts SET amount = amount + 100");
        for (int i = 0; i < rows; ++i)
            db.execute("INSERT INTO amounts (name, amount) VALUES (?, 1)", {"lost " + std::to_string(i)});
    });
}

// Puts a copy back over the book the way cp does: the same file, rewritten.
void putBack(const std::filesystem::path& copy, const std::filesystem::path& book) {
    std::filesystem::copy_file(copy, book, std::filesystem::copy_options::overwrite_existing);
}

// A backup put back after a crash, a copy of the book made while it was open
// put back over the book its program left by a crash, or a log of another
// file beside the book: the book opens as the copy it is, sound, and the log
// that is not its own is kept aside, never applied.
TEST_F(DatabaseTest, ALogThatIsNotTheBooksOwnIsNeverApplied) {
    {
        Database db = openBook();
        db.execute("CREATE INDEX amounts_amount ON amounts (amount, name)");
        Transaction t(db);
        for (int i = 0; i < 400; ++i)
            db.execute("INSERT INTO amounts (name, amount) VALUES (?, 2)", {"kept " + std::to_string(i)});
        t.commit();
    }
    const std::filesystem::path backup = folder / "backup.mdb";
    std::filesystem::copy_file(bookPath(), backup);
    const std::filesystem::path copyWhileOpen = folder / "copy-while-open.mdb";
    {
        Database db = openBook();
        // The copy a file manager makes of the open book: the file alone,
        // its header in write-ahead mode, everything committed in it.
        db.execute("UPDATE amounts SET term = 1");
        db.checkpoint();
        std::filesystem::copy_file(bookPath(), copyWhileOpen);
        ASSERT_EQ(journalModeByte(copyWhileOpen), 2);
        db.execute("DELETE FROM amounts WHERE id % 2 = 0");
        Transaction t(db);
        for (int i = 0; i < 300; ++i)
            db.execute("INSERT INTO amounts (name, amount) VALUES (?, 3)", {"later " + std::to_string(i)});
        t.commit();
    }
    const auto expectTheCopy = [&](const std::string& what, int64_t term) {
        Database db = openBook();
        EXPECT_EQ(db.checkStructure(), std::vector<std::string>()) << what;
        Recordset rs = db.openRecordset("select count(*) as n, sum(amount) as s, sum(term) as t from amounts");
        EXPECT_EQ(rs.field("n").asLong(), 400) << what;
        EXPECT_EQ(rs.field("s").asCurrency(), cur("800")) << what;
        EXPECT_EQ(rs.field("t").isNull() ? 0 : rs.field("t").asLong(), 400 * term) << what;
    };
    const auto expectSetAside = [&](const std::string& what, const std::string& log) {
        EXPECT_FALSE(std::filesystem::exists(bookPath().string() + "-wal")) << what;
        std::vector<std::string> stale;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("Book.mdb-wal.stale", 0) == 0) stale.push_back(fileBytes(entry.path()));
        EXPECT_NE(std::find(stale.begin(), stale.end(), log), stale.end()) << what << ": the log is not kept aside";
    };

    crashWhileSaving(bookPath(), "s3cret", 3);
    std::string log = fileBytes(bookPath().string() + "-wal");
    putBack(backup, bookPath());
    expectTheCopy("a backup put back after a crash", 0);
    expectSetAside("a backup put back after a crash", log);

    // The book was written after the copy, then its program crashed: the
    // copy with the crash's log would have index entries without their rows.
    {
        Database db = openBook();
        db.execute("UPDATE amounts SET amount = amount + 1, name = name || '.'");
        db.execute("DELETE FROM amounts WHERE id % 3 = 0");
    }
    crashWhileSaving(bookPath(), "s3cret", 40);
    log = fileBytes(bookPath().string() + "-wal");
    putBack(copyWhileOpen, bookPath());
    ASSERT_EQ(journalModeByte(bookPath()), 2);
    expectTheCopy("a copy made while the book was open, put back after a crash", 1);
    expectSetAside("a copy made while the book was open, put back after a crash", log);

    // Logs of another book and of a file that is no book, beside a book its
    // program left by a crash (its header in write-ahead mode).
    const std::filesystem::path other = folder / "other.mdb";
    {
        Database db = Database::create(other, "s3cret");
        db.execute("CREATE TABLE amounts (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, amount CURRENCY, term LONG)");
        db.execute("CREATE TABLE more (id INTEGER PRIMARY KEY, v TEXT)");
    }
    crashWhileSaving(other, "s3cret", 500);
    // A file that is no book once its log is applied.
    const std::filesystem::path plain = folder / "plain.db";
    Database::create(plain, "s3cret").execute("CREATE TABLE amounts (id INTEGER PRIMARY KEY, name TEXT, amount CURRENCY)");
    crashAfter(plain, "s3cret", [](Database& db) {
        db.execute("DROP TABLE _jet_book");
        for (int i = 0; i < 500; ++i) db.execute("INSERT INTO amounts (name, amount) VALUES (?, 1)", {"theirs " + std::to_string(i)});
    });
    for (const std::filesystem::path& foreign : {other, plain}) {
        putBack(copyWhileOpen, bookPath());
        std::filesystem::copy_file(foreign.string() + "-wal", bookPath().string() + "-wal",
                                   std::filesystem::copy_options::overwrite_existing);
        const uintmax_t size = std::filesystem::file_size(bookPath());
        expectTheCopy("the log of " + foreign.filename().string() + " beside it", 1);
        expectSetAside("the log of " + foreign.filename().string(), fileBytes(foreign.string() + "-wal"));
        EXPECT_GE(std::filesystem::file_size(bookPath()), size);
    }
}

// The log a crash leaves is the book's own: the next opening applies it.
TEST_F(DatabaseTest, TheLogAProgramLeftByACrashIsApplied) {
    crashWhileSaving(bookPath(), "s3cret", 300);
    Database db = openBook();
    EXPECT_EQ(db.checkStructure(), std::vector<std::string>());
    EXPECT_EQ(db.openRecordset("select count(*) as n from amounts where name like 'lost*'").field("n").asLong(), 300);
    EXPECT_FALSE(std::filesystem::exists(bookPath().string() + "-wal.stale"));
}

// A book that is damaged with and without the log beside it, or a file that
// is no book with a crash's log beside it, is refused, and neither the file
// nor the log is changed: both can be handed to a repair tool as they are.
TEST_F(DatabaseTest, ABookDamagedWithOrWithoutItsLogIsRefusedUntouched) {
    const auto overwrite = [](const std::filesystem::path& file, std::streamoff offset, size_t bytes) {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(offset);
        for (size_t i = 0; i < bytes; ++i) out.put(static_cast<char>((i * 7919 + 13) & 0xff));
    };
    struct Damage {
        const char* what;
        std::function<void(const std::filesystem::path&)> beforeCrash;
        std::function<void(const std::filesystem::path&)> afterCrash;
    };
    const Damage damages[] = {
        {"a row missing from an index",
         [](const std::filesystem::path& book) {
             testing::addRowMissingFromIndex(book, "amounts_term", "INSERT INTO amounts (name) VALUES ('unindexed')");
         },
         [](const std::filesystem::path&) {}},
        {"a page of the table list",
         [](const std::filesystem::path& book) {
             // Enough tables that the list spans pages the crash's saves do not touch.
             Database db = Database::open(book, ";pwd=s3cret");
             Transaction t(db);
             for (int i = 0; i < 60; ++i)
                 db.execute("CREATE TABLE listed_" + std::to_string(i) + " (id INTEGER PRIMARY KEY, " +
                            std::string(60, 'c') + std::to_string(i) + " TEXT)");
             t.commit();
         },
         [&](const std::filesystem::path& book) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open_v2(("file:" + book.string() + "?immutable=1").c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
                       SQLITE_OK);
             sqlite3_stmt* leaf = nullptr;
             sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'sqlite_schema' AND pagetype = 'leaf' "
                                    "AND pageno > 1 ORDER BY pageno LIMIT 1", -1, &leaf, nullptr);
             const bool found = sqlite3_step(leaf) == SQLITE_ROW;
             const int64_t page = found ? sqlite3_column_int64(leaf, 0) : 0;
             sqlite3_finalize(leaf);
             sqlite3_close(db);
             ASSERT_TRUE(found) << "the table list fits one page";
             overwrite(book, (page - 1) * 4096 + 8, 1000);
         }},
        {"a file that is no book (8 KiB of other bytes)", [](const std::filesystem::path&) {},
         [&](const std::filesystem::path& book) {
             std::filesystem::resize_file(book, 8192);
             overwrite(book, 0, 8192);
         }},
        {"an empty file", [](const std::filesystem::path&) {},
         [](const std::filesystem::path& book) { std::filesystem::resize_file(book, 0); }},
    };
    int made = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        const std::filesystem::path file = folder / ("damaged" + std::to_string(++made) + ".mdb");
        makeAmountsBook(file);
        {
            Database db = Database::open(file, ";pwd=s3cret");
            Transaction t(db);
            for (int i = 0; i < 300; ++i)
                db.execute("INSERT INTO amounts (name, amount) VALUES (?, 2)", {"kept " + std::to_string(i)});
            t.commit();
        }
        damage.beforeCrash(file);
        crashWhileSaving(file, "s3cret", 3);
        damage.afterCrash(file);
        std::filesystem::remove(file.string() + "-shm");
        const std::string book = fileBytes(file), log = fileBytes(file.string() + "-wal");
        EXPECT_EQ(errorNumber([&] { Database::open(file, ";pwd=s3cret"); }), 3049);
        EXPECT_TRUE(fileBytes(file) == book) << "the book was written";
        EXPECT_TRUE(fileBytes(file.string() + "-wal") == log) << "the log was written";
    }
}

// The full check compares every index with its table. The log-in asks for it
// as needed: a book found as a closing leaves it gets the structure check;
// one found left open (write-ahead mode: a crash, a copy made while open)
// the full one, and it stays so, its closing not folding it, until it passes.
TEST_F(DatabaseTest, TheCheckFindsARowMissingFromAnIndexInABookFoundLeftOpen) {
    openBook().execute("INSERT INTO amounts (name, amount) VALUES ('first', 1)");
    EXPECT_FALSE(openBook().foundLeftOpen());
    testing::addRowMissingFromIndex(bookPath(), "amounts_term",
                                    "INSERT INTO amounts (name) VALUES ('unindexed'); PRAGMA journal_mode=WAL;");
    ASSERT_EQ(journalModeByte(bookPath()), 2);
    for (int opening = 0; opening < 2; ++opening) {
        Database db = openBook();
        EXPECT_TRUE(db.foundLeftOpen());
        const std::vector<std::string> faults = db.checkStructure(Database::Check::AsNeeded);
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find("missing from index amounts_term"), std::string::npos)
            << faults.front();
    }
    EXPECT_EQ(journalModeByte(bookPath()), 2);
    EXPECT_FALSE(openBook().checkStructure().empty());

    // Mended, it passes, and closes into one file again.
    openBook().execute("REINDEX");
    {
        Database db = openBook();
        EXPECT_TRUE(db.foundLeftOpen());
        EXPECT_EQ(db.checkStructure(Database::Check::AsNeeded), std::vector<std::string>());
        EXPECT_FALSE(db.foundLeftOpen());
    }
    EXPECT_EQ(journalModeByte(bookPath()), 1);
    EXPECT_FALSE(std::filesystem::exists(bookPath().string() + "-wal"));
}

// Another program holding the book (a browser, the engine's shell): the
// opening says so, naming it, within moments, writes nothing, and opens the
// book once the other program has let go.
TEST_F(DatabaseTest, ABookHeldByAnotherProgramIsNamedInUseAndLeftAlone) {
    if (!testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    struct Case {
        const char* what;
        bool leftByACrash;  // the book in write-ahead mode, a log beside it
        const char* sql;
    };
    const Case cases[] = {
        {"a write lock", false, "BEGIN EXCLUSIVE; INSERT INTO amounts (name) VALUES ('theirs');"},
        {"a read", false, "BEGIN; SELECT count(*) FROM amounts;"},
        {"a read of a book left by a crash", true, "BEGIN; SELECT count(*) FROM amounts;"},
        {"a book left by a crash, open there", true, "SELECT count(*) FROM amounts;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.leftByACrash) crashWhileSaving(bookPath(), "s3cret", 2);
        testing::OtherProgram other(bookPath(), c.sql);
        const std::string book = fileBytes(bookPath());
        try {
            openBook();
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 3045) << e.what();
            EXPECT_NE(e.description().find(bookPath().string()), std::string::npos) << e.description();
            EXPECT_NE(e.description().find("sqlite3, process " + std::to_string(other.pid())), std::string::npos)
                << e.description();
        }
        EXPECT_TRUE(fileBytes(bookPath()) == book) << "the book was written";
        EXPECT_FALSE(std::filesystem::exists(bookPath().string() + "-wal.stale"));
        other.end();
        Database db = openBook();
        EXPECT_EQ(db.openRecordset("select count(*) as n from amounts where name = 'theirs'").field("n").asLong(), 0);
        if (c.leftByACrash)
            EXPECT_EQ(db.openRecordset("select count(*) as n from amounts where name like 'lost*'").field("n").asLong(), 2);
        db.execute("DELETE FROM amounts");
    }
}

// The book folded into its one file while another program reads it: folded
// once the reader lets go, else said so, with the log still beside the book.
TEST_F(DatabaseTest, FoldingWaitsForAReaderAndSaysWhenItCannot) {
    if (!testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    Database db = openBook();
    db.execute("INSERT INTO amounts (name, amount) VALUES ('saved', 5)");
    {
        testing::OtherProgram reader(bookPath(), "BEGIN; SELECT count(*) FROM amounts;");
        const FoldResult result = db.foldIntoOneFile(std::chrono::milliseconds(300));
        EXPECT_FALSE(result.folded);
        EXPECT_NE(result.holder.find("sqlite3, process " + std::to_string(reader.pid())), std::string::npos)
            << result.holder;
        EXPECT_EQ(journalModeByte(bookPath()), 2);
        EXPECT_TRUE(std::filesystem::exists(bookPath().string() + "-wal"));

        // The reader lets go while the fold waits.
        std::thread ending([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            reader.end();
        });
        const FoldResult later = db.foldIntoOneFile(std::chrono::seconds(20));
        ending.join();
        EXPECT_TRUE(later.folded);
    }
    EXPECT_EQ(journalModeByte(bookPath()), 1);
    EXPECT_FALSE(std::filesystem::exists(bookPath().string() + "-wal"));
    std::filesystem::copy_file(bookPath(), folder / "copy.mdb");
    EXPECT_EQ(Database::open(folder / "copy.mdb", ";pwd=s3cret")
                  .openRecordset("select amount from amounts where name = 'saved'")
                  .field("amount")
                  .asCurrency(),
              cur("5"));
}

// A fold held up only by another connection of this very program (a second
// view of the book still reading): not folded, and no other program is named
// as the holder, since there is none.
TEST_F(DatabaseTest, AFoldHeldUpByThisProgramsOwnReaderNamesNoProgram) {
    Database db = openBook();
    db.execute("INSERT INTO amounts (name, amount) VALUES ('saved', 5)");
    std::optional<FoldResult> result;
    {
        testing::OwnConnection own;
        Database reader = openBook();
        reader.forEachRow("select name from amounts", {}, [&](const std::vector<Value>&) {
            if (!result) result = db.foldIntoOneFile(std::chrono::milliseconds(100));
        });
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->folded);
    EXPECT_EQ(result->holder, "");
    EXPECT_TRUE(db.foldIntoOneFile(std::chrono::milliseconds(100)).folded);
}

// A book left by a crash whose log's index may not be changed (an immutable
// file; some network shares refuse it so): it opens for reading, as on
// read-only media, with every save of its log, and refuses writes as
// read-only; neither the book nor its log is written.
TEST_F(DatabaseTest, ABookLeftByACrashWhoseLogIndexMayNotBeChangedOpensForReadingWithItsSaves) {
    crashAfter(bookPath(), "s3cret", [](Database& db) {
        for (int i = 0; i < 5; ++i) db.execute("INSERT INTO amounts (name, amount) VALUES (?, 1)", {"crash " + std::to_string(i)});
    });
    const std::filesystem::path index = bookPath().string() + "-shm", log = bookPath().string() + "-wal";
    ASSERT_TRUE(std::filesystem::exists(index));
    const std::string bookBytes = fileBytes(bookPath()), logBytes = fileBytes(log);
    if (!testing::setImmutable(index, true)) GTEST_SKIP() << "no file can be made immutable here";
    const std::shared_ptr<void> changeable(nullptr, [&](void*) { testing::setImmutable(index, false); });
    {
        Database db = openBook();
        EXPECT_TRUE(db.readOnly());
        EXPECT_EQ(db.openRecordset("SELECT count(*) AS n FROM amounts WHERE name LIKE 'crash *'").field("n").asLong(), 5);
        EXPECT_EQ(db.checkStructure(), std::vector<std::string>());
        EXPECT_EQ(errorNumber([&] { db.execute("INSERT INTO amounts (name) VALUES ('after')"); }), 3027);
    }
    EXPECT_TRUE(fileBytes(bookPath()) == bookBytes) << "the book was written";
    EXPECT_TRUE(fileBytes(log) == logBytes) << "the log was written";
}

TEST_F(DatabaseTest, BoundTextIsOrdinaryCharacters) {
    Database db = openBook();
    db.execute("INSERT INTO amounts (name) VALUES (?)", {"O'Brien"});
    db.execute("INSERT INTO amounts (name) VALUES ('other')");
    EXPECT_EQ(db.openRecordset("select * from amounts where name = ?", {"o'brien"}).recordCount(), 1);
    EXPECT_EQ(db.openRecordset("select * from amounts where name = ?", {"' or ''='"}).recordCount(), 0);
    EXPECT_EQ(db.openRecordset("select * from amounts where name like ?", {"*'*"}).recordCount(), 1);
}

TEST_F(DatabaseTest, CurrencyIsExactAndTermIdsKeepTenDigits) {
    Database db = openBook();
    db.execute("INSERT INTO amounts (name, amount, term) VALUES ('a', ?, ?)", {cur("0.1"), int64_t{2201010000}});
    db.execute("INSERT INTO amounts (name, amount, term) VALUES ('b', ?, ?)", {cur("0.2"), int64_t{2112312359}});
    db.execute("INSERT INTO amounts (name, amount, term) VALUES ('c', ?, ?)", {Value(), int64_t{9912312359}});

    Recordset sum = db.openRecordset(
        "select sum(iif(amount is null,0,amount)) as total, max(term) as mysessionid from amounts");
    EXPECT_EQ(sum.field("TOTAL").asCurrency(), cur("0.3"));
    EXPECT_EQ(sum.field("MySessionID").asLong(), 9912312359);

    Recordset rs = db.openRecordset("select * from amounts where term = 2201010000");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("amount"), Value(cur("0.1")));
    EXPECT_EQ(rs.field("term"), Value(int64_t{2201010000}));
}

TEST_F(DatabaseTest, DatesAreStoredAsIsoTextAndSortByTime) {
    Database db = openBook();
    Recordset rs = db.openRecordset("amounts");
    for (const char* day : {"02/01/2015", "10/12/2014", "10/12/2014 09:30:00"}) {
        rs.addNew();
        rs.setField("name", day);
        rs.setField("day", day);
        rs.update();
    }
    Recordset sorted = db.openRecordset("select cast(day as text) as stored from amounts order by day");
    std::vector<std::string> stored;
    for (; !sorted.eof(); sorted.moveNext()) stored.push_back(sorted.field("stored").asText());
    EXPECT_EQ(stored, (std::vector<std::string>{"2014-12-10", "2014-12-10 09:30:00", "2015-01-02"}));

    EXPECT_EQ(db.openRecordset("select * from amounts where day <= datevalue('10/12/2014')").recordCount(), 1);
    EXPECT_EQ(db.openRecordset("select * from amounts where day < datevalue(?)", {"11/12/2014"}).recordCount(), 2);
    EXPECT_EQ(errorNumber([&] { db.openRecordset("select * from amounts where day < datevalue(?)", {"soon"}); }),
              3464);
}

TEST_F(DatabaseTest, TransactionGuardRollsBackUnlessCommitted) {
    Database db = openBook();
    try {
        Transaction t(db);
        db.execute("INSERT INTO amounts (name) VALUES ('kept?')");
        db.execute("INSERT INTO amounts (name) VALUES ('KEPT?')");  // duplicate without regard to case
        t.commit();
        FAIL() << "duplicate accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3022);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.openRecordset("amounts").recordCount(), 0);

    {
        Transaction t(db);
        db.execute("INSERT INTO amounts (name) VALUES ('kept')");
        t.commit();
    }
    EXPECT_EQ(Database::open(bookPath(), ";pwd=s3cret").openRecordset("amounts").recordCount(), 1);
    EXPECT_EQ(errorNumber([&] { db.commitTrans(); }), 3034);
    EXPECT_EQ(errorNumber([&] { db.rollback(); }), 3034);
}

TEST_F(DatabaseTest, NestedTransactionsUndoOnlyTheirOwnWork) {
    Database db = openBook();
    db.beginTrans();
    db.execute("INSERT INTO amounts (name) VALUES ('outer')");
    db.beginTrans();
    db.execute("INSERT INTO amounts (name) VALUES ('inner')");
    db.rollback();
    db.commitTrans();
    Recordset rs = db.openRecordset("amounts");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("name").asText(), "outer");
}

TEST_F(DatabaseTest, OneTransactionCoversEveryDatabaseOnTheFile) {
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_symlink(bookPath(), folder / "link.mdb");
    std::filesystem::create_directory_symlink(folder.path(), folder / "folder-link");
    // Other spellings of the book's path, as a second Data control may be given.
    const std::filesystem::path spellings[] = {
        bookPath(), folder / "." / "Book.mdb", folder / "sub" / ".." / "Book.mdb", folder / "link.mdb",
        folder / "folder-link" / "Book.mdb", folder / "BOOK.MDB",
    };
    for (const std::filesystem::path& spelling : spellings) {
        SCOPED_TRACE(spelling.string());
        Database writer = openBook();
        Database other = Database::open(spelling, ";pwd=s3cret");
        writer.beginTrans();
        writer.execute("INSERT INTO amounts (name) VALUES ('bulk')");
        EXPECT_TRUE(other.inTransaction());
        Recordset rs = other.openRecordset("amounts");
        rs.addNew();
        rs.setField("name", "row");
        rs.update();
        EXPECT_EQ(other.openRecordset("amounts").recordCount(), 2);
        writer.rollback();
        EXPECT_EQ(other.openRecordset("amounts").recordCount(), 0);
    }
}

}  // namespace
}  // namespace jet
