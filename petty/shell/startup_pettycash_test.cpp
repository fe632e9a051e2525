#include "petty/shell/startup_pettycash.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>

#include "petty/shell/crashed_book_test_support.h"
#include "petty/shell/pettycash_main.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/test_support.h"
#include "platform/jet/page_cache.h"
#include "platform/jet/testing/another_connection.h"
#include "platform/jet/testing/crashed_book.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/other_program.h"
#include "platform/vb/text_functions.h"

namespace petty {
namespace {

using forms::ProgramEnded;
using testing::crashWithSaves;
using testing::kApprovalPassword;
using testing::kNormalPassword;
using testing::savesIn;

class LogInTest : public testing::ShellTest {
protected:
    STARTUPpettycash& window() { return formInstances().get<STARTUPpettycash>(); }

    // Shows the log-in, types the password and presses Enter. False when the program ended.
    bool logIn(const std::string& typed) {
        window().show();
        forms::user::typeText(window().Text1, typed);
        try {
            forms::user::pressKey(window().Text1, forms::vbKeyReturn);
        } catch (const ProgramEnded&) {
            return false;
        }
        return true;
    }
    // One refused attempt in a program of its own: a Ui that has ended takes no further box.
    void expectRefusedAttempt(const std::string& typed) {
        formInstances().releaseAll();
        forms::TestUi own;
        forms::ScopedUi use(own);
        own.expectMessage(kDenied);
        EXPECT_FALSE(logIn(typed));
        EXPECT_EQ(own.journalLines(),
                  (std::vector<std::string>{"beep", "msgbox: " + std::string(kDenied), "end"}));
        EXPECT_NO_THROW(own.verifyDone());
        EXPECT_FALSE(mainWindowShown());
    }
    // The messages of a log-in (in a program of its own) that tell of a log set aside.
    std::vector<std::string> logsToldAtALogIn() {
        formInstances().releaseAll();
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        EXPECT_TRUE(logIn(kNormalPassword));
        std::vector<std::string> told;
        for (const std::string& m : agreeing.messages)
            if (m.find("not applied") != std::string::npos) told.push_back(m);
        return told;
    }
    bool mainWindowShown() {
        const auto& loaded = forms::app().loadedForms();
        return std::any_of(loaded.begin(), loaded.end(), [](forms::Form* f) { return f->name() == "Pettycashmain"; });
    }

