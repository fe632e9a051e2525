#include "petty/app/program_start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "petty/app/new_book_window.h"
#include "petty/shell/pettycash_config_small.h"
#include "petty/shell/pettycash_main.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/startup_pettycash.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/files/testing/lock_held_elsewhere.h"
#include "platform/files/testing/read_only_view.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/application.h"
#include "platform/jet/error.h"
#include "platform/jet/file_name.h"
#include "platform/jet/testing/crashed_book.h"
#include "platform/jet/testing/other_program.h"

namespace petty {
namespace {

class FirstStartTest : public testing::ShellTest {
protected:
    FirstStartTest() : ShellTest(false) { appState().programFolder.clear(); }

    std::filesystem::path bookFolder() const { return folder / "Books"; }
    bool bookExists() const { return jet::findIgnoringCase(bookPath(bookFolder())).has_value(); }

    using Entries = std::array<const char*, 4>;
    // The passwords, each typed twice; the user names Ravi and Meera unless others are given.
    static void type(frmNewBook& w, const Entries& entries, const char* userName = "Ravi",
                     const char* approvalUserName = "Meera") {
        forms::TextBox* boxes[] = {&w.txtPassword, &w.txtPasswordAgain, &w.txtApproval, &w.txtApprovalAgain};
        for (int i = 0; i < 4; ++i) forms::user::editText(*boxes[i], entries[static_cast<size_t>(i)]);
        forms::user::editText(w.txtUserName, userName);
        forms::user::editText(w.txtApprovalUserName, approvalUserName);
    }
    STARTUPpettycash& login() { return formInstances().get<STARTUPpettycash>(); }
    // A new book whose options were stored, then left by a crash with `saves` saves in its log.
    void bookLeftByACrashWithSaves(int saves) {
        const std::filesystem::path book = bookPath(bookFolder());
        createBook(bookFolder(), "Tea4two", "Chief9");
        {
            jet::Database db = openBook(book);
            markOptionsStored(db);
        }
        jet::testing::crashAfter(book, std::string(kBookConnect.substr(std::string_view(";pwd=").size())),
                                 [saves](jet::Database& db) {
                                     for (int i = 0; i < saves; ++i)
                                         db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'a save')");
                                 });
    }
};

TEST_F(FirstStartTest, NewBookWindowCreatesTheBookThenTheLogInShows) {
    host.expectModal<frmNewBook>("frmnewbook", [](frmNewBook& w) {
        for (forms::TextBox* box : {&w.txtPassword, &w.txtPasswordAgain, &w.txtApproval, &w.txtApprovalAgain})
            EXPECT_EQ(box->passwordChar(), '*');
        type(w, {"Tea4two", "Tea4two", "Chief9", "Chief9"});
        forms::user::pressKey(w.txtApprovalAgain, forms::vbKeyReturn);
    });
    ASSERT_TRUE(startProgram(bookFolder()));
    EXPECT_TRUE(bookExists());
    EXPECT_TRUE(appState().firstRun);
    EXPECT_EQ(appState().programFolder, bookFolder().string());
    EXPECT_TRUE(login().visible());
    {
        // The user names typed there are stored with the passwords.
        jet::Recordset row = openBook(bookPath(bookFolder())).openRecordset("select * from config");
        EXPECT_EQ(row.field("Username").asText(), "Ravi");
        EXPECT_EQ(row.field("ApprovalUsername").asText(), "Meera");
    }

    // The passwords typed there log in, and the quick configuration comes first.
    host.expectModal<frmpettycashconfigSmall>("frmpettycashconfigSmall",
                                              [](frmpettycashconfigSmall& w) { forms::user::click(w.cmdupdate); });
    forms::user::typeText(login().Text1, "tea4two\r");
    Pettycashmain& main = formInstances().get<Pettycashmain>();
    EXPECT_TRUE(main.visible());
    EXPECT_FALSE(appState().superUserLogin);
    EXPECT_EQ(appState().currentUserName, "Ravi");
    EXPECT_FALSE(firstRunOf(bookPath(bookFolder())));

    // And the exit command ends the program.
    ui.expectMessage("Are you sure that you want to exit from Ostrelle?", forms::MsgResult::Yes);
    forms::user::click(main.menu("mnuExit"));
    EXPECT_TRUE(host.programEnded());
    EXPECT_TRUE(forms::app().loadedForms().empty());
}

TEST_F(FirstStartTest, MistakesAreExplainedAndCancelLeavesNoBook) {
    struct Case {
        Entries entries;
        std::string message;
        const char* userName = "Ravi";
        const char* approvalUserName = "Meera";
    };
    const Case cases[] = {
        {{"a1", "a2", "b", "b"}, "The two entries of the normal password differ."},
        {{"a", "a", "b", "c"}, "The two entries of the approval password differ."},
        {{"same", "same", "SAME", "SAME"}, "The two passwords must differ (letter case does not count at log-in)."},
        {{"", "", "b", "b"}, "Both passwords must be given."},
        {{" a", " a", "b", "b"}, "A password cannot start or end with a blank."},
        {{"a", "a", "b", "b"}, "Both user names must be given.", "", "Meera"},
        {{"a", "a", "b", "b"}, "Both user names must be given.", "Ravi", "  "},
        {{"a", "a", "b", "b"}, "The two user names must differ.", "Ravi", "Ravi"},
    };
    host.expectModal<frmNewBook>("frmnewbook", [this, &cases](frmNewBook& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            ui.expectMessage(c.message);
            type(w, c.entries, c.userName, c.approvalUserName);
            forms::user::click(w.cmdCreate);
            EXPECT_TRUE(w.visible());
        }
        forms::user::pressKey(w.txtPassword, forms::vbKeyEscape);
    });
    EXPECT_FALSE(startProgram(bookFolder()));
    EXPECT_FALSE(bookExists());
    EXPECT_FALSE(std::filesystem::exists(bookFolder()));
    EXPECT_TRUE(forms::app().loadedForms().empty());
}

TEST_F(FirstStartTest, ABookThatCannotBeMadeIsReported) {
    writeFile(bookFolder());  // a file where the folder should be
    std::string reason;
    try {
        createBook(bookFolder(), "a", "b");
    } catch (const BookError& e) {
        reason = e.what();
    }
    ASSERT_FALSE(reason.empty());
    host.expectModal<frmNewBook>("frmnewbook", [this, &reason](frmNewBook& w) {
        ui.expectMessage(reason);
        type(w, {"a", "a", "b", "b"});
        forms::user::click(w.cmdCreate);
        ASSERT_EQ(ui.journal().size(), 1u);
        EXPECT_EQ(ui.journal()[0].icon, forms::MsgIcon::Critical);
        EXPECT_TRUE(w.visible());
        forms::user::click(w.cmdCancel);
    });
    EXPECT_FALSE(startProgram(bookFolder()));
}

TEST_F(FirstStartTest, AnExistingBookGoesStraightToTheLogIn) {
    createBook(bookFolder(), "x", "y");
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "options stored" : "options never stored");
        if (configured) {
            jet::Database book = openBook(bookPath(bookFolder()));
            markOptionsStored(book);
        }
        formInstances().releaseAll();
        ASSERT_TRUE(startProgram(bookFolder().string() + "/"));
        EXPECT_EQ(appState().firstRun, !configured);
        EXPECT_EQ(appState().programFolder, bookFolder().string());
        EXPECT_TRUE(login().visible());
        EXPECT_TRUE(host.modalsShown().empty());
        EXPECT_TRUE(commandWindowRegistered(CommandWindow::Configuration));
        EXPECT_TRUE(commandWindowRegistered(CommandWindow::QuickConfiguration));
    }
}

TEST_F(FirstStartTest, ASecondProgramOnTheBookIsToldItIsOpenElsewhere) {
    createBook(bookFolder(), "x", "y");
    files::testing::LockHeldElsewhere first(bookPath(bookFolder()));  // the first program, holding the book
    ui.expectMessage("The book in " + bookFolder().string() +
                     " is open in another copy of the program. Close it there, then start again.");
    EXPECT_FALSE(startProgram(bookFolder()));
    EXPECT_FALSE(login().visible());

    // Once the first program is gone (killed: its lock goes with it) the book opens.
    first.kill();
    ASSERT_TRUE(startProgram(bookFolder()));
    EXPECT_TRUE(login().visible());
}