    static constexpr const char* kDenied = "Access denied!!. Please check username and password!!";
};

// The log-in's full reads of the book (its check, the settings, the
// register's rows) run on the small page cache; the walks after it get the
// larger one, so the memory the log-in leaves is the small cache's.
TEST_F(LogInTest, TheLogInReadsOnTheSmallPageCacheAndTheWalksAfterItOnTheLarger) {
    int statements = 0;
    int64_t largest = 0;
    {
        const jet::testing::BeforeEachStatement watch([&] {
            ++statements;
            largest = std::max(largest, jet::pageCacheKib());
        });
        ASSERT_TRUE(logIn(kNormalPassword));
    }
    ASSERT_TRUE(mainWindowShown());
    EXPECT_GT(statements, 0);
    EXPECT_EQ(largest, jet::kLogInPageCacheKib);
    EXPECT_EQ(jet::pageCacheKib(), jet::kPageCacheKib);
    EXPECT_EQ(openBook(bookPath(folder.path())).pageCacheKib(), jet::kPageCacheKib) << "the register's connection";
}

TEST_F(LogInTest, WarnsOfASmallScreenWithItsSize) {
    struct Case {
        int width, height;
        bool warns;
    };
    for (const Case c : {Case{1199, 900, true}, Case{1200, 760, false}, Case{1600, 759, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ui.clearJournal();
        ui.setScreen({c.width * 15, c.height * 15, 15, 15});
        if (c.warns)
            ui.expectMessage("Your screen resolution set to low value (" + std::to_string(c.width) + " x " +
                             std::to_string(c.height) +
                             ") !! Set the screen resolution to higher value. Else some part of the screen may not "
                             "be visible!");
        STARTUPpettycash login;
        login.show();
        EXPECT_EQ(ui.messages().size(), c.warns ? 1u : 0u);
        EXPECT_TRUE(login.visible());  // nothing else depends on the check
        login.unload();
    }
}

TEST_F(LogInTest, LoadBuildsThePathsFromTheProgramFolder) {
    const auto capitals = folder / "Books" / "MyBook";
    std::filesystem::create_directories(capitals);
    for (const std::string& given : {capitals.string(), capitals.string() + "\\"}) {
        SCOPED_TRACE(given);
        resetAppState();
        appState().programFolder = given;
        STARTUPpettycash login;
        login.show();
        const std::string lowered = vb::lcase(folder.path().string()) + "/books/mybook\\";
        EXPECT_EQ(appState().appFolder, lowered);
        EXPECT_EQ(appState().businessDbPath, lowered + "BUSINESS.MDB");
        EXPECT_EQ(appState().documentsFolder, given + "\\documents\\");
        EXPECT_EQ(appState().companyName, "MyBook");
        login.unload();
    }
    resetAppState();
    appState().programFolder = capitals.string();
    appState().documentsFolder = "/elsewhere\\documents\\";
    STARTUPpettycash login;
    login.show();
    EXPECT_EQ(appState().documentsFolder, "/elsewhere\\documents\\");
}

TEST_F(LogInTest, LogsInFromAFolderWithCapitals) {
    const auto capitals = folder / "Books" / "MyBook";
    createBook(capitals, "Other1", "Other2");
    appState().programFolder = capitals.string();
    ASSERT_TRUE(logIn("other1"));  // the lower-cased businessDbPath still finds the book
    EXPECT_TRUE(mainWindowShown());
    EXPECT_EQ(window().Data1.databaseName(), (capitals / "business.mdb").string());
}

TEST_F(LogInTest, PasswordBoxHidesWhatIsTypedAndEnterLogsIn) {
    STARTUPpettycash& login = window();
    login.show();
    EXPECT_EQ(login.Text1.passwordChar(), '*');
    EXPECT_EQ(login.Text1.toolTip(), "Enter the log-in password here.");
    EXPECT_TRUE(login.Text1.hasFocus());
    EXPECT_EQ(login.defaultButton(), &login.Command1);
    EXPECT_LT(login.Command1.left() + login.Command1.width(), 0);  // outside the window
    EXPECT_EQ(login.lblProgram.caption(), "Ostrelle");
    EXPECT_EQ(login.lblSubtitle.caption(), "Pettycash Management");
    EXPECT_EQ(login.lblLogin.caption(), "Log in:");
}

TEST_F(LogInTest, TheProgramsNameStandsOutAndNothingShownIsCutOff) {
    STARTUPpettycash& login = window();
    EXPECT_TRUE(forms::testing::controlsCutOff(login).empty());
    EXPECT_TRUE(login.lblProgram.font().bold);
    EXPECT_GT(login.lblProgram.font().size, login.lblSubtitle.font().size);
    EXPECT_GT(login.lblSubtitle.font().size, login.lblVersion.font().size);
    EXPECT_EQ(login.lblVersion.font(), forms::Font{});  // the rest keeps the layout font
}

TEST_F(LogInTest, NormalPasswordTrimmedAndInAnyCaseLogsIn) {
    ASSERT_TRUE(logIn("   sEcReT1  "));
    EXPECT_EQ(appState().enteredPassword, "SECRET1");
    EXPECT_EQ(appState().currentUserName, "Unknown");  // the book's Username holds no value
    EXPECT_FALSE(appState().superUserLogin);
    EXPECT_TRUE(ui.journal().empty());
    EXPECT_TRUE(mainWindowShown());
    EXPECT_FALSE(window().isLoaded());
    EXPECT_EQ(formInstances().get<Pettycashmain>().caption(), "Ostrelle from Kelvra Technologies    User : Unknown");
}

TEST_F(LogInTest, NormalLogInTakesTheUserName) {
    setSetting("Username", "Ravi");
    ASSERT_TRUE(logIn(kNormalPassword));
    EXPECT_EQ(appState().currentUserName, "Ravi");
}

TEST_F(LogInTest, ApprovalLogInNamesTheUserOrWarns) {
    struct Case {
        jet::Value approvalName;
        std::string expectedUser;
        std::string message;
    };
    const Case cases[] = {
        {"Meera", "Meera",
         "Meera's  log-in can be used only for editing existing transactions. New transactions cannot be entered."},
        {jet::Value(), "Unknown",
         "User name is not entered in configuration for this user!! Please correct the error, log out and then "
         "log-in again!!"},
        {"", "", "'s  log-in can be used only for editing existing transactions. New transactions cannot be entered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedUser);
        formInstances().releaseAll();
        resetAppState();
        appState().programFolder = folder.path().string();
        ui.clearJournal();
        setSetting("ApprovalUsername", c.approvalName);
        ui.expectMessage(c.message);
        ASSERT_TRUE(logIn(" boss2"));
        EXPECT_TRUE(appState().superUserLogin);
        EXPECT_EQ(appState().currentUserName, c.expectedUser);
        EXPECT_EQ(ui.journalLines(), std::vector<std::string>{"msgbox: " + c.message});
        EXPECT_TRUE(mainWindowShown());
    }
}

TEST_F(LogInTest, SamePasswordForBothLogsInTheNormalUser) {
    setSetting("ApprovalPassword", kNormalPassword);
    setSetting("Username", "Ravi");
    setSetting("ApprovalUsername", "Meera");
    ASSERT_TRUE(logIn(kNormalPassword));
    EXPECT_EQ(appState().currentUserName, "Ravi");
    EXPECT_FALSE(appState().superUserLogin);
}

TEST_F(LogInTest, WrongPasswordEndsTheProgramAtOnce) {
    expectRefusedAttempt("secret");
    EXPECT_EQ(appState().currentUserName, "");
}

TEST_F(LogInTest, QuotesInThePasswordAreOrdinaryCharacters) {
    for (const char* typed : {"'", "' or ''='", "Secret1' or '1'='1", "x' or password like '*"}) {
        SCOPED_TRACE(typed);
        expectRefusedAttempt(typed);
    }
    formInstances().releaseAll();
    setSetting("Password", "it's");
    ASSERT_TRUE(logIn("IT'S"));
    EXPECT_TRUE(mainWindowShown());
}

TEST_F(LogInTest, EmptyPasswordMatchesOnlyAnEmptyText) {
    setSetting("Password", jet::Value());
    expectRefusedAttempt("   ");

    formInstances().releaseAll();
    setSetting("Password", "");
    ASSERT_TRUE(logIn(""));
    EXPECT_FALSE(appState().superUserLogin);
}

TEST_F(LogInTest, ABookThatCannotBeUsedIsNamedDamagedWithWhatWasFound) {
    const std::filesystem::path book = bookPath(folder.path());
    const auto damageAt = [&](std::streamoff offset, size_t bytes) {
        std::fstream file(book, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        for (size_t i = 0; i < bytes; ++i) file.put(static_cast<char>((i * 7919 + 13) & 0xff));
    };
    const auto truncateTo = [&](uintmax_t size) { std::filesystem::resize_file(book, size); };
    struct Fault {
        const char* what;
        std::function<void()> make;
        const char* found;  // part of what the message says was found
    };
    const std::vector<Fault> faults = {
        {"no settings table", [&] { openBook(book).execute("DROP TABLE config"); }, "the table config is missing"},
        {"no settings row", [&] { openBook(book).execute("DELETE FROM config"); }, "No current record."},
        {"no option column", [&] { openBook(book).execute("ALTER TABLE config DROP COLUMN reminddays"); },
         "the table config has no column reminddays"},
        {"not a book", [&] { writeFile(book); }, ""},
        {"empty file", [&] { truncateTo(0); }, ""},
        {"truncated", [&] { truncateTo(std::filesystem::file_size(book) / 2); }, ""},
        {"random bytes in the middle", [&] { damageAt(4096, 4096); }, ""},
        {"an amount beyond any currency",
         [&] {
             jet::Database db = openBook(book);
             db.execute("INSERT INTO pettycash ([Closed], [TermID]) VALUES ('No', 1)");
             db.execute("UPDATE pettycash SET Credit = 1e300");
         },
         "has a Credit outside the range of an amount"},
        {"another book password", [&] { openBook(book).execute("UPDATE _jet_book SET value = 'other' WHERE name = 'password'"); },
         "Not a valid password."},
        {"a voucher missing from an index of a book left open",
         [&] {
             // A book found as a program leaves it open (a copy made while open).
             jet::testing::addRowMissingFromIndex(
                 book, "pettycash_open_amounts",
                 "INSERT INTO pettycash ([Closed], [TermID], [Debit]) VALUES ('No', 1, 5); PRAGMA journal_mode=WAL;");
         },
         "missing from index pettycash_open_amounts"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        formInstances().releaseAll();  // the last attempt's window keeps the old book open
        std::filesystem::remove(book);
        createBook(folder.path(), kNormalPassword, kApprovalPassword);
        {
            // Enough rows that the middle of the file holds table pages.
            jet::Database db = openBook(book);
            jet::Transaction fill(db);
            for (int i = 0; i < 300; ++i)
                db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', ?)", {std::string(100, 'y')});
            fill.commit();
        }
        fault.make();
        // What the check finds (the engine's words for a broken file), or the
        // log-in's own failure when the file and its tables are sound.
        std::string found = [&] {
            try {
                jet::Database db = openBook(book);
                return bookDamage(db);
            } catch (const jet::Error& e) {
                return e.description();
            }
        }();
        if (found.empty()) found = fault.found;
        EXPECT_NE(found.find(fault.found), std::string::npos) << found;
        formInstances().releaseAll();
        forms::TestUi own;
        forms::ScopedUi use(own);
        own.expectMessage("The book " + book.string() + " is damaged or is not an Ostrelle book: " + found);
        EXPECT_FALSE(logIn(kNormalPassword));
        EXPECT_NO_THROW(own.verifyDone());
        EXPECT_EQ(own.journalLines().back(), "end");
        EXPECT_FALSE(mainWindowShown());
    }
}

// Another program holding the book (a database browser writing or reading
// it): the log-in says the book is in use, naming the program, ends, and has
// written nothing; the book is never called damaged.
TEST_F(LogInTest, ABookHeldByAnotherProgramIsNamedInUseNotDamaged) {
    if (!jet::testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    const std::filesystem::path book = bookPath(folder.path());
    const auto bytes = [&] {
        std::ifstream in(book, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* sql : {"BEGIN EXCLUSIVE; UPDATE config SET reminddays = 9;", "BEGIN; SELECT count(*) FROM config;"}) {
        SCOPED_TRACE(sql);
        formInstances().releaseAll();
        jet::testing::OtherProgram other(book, sql);
        const std::string before = bytes();
        const std::string holder = "sqlite3, process " + std::to_string(other.pid()) + ", " +
                                   std::filesystem::read_symlink("/proc/" + std::to_string(other.pid()) + "/exe").string();
        forms::TestUi own;
        forms::ScopedUi use(own);
        own.expectMessage(bookInUseMessage(book, jet::errors::fileInUse(book.string(), holder)));
        EXPECT_FALSE(logIn(kNormalPassword));
        EXPECT_NO_THROW(own.verifyDone());
        EXPECT_EQ(own.journalLines().back(), "end");
        EXPECT_FALSE(mainWindowShown());
        EXPECT_TRUE(bytes() == before) << "the book was written";
        other.end();
    }
    formInstances().releaseAll();
    EXPECT_TRUE(logIn(kNormalPassword));  // once the other program has let go
}

// A log beside the book that is not its own (a backup put back after the
// book's program crashed) is set aside at the program's start, and the
// log-in says so, naming the file that keeps it, once.
TEST_F(LogInTest, ALogSetAsideAtStartIsToldNamingTheFileThatKeepsIt) {
    const std::filesystem::path book = bookPath(folder.path());
    std::filesystem::copy_file(book, folder / "backup.mdb");
    crashWithSaves(book, 20);
    std::filesystem::copy_file(folder / "backup.mdb", book, std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::filesystem::path> stale{folder / "business.mdb-wal.stale"};
    for (int start = 0; start < 2; ++start) {
        formInstances().releaseAll();
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        firstRunOf(book);  // the program's start opens the book before the log-in
        EXPECT_TRUE(logIn(kNormalPassword));
        std::vector<std::string> told;
        for (const std::string& m : agreeing.messages)
            if (m.find("not applied") != std::string::npos) told.push_back(m);
        if (start == 0) {
            ASSERT_EQ(told.size(), 1u) << "the log set aside is not told once";
            EXPECT_NE(told.front().find(stale.front().string() + ":"), std::string::npos) << told.front();
        } else {
            EXPECT_EQ(told, std::vector<std::string>()) << "told again at the next start";
        }
    }
    EXPECT_EQ(jet::testing::logsSetAsideBeside(book), stale);
    EXPECT_EQ(savesIn(book), 0);
}

// A start that set a log aside and was killed before the log-in said so: the
// next start tells of it, once; a log set aside later is told of in turn.
TEST_F(LogInTest, ALogSetAsideByAStartKilledBeforeItToldIsToldAtTheNextStart) {
    const std::filesystem::path book = bookPath(folder.path());
    std::filesystem::copy_file(book, folder / "backup.mdb");
    const auto setAsideByAKilledStart = [&] {
        formInstances().releaseAll();  // the last log-in's windows keep the book open
        crashWithSaves(book, 20);
        std::filesystem::copy_file(folder / "backup.mdb", book, std::filesystem::copy_options::overwrite_existing);
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                jet::Database db = openBook(book);
            } catch (...) {
            }
            ::kill(::getpid(), SIGKILL);  // before anything is told
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    };
    for (const char* kept : {"business.mdb-wal.stale", "business.mdb-wal.stale.2"}) {
        SCOPED_TRACE(kept);
        setAsideByAKilledStart();
        ASSERT_EQ(jet::testing::logsSetAsideBeside(book).back(), folder / kept);
        const std::vector<std::string> told = logsToldAtALogIn();
        ASSERT_EQ(told.size(), 1u) << "the log set aside is not told once";
        EXPECT_NE(told.front().find((folder / kept).string() + ":"), std::string::npos) << told.front();
        EXPECT_EQ(logsToldAtALogIn(), std::vector<std::string>()) << "told again at the next start";
    }
    formInstances().releaseAll();
    EXPECT_EQ(savesIn(book), 0);
}

// A start stopped while the log-in tells of a log it set aside (killed at
// the message): the log was not told, and the next start tells of it, once.
TEST_F(LogInTest, ALogWhoseMessageAStopCutShortIsToldAtTheNextStart) {
    const std::filesystem::path book = bookPath(folder.path());
    std::filesystem::copy_file(book, folder / "backup.mdb");
    crashWithSaves(book, 20);
    std::filesystem::copy_file(folder / "backup.mdb", book, std::filesystem::copy_options::overwrite_existing);
    formInstances().releaseAll();
    const pid_t child = ::fork();
    if (child == 0) {
        forms::AgreeingUi agreeing;
        agreeing.onMessage = [](const std::string& m) {
            if (m.find("not applied") != std::string::npos) ::kill(::getpid(), SIGKILL);
        };
        forms::ScopedUi use(agreeing);
        logIn(kNormalPassword);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the log-in told nothing";
    const std::filesystem::path stale = folder / "business.mdb-wal.stale";
    ASSERT_EQ(jet::testing::logsSetAsideBeside(book), std::vector<std::filesystem::path>{stale});
    const std::vector<std::string> told = logsToldAtALogIn();
    ASSERT_EQ(told.size(), 1u) << "the log whose message was cut short is not told";
    EXPECT_NE(told.front().find(stale.string() + ":"), std::string::npos) << told.front();
    EXPECT_EQ(logsToldAtALogIn(), std::vector<std::string>()) << "told again at the next start";
}

// Another book's log beside this book left by a crash, and one read of the
// start and the log-in failing (EIO), at each read in turn: the other book's
// saves are never applied: the log-in sets the log aside and says so, or
// says the log could not be checked and the next start sets it aside.
TEST_F(LogInTest, AnotherBooksLogIsNeverAppliedWhenOneReadOfTheLogInFails) {
    const std::filesystem::path book = bookPath(folder.path());
    jet::testing::TestFolder otherFolder;
    createBook(otherFolder.path(), kNormalPassword, kApprovalPassword);
    const std::filesystem::path other = bookPath(otherFolder.path());
    jet::testing::crashAfter(other, std::string(kBookConnect.substr(std::string_view(";pwd=").size())),
                             [](jet::Database& db) {
                                 db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'a save')");
                             });
    crashWithSaves(book, 0);
    const std::string theirs = jet::testing::fileBytes(other.string() + "-wal");
    const testing::CrashedFiles crashedWithTheirLog(book, jet::testing::fileBytes(book), theirs);
    jet::testing::FailingSystemCalls calls;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 3000) << "the log-in never ran through";
        formInstances().releaseAll();
        crashedWithTheirLog.putBack();
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        calls.failNth(jet::testing::FailingSystemCalls::Call::Read, n, EIO);
        firstRunOf(book);
        logIn(kNormalPassword);
        const bool failed = calls.failed();
        calls.disarm();
        formInstances().releaseAll();
        ASSERT_EQ(savesIn(book), 0) << "read " << n << ": the other book's log was applied";
        const std::vector<std::filesystem::path> kept = jet::testing::logsSetAsideBeside(book);
        ASSERT_EQ(kept.size(), 1u) << "read " << n;
        EXPECT_TRUE(jet::testing::fileBytes(kept.front()) == theirs) << "read " << n;
        if (!failed) break;
    }
}

// The disk full while the log of a crashed book is checked: the log-in says
// the log could not be checked and what to do, never that the book is
// damaged; the book and its log are as they were, and once there is room the
// log-in opens the book with every save of the log.
TEST_F(LogInTest, ALogThatCouldNotBeCheckedIsToldAndKeptForTheNextStart) {
    const std::filesystem::path book = bookPath(folder.path());
    crashWithSaves(book, 20);
    const std::filesystem::path log = book.string() + "-wal";
    const std::string bookBytes = jet::testing::fileBytes(book), logBytes = jet::testing::fileBytes(log);
    {
        jet::testing::FailingSystemCalls calls;
        calls.failNth(jet::testing::FailingSystemCalls::Call::Write, 1, ENOSPC, true);
        formInstances().releaseAll();
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        firstRunOf(book);
        EXPECT_FALSE(logIn(kNormalPassword));
        calls.disarm();
        ASSERT_EQ(agreeing.messages.size(), 1u);
        const std::string& told = agreeing.messages.front();
        EXPECT_EQ(told.find("The book " + book.string() + " cannot be opened: the disk is full. "), 0u) << told;
        EXPECT_NE(told.find("could not be checked"), std::string::npos) << told;
        EXPECT_NE(told.find("Make room in the folder '" + folder.path().string() + "'"), std::string::npos) << told;
        EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
    }
    EXPECT_TRUE(jet::testing::fileBytes(book) == bookBytes) << "the book was written";
    EXPECT_TRUE(jet::testing::fileBytes(log) == logBytes) << "the log was written";
    EXPECT_EQ(jet::testing::logsSetAsideBeside(book), std::vector<std::filesystem::path>());
    formInstances().releaseAll();
    EXPECT_TRUE(logIn(kNormalPassword));
    formInstances().releaseAll();
    EXPECT_EQ(savesIn(book), 20);
}

TEST_F(LogInTest, ReadsTheOptionsBeforeJudgingThePassword) {
    setSetting("NOADVANCE", true);
    setSetting("enablecostcentre", true);
    setSetting("reminddays", 7);
    ui.expectMessage(kDenied);
    EXPECT_FALSE(logIn("wrong"));
    EXPECT_TRUE(appState().noAdvanceMode);
    EXPECT_TRUE(appState().costCentreEnabled);
    EXPECT_EQ(appState().reminderDays, 7);
}

TEST_F(LogInTest, OptionsWithoutValueAreOff) {
    appState().noAdvanceMode = true;
    appState().costCentreEnabled = true;
    appState().reminderDays = 3;
    for (const char* column : {"NOADVANCE", "enablecostcentre", "reminddays"}) setSetting(column, jet::Value());
    ASSERT_TRUE(logIn(kNormalPassword));
    EXPECT_FALSE(appState().noAdvanceMode);
    EXPECT_FALSE(appState().costCentreEnabled);
    EXPECT_EQ(appState().reminderDays, 0);
}

}  // namespace
}  // namespace petty