// Whether another process could take the lock of `book` now.
bool anotherProcessGetsTheLock(const std::filesystem::path& book) {
    const pid_t other = ::fork();
    if (other == 0) ::_exit(files::FileLock::tryTake(book) ? 0 : 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each book this process takes is locked, the second as well as the first
// (another program is refused the book now open here), and a book it has
// left is free for others.
TEST_F(FirstStartTest, EveryBookTakenInOneRunIsLockedAgainstOtherPrograms) {
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"A", "B"}, {"B", "A"}, {"A", "A"}};
    for (const char* name : {"A", "B"}) createBook(folder / name, "x", "y");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        for (const char* name : {c.first, c.second}) {
            formInstances().releaseAll();
            ASSERT_TRUE(startProgram(folder / name));
        }
        EXPECT_FALSE(anotherProcessGetsTheLock(bookPath(folder / c.second))) << "the book open here";
        if (std::string(c.first) != c.second)
            EXPECT_TRUE(anotherProcessGetsTheLock(bookPath(folder / c.first))) << "the book left";
    }
}

// Another program on the book, started as the program starts, kept until the test ends.
class ProgramElsewhere {
public:
    explicit ProgramElsewhere(const std::filesystem::path& folder) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            const char started = startProgram(folder) ? 'y' : 'n';
            (void)!::write(ready[1], &started, 1);
            for (;;) ::pause();
        }
        char started = 0;
        (void)!::read(ready[0], &started, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        if (started != 'y') throw std::runtime_error("the other program did not start");
    }
    ~ProgramElsewhere() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

// The book reached through a symlink in another folder, or its folder after
// a side lock file was deleted, is still the book another program has open.
TEST_F(FirstStartTest, NoPathToABookOpenElsewhereLetsASecondProgramIn) {
    createBook(bookFolder(), "x", "y");
    const std::filesystem::path elsewhere = folder / "Elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_symlink(bookPath(bookFolder()), bookPath(elsewhere));
    ProgramElsewhere first(bookFolder());
    for (const char* name : {".lock", ".Lock"}) std::filesystem::remove(bookFolder() / name);
    for (const std::filesystem::path& reached : {elsewhere, bookFolder()}) {
        ui.expectMessage(bookOpenElsewhereMessage(reached));
        EXPECT_FALSE(startProgram(reached)) << reached;
        EXPECT_FALSE(login().visible());
    }
}

// A book that can only be read opens for reading, says so, and every write is refused.
// Another program (a database browser) writing the book as the program
// starts: the log-in window shows, and the log-in says the book is in use by
// that program, naming it, and ends; nothing of the book is changed.
TEST_F(FirstStartTest, ABookAnotherProgramHoldsIsNamedInUseAtTheLogIn) {
    if (!jet::testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    createBook(bookFolder(), "x", "y");
    const std::filesystem::path book = bookPath(bookFolder());
    const auto bytes = [&] {
        std::ifstream in(book, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    jet::testing::OtherProgram other(book, "BEGIN EXCLUSIVE; UPDATE config SET reminddays = 9;");
    const std::string before = bytes();
    ASSERT_TRUE(startProgram(bookFolder()));
    ASSERT_TRUE(login().visible());
    const std::string holder = "sqlite3, process " + std::to_string(other.pid()) + ", " +
                               std::filesystem::read_symlink("/proc/" + std::to_string(other.pid()) + "/exe").string();
    ui.expectMessage(bookInUseMessage(book, jet::errors::fileInUse(book.string(), holder)));
    forms::user::typeText(login().Text1, "x");
    EXPECT_THROW(forms::user::pressKey(login().Text1, forms::vbKeyReturn), forms::ProgramEnded);
    EXPECT_EQ(ui.journalLines().back(), "end");
    EXPECT_TRUE(bytes() == before) << "the book was written";
}

TEST_F(FirstStartTest, AReadOnlyBookOpensForReadingAndRefusesWrites) {
    createBook(bookFolder(), "Tea4two", "Chief9");
    {
        jet::Database book = openBook(bookPath(bookFolder()));
        markOptionsStored(book);
    }
    const int result = files::testing::runWithReadOnlyFolder(bookFolder(), [&] {
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        if (!startProgram(bookFolder())) return std::fprintf(stderr, "not started\n"), 1;
        if (std::find(agreeing.messages.begin(), agreeing.messages.end(), readOnlyBookMessage(bookFolder())) ==
            agreeing.messages.end())
            return std::fprintf(stderr, "not told the book is read-only\n"), 2;
        forms::user::typeText(login().Text1, "Tea4two");
        try {
            forms::user::pressKey(login().Text1, forms::vbKeyReturn);
        } catch (const forms::ProgramEnded&) {
            for (const std::string& m : agreeing.messages) std::fprintf(stderr, "%s\n", m.c_str());
            return std::fprintf(stderr, "the log-in ended the program\n"), 3;
        }
        try {
            openBook(bookPath(bookFolder())).execute("INSERT INTO changelog ([user]) VALUES ('x')");
            return std::fprintf(stderr, "a write went through\n"), 4;
        } catch (const jet::Error& e) {
            if (e.number() != 3027) return std::fprintf(stderr, "%s\n", e.what()), 5;
        }
        formInstances().releaseAll();
        return 0;
    });
    if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
    EXPECT_EQ(result, 0);
}

// A read-only book whose first run's options were never stored: the start
// says once that it can only be read, and nothing tries to store the options
// in it (the quick configuration is not offered, no settings save fails).
TEST_F(FirstStartTest, AReadOnlyBookIsToldOnceAndNoSettingsAreSavedToIt) {
    createBook(bookFolder(), "Tea4two", "Chief9");
    const int result = files::testing::runWithReadOnlyFolder(bookFolder(), [&] {
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        if (!startProgram(bookFolder())) return std::fprintf(stderr, "not started\n"), 1;
        if (appState().firstRun) return std::fprintf(stderr, "taken for a first run\n"), 2;
        forms::user::typeText(login().Text1, "Tea4two");
        try {
            forms::user::pressKey(login().Text1, forms::vbKeyReturn);
        } catch (const forms::ProgramEnded&) {
            return std::fprintf(stderr, "the log-in ended the program\n"), 3;
        }
        for (const forms::Form* f : forms::app().loadedForms())
            if (f->name() == "frmpettycashconfigSmall") return std::fprintf(stderr, "the options are asked for\n"), 4;
        const std::vector<std::string> expected{readOnlyBookMessage(bookFolder())};
        if (agreeing.messages != expected) {
            for (const std::string& m : agreeing.messages) std::fprintf(stderr, "told: %s\n", m.c_str());
            return 5;
        }
        formInstances().releaseAll();
        return 0;
    });
    if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
    EXPECT_EQ(result, 0);
}

// A book its program left by a crash, copied with its log (and the log's
// index, when it was there) onto read-only media: with the index it opens for
// reading with every save of its log; without it the engine cannot read the
// log there, and the log-in says so and what to do, changing nothing.
TEST_F(FirstStartTest, ABookLeftByACrashOnReadOnlyMediaOpensWithItsLogsSaves) {
    const std::filesystem::path book = bookPath(bookFolder());
    const std::filesystem::path index = book.string() + "-shm";
    constexpr int kSaves = 25;
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with the log's index" : "without the log's index");
        std::filesystem::remove_all(bookFolder());
        bookLeftByACrashWithSaves(kSaves);
        if (!withIndex) std::filesystem::remove(index);
        ASSERT_EQ(std::filesystem::exists(index), withIndex);
        const std::string bookBytes = jet::testing::fileBytes(book), logBytes = jet::testing::fileBytes(book.string() + "-wal");
        const int result = files::testing::runWithReadOnlyFolder(bookFolder(), [&] {
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            if (!startProgram(bookFolder())) return std::fprintf(stderr, "not started\n"), 1;
            forms::user::typeText(login().Text1, "Tea4two");
            bool ended = false;
            try {
                forms::user::pressKey(login().Text1, forms::vbKeyReturn);
            } catch (const forms::ProgramEnded&) {
                ended = true;
            }
            for (const std::string& m : agreeing.messages) std::fprintf(stderr, "told: %s\n", m.c_str());
            if (!withIndex) {
                if (!ended) return std::fprintf(stderr, "logged in without the log's saves\n"), 2;
                const std::string& told = agreeing.messages.back();
                for (const std::string& part : {index.string(), std::string("cannot be read here"), "Copy the folder " + bookFolder().string()})
                    if (told.find(part) == std::string::npos) return std::fprintf(stderr, "not said: %s\n", part.c_str()), 3;
                if (told.find("damaged") != std::string::npos) return 4;
                // No disk failed: the medium refuses the index.
                if (told.find("the disk reported an error") != std::string::npos) return 7;
                return 0;
            }
            if (ended) return std::fprintf(stderr, "the log-in ended the program\n"), 5;
            const int64_t saves = openBook(book)
                                      .openRecordset("SELECT count(*) AS n FROM changelog WHERE [changelog] = 'a save'")
                                      .field("n")
                                      .asLong();
            if (saves != kSaves) return std::fprintf(stderr, "%lld saves\n", static_cast<long long>(saves)), 6;
            formInstances().releaseAll();
            return 0;
        });
        if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(jet::testing::fileBytes(book) == bookBytes) << "the book was written";
        EXPECT_TRUE(jet::testing::fileBytes(book.string() + "-wal") == logBytes) << "the log was written";
    }
}

// A book left by a crash whose log's index may not be changed (an immutable
// file; some network shares refuse it so): the start says the book can only
// be read, the log-in opens it with every save of its log, writes are
// refused, and neither the book nor its log is written.
TEST_F(FirstStartTest, ABookLeftByACrashWhoseLogIndexMayNotBeChangedOpensForReadingAsOnReadOnlyMedia) {
    const std::filesystem::path book = bookPath(bookFolder());
    const std::filesystem::path index = book.string() + "-shm", log = book.string() + "-wal";
    constexpr int kSaves = 25;
    bookLeftByACrashWithSaves(kSaves);
    const std::string bookBytes = jet::testing::fileBytes(book), logBytes = jet::testing::fileBytes(log);
    if (!jet::testing::setImmutable(index, true)) GTEST_SKIP() << "no file can be made immutable here";
    const std::shared_ptr<void> changeable(nullptr, [&](void*) { jet::testing::setImmutable(index, false); });
    forms::AgreeingUi agreeing;
    forms::ScopedUi use(agreeing);
    ASSERT_TRUE(startProgram(bookFolder()));
    EXPECT_NE(std::find(agreeing.messages.begin(), agreeing.messages.end(), readOnlyBookMessage(bookFolder())),
              agreeing.messages.end())
        << "not told the book can only be read";
    forms::user::typeText(login().Text1, "Tea4two");
    ASSERT_NO_THROW(forms::user::pressKey(login().Text1, forms::vbKeyReturn)) << agreeing.messages.back();
    {
        jet::Database db = openBook(book);
        EXPECT_TRUE(db.readOnly());
        EXPECT_EQ(db.openRecordset("SELECT count(*) AS n FROM changelog WHERE [changelog] = 'a save'").field("n").asLong(),
                  kSaves);
        try {
            db.execute("INSERT INTO changelog ([user]) VALUES ('x')");
            ADD_FAILURE() << "a write went through";
        } catch (const jet::Error& e) {
            EXPECT_EQ(e.number(), 3027) << e.what();
        }
    }
    formInstances().releaseAll();
    EXPECT_TRUE(jet::testing::fileBytes(book) == bookBytes) << "the book was written";
    EXPECT_TRUE(jet::testing::fileBytes(log) == logBytes) << "the log was written";
}

// A book file the system does not let the start open: the start names the
// file, what failed and what to do, and shows nothing else.
TEST_F(FirstStartTest, ABookFileThatCannotBeOpenedIsToldByFileWhatFailedAndWhatToDo) {
    std::filesystem::create_directories(bookPath(bookFolder()));  // a folder where the book file should be
    forms::AgreeingUi agreeing;
    forms::ScopedUi use(agreeing);
    EXPECT_FALSE(startProgram(bookFolder()));
    ASSERT_EQ(agreeing.messages.size(), 1u);
    for (const std::string& part : {"'" + bookPath(bookFolder()).string() + "'", std::string("failed (Is a directory)"),
                                    std::string("then start again")})
        EXPECT_NE(agreeing.messages.front().find(part), std::string::npos) << part << " not said in " << agreeing.messages.front();
    EXPECT_FALSE(login().visible());

    // A disk that fails the open is told so, with what to do about it.
    struct Case {
        int error;
        const char* advice;
    };
    for (const Case c : {Case{EIO, "Check the disk or the network share that holds it"},
                         Case{EACCES, "Ask for the right to read and change it"}}) {
        const std::string told = bookNotTakenMessage(bookFolder(), bookPath(bookFolder()),
                                                     std::error_code(c.error, std::generic_category()));
        EXPECT_NE(told.find("opening the file '" + bookPath(bookFolder()).string() + "' failed (" +
                            std::strerror(c.error) + "). " + c.advice),
                  std::string::npos)
            << told;
    }
}

// A backup put back over a book its program left by a crash, copied with the
// crash's log onto read-only media: the log is not the book's and cannot be
// moved aside there. The log-in says the book cannot be opened, naming the
// log, what the system answered and what to do, never that the book is
// damaged, and ends; nothing is changed.
TEST_F(FirstStartTest, AnotherBooksLogOnReadOnlyMediaIsToldByWhatFailedNeverAsDamage) {
    const std::filesystem::path book = bookPath(bookFolder());
    const std::filesystem::path log = book.string() + "-wal";
    createBook(bookFolder(), "Tea4two", "Chief9");
    {
        jet::Database db = openBook(book);
        markOptionsStored(db);
    }
    const std::filesystem::path backup = folder / "backup.mdb";
    std::filesystem::copy_file(book, backup);
    jet::testing::crashAfter(book, std::string(kBookConnect.substr(std::string_view(";pwd=").size())),
                             [](jet::Database& db) { db.execute("INSERT INTO changelog ([user], [changelog]) VALUES ('x', 'a save')"); });
    std::filesystem::copy_file(backup, book, std::filesystem::copy_options::overwrite_existing);
    const std::string bookBytes = jet::testing::fileBytes(book), logBytes = jet::testing::fileBytes(log);
    // As root the folder is a read-only mount; otherwise one this user may not change.
    const bool readOnlyMount = ::geteuid() == 0;
    const int result = files::testing::runWithReadOnlyFolder(bookFolder(), [&] {
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        if (!startProgram(bookFolder())) return std::fprintf(stderr, "not started\n"), 1;
        forms::user::typeText(login().Text1, "Tea4two");
        try {
            forms::user::pressKey(login().Text1, forms::vbKeyReturn);
            return std::fprintf(stderr, "logged in\n"), 2;
        } catch (const forms::ProgramEnded&) {
        }
        const std::string& told = agreeing.messages.back();
        std::fprintf(stderr, "told: %s\n", told.c_str());
        const std::string remedy = readOnlyMount ? "Copy the folder " + bookFolder().string() + " to a place that can be written"
                                                 : "Ask for the right to change it";
        for (const std::string& part : {"The book " + book.string() + " cannot be opened: The log '" + log.string() + "'",
                                        std::string(std::strerror(readOnlyMount ? EROFS : EACCES)), remedy})
            if (told.find(part) == std::string::npos) return std::fprintf(stderr, "not said: %s\n", part.c_str()), 3;
        if (told.find("damaged") != std::string::npos) return 4;
        return 0;
    });
    if (result == files::testing::kNoReadOnlyView) GTEST_SKIP() << "no read-only view of a folder can be made here";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(jet::testing::fileBytes(book) == bookBytes) << "the book was written";
    EXPECT_TRUE(jet::testing::fileBytes(log) == logBytes) << "the log was written";
}

TEST_F(FirstStartTest, TemporaryFilesOfAKilledWriteAreClearedAtStart) {
    createBook(bookFolder(), "x", "y");
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".report.pdf.part-" + std::to_string(gone) + "-00000000000000ff";
    const std::string staleExport = ".export.csv.part-" + std::to_string(gone) + "-00000000000000ff";
    const std::string staleBill = ".12_0931.pdf.part-" + std::to_string(gone) + "-00000000000000ff";
    std::ofstream(bookFolder() / stale) << "half";
    std::ofstream(bookFolder() / "exportcsv" / staleExport) << "half";
    std::filesystem::create_directories(bookFolder() / "documents");
    std::ofstream(bookFolder() / "documents" / staleBill) << "half a scan";
    std::ofstream(bookFolder() / "notes.part") << "the user's own";
    ASSERT_TRUE(startProgram(bookFolder()));
    EXPECT_FALSE(std::filesystem::exists(bookFolder() / stale));
    EXPECT_FALSE(std::filesystem::exists(bookFolder() / "exportcsv" / staleExport));
    EXPECT_FALSE(std::filesystem::exists(bookFolder() / "documents" / staleBill));
    EXPECT_TRUE(std::filesystem::exists(bookFolder() / "notes.part"));
}

TEST(ProgramFolder, AbsoluteWithoutTrailingSeparator) {
    EXPECT_EQ(programFolderOf("/a/b/"), "/a/b");
    EXPECT_EQ(programFolderOf("/a/./c/../b"), "/a/b");
    EXPECT_EQ(programFolderOf("/"), "/");
    EXPECT_EQ(programFolderOf("rel"), std::filesystem::current_path() / "rel");
}

}  // namespace
}  // namespace petty
