/*
 * Drives the petty cash main window through a shell test fixture whose ui and host script the
 * screen, message boxes, shell results and modal windows. The tests check the layout: the window
 * state for each screen size, the order and containers of the command buttons, and the menu tree.
 * They check what showing the window writes into the shared appState and the book's folder, and
 * which commands are offered. They follow how buttons, menus and DispatchCommand reach the command
 * windows registered with registerCommandWindow. The exit path is covered too: confirmation,
 * unsaved changes, child windows, and folding the book's log back into one file or reporting why
 * not.
 */
#include "petty/shell/pettycash_main.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "petty/shell/about_pettycash.h"
#include "petty/shell/shell_test_support.h"
#include "platform/forms/test_support.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/other_program.h"

namespace petty {
namespace {

// Each test gets a fresh fixture; a test that shows the window again first calls
// formInstances().releaseAll(), so the next window() call loads a new instance.
class MainWindowTest : public testing::ShellTest {
protected:
    // Set before any window loads, because loading builds the caption from this name.
    MainWindowTest() {
        appState().currentUserName = "Ravi";
    }
    // Returns the instance that formInstances holds, so window() and shown() within one test reach
    // the same form.
    Pettycashmain& window() { return formInstances().get<Pettycashmain>(); }
    // Showing is what runs the load steps the tests check, such as the folder paths, the report
    // files, the cursor and the first-run windows.
    Pettycashmain& shown() {
        window().show();
        return window();
    }
    // Buttons share one index space with the command:: constants and with the command indexes that
    // commandOf gives menu items. For example, index 4 is the reports button, and the "Pettycash
    // reports" menu item carries 4.
    forms::CommandButton& button(int index) { return window().MyButton1[index]; }
    forms::MenuItem& menu(const char* name) { return window().menu(name); }
};

// Each case gives a screen in pixels; screens up to 800 lines tall maximise, and taller ones keep
// the window's designed size.
TEST_F(MainWindowTest, OnAScreenOf768LinesTheWindowOpensMaximisedElseAtItsSize) {
    struct Case {
        int width, height;  // pixels
        forms::WindowState state;
    };
    const Case cases[] = {
        {1024, 768, forms::WindowState::Maximized},
        {1366, 768, forms::WindowState::Maximized},
        {1280, 800, forms::WindowState::Maximized},
        {1920, 1080, forms::WindowState::Normal},
        {1600, 900, forms::WindowState::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Sizes go in twips at 15 per pixel. For example, 1600x900 becomes 24000x13500, and the
        // two 15s give the twips per pixel.
        ui.setScreen({c.width * 15, c.height * 15, 15, 15});
        Pettycashmain& w = shown();
        EXPECT_EQ(w.windowState(), c.state);
        if (c.state == forms::WindowState::Normal)  // with a title bar and a panel it is on the screen
            EXPECT_LE(w.height() + 80 * 15, c.height * 15);
        // Unloading and releasing lets the next case load a new window that reads the new screen.
        w.unload();
        formInstances().releaseAll();
    }
}

TEST_F(MainWindowTest, CommandButtonsTopToBottom) {
    struct ButtonCase {
        int index;
        const char* caption;
        const char* toolTip;
    };
    // Listed in top-to-bottom order. Captions, including their trailing spaces, and tool tips are
    // compared exactly. Index 8 has no button.
    const ButtonCase buttonCases[] = {
        {3, "Pettycash register ", ""},
        {14, "Pend. settlements", "Settlements pending against advances given - quick view"},
        {13, "Pettycash periods ",
         "Quick List of all existing Pettycash periods. Generally every week/month, pettcash is closed and balance "
         "is carried over to next period. "},
        {4, "Pettycash Reports ", "View / print Pettycahs reports +  Excel export option for pettycash register"},
        {5, "Employee master ", "Users / employees who use pettycash."},
        {6, "Expense heads ", "Expenses categorisation"},
        {9, "Cost centres ",
         "Used to configure the project/cost-centres if you are using the field to  manage expenses."},
        {7, "Configuration ", "Confgure pettycash"},
        {2, "Quick Help - PDF ", "5 minutes PDF file. Please take a print outand go through the file."},
        {12, "About Pettycash ", "About Ostrelle application"},
        {10, "Change-log  file  ", "Pettycash Records edited using the edit log-in will be logged and listed here."},
        {11, "Exit  Pettycash  ", "Close the application and exit."},
    };
    // Starts at -1, so the first button passes at any top of 0 or more.
    int previousTop = -1;
    for (const ButtonCase& s : buttonCases) {
        SCOPED_TRACE(s.index);
        forms::CommandButton& b = button(s.index);
        EXPECT_EQ(b.caption(), s.caption);
        EXPECT_EQ(b.toolTip(), s.toolTip);
        EXPECT_EQ(b.container(), &window().Picture2);
        // Strictly greater, so two buttons at the same top fail the order check.
        EXPECT_GT(b.top(), previousTop);
        previousTop = b.top();
    }
    // Button 1 is the banner in Picture1 and button 0 is the strip in Picture2; neither has a
    // command.
    EXPECT_EQ(button(1).caption(), "Ostrelle");
    EXPECT_TRUE(button(1).font().bold);  // the banner's caption stands out
    EXPECT_GT(button(1).font().size, button(3).font().size);
    EXPECT_EQ(button(1).container(), &window().Picture1);
    EXPECT_EQ(button(0).container(), &window().Picture2);
    // The twelve listed buttons plus the banner and the strip make fourteen, so the array holds no
    // other button.
    EXPECT_EQ(window().MyButton1.count(), 14u);
}

// Rebuilds the menu tree from the window's controls in order and compares it, order included, with
// the expected bar.
TEST_F(MainWindowTest, MenuBarWithItsSeparatorsAndCommands) {
    // Each title with its items: caption and command index (-1: separator).
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> bar = {
        {"&File", {{"Change log", 10}, {"-", -1}, {"E&xit", 11}}},
        {"Pettycash",
         {{"Pettycash register", 3}, {"-", -1}, {"Pending settlements", 14}, {"-", -1},
          {"Pettycash periods - view list", 13}, {"-", -1}, {"Pettycash reports", 4}}},
        {"masters",
         {{"Employee master", 5}, {"-", -1}, {"Expense heads", 6}, {"-", -1}, {"Cost centres", 9}, {"-", -1},
          {"Configuration", 7}}},
        {"About", {{"About Ostrelle", 12}, {"-", -1}, {"Quick help", 2}}},
    };
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> found;
    for (forms::Control* c : window().controls()) {
        if (c->kind() != forms::ControlKind::Menu) continue;
        auto* item = static_cast<forms::MenuItem*>(c);
        // An item with no container is a title. It starts a new group and must carry no command
        // (-1).
        if (!item->container()) {
            EXPECT_EQ(window().commandOf(*item), -1);
            found.push_back({item->caption(), {}});
        } else {
            // A child seen before any title would have no group to join, so the test stops at that
            // point.
            ASSERT_FALSE(found.empty());
            // Each child must belong to the most recent title, so the controls must list every
            // title just before its own items.
            EXPECT_EQ(static_cast<forms::MenuItem*>(item->container())->caption(), found.back().first);
            found.back().second.push_back({item->caption(), window().commandOf(*item)});
        }
    }
    EXPECT_EQ(found, bar);
}

// Covers a log-in that left appFolder in lower case with a trailing backslash. Loading replaces it
// with programFolder plus a backslash, for example ".../Books/MyBook\", and derives the database
// and help paths from that.
TEST_F(MainWindowTest, LoadSetsCaptionPathsAndClosesNoDoor) {
    const auto capitals = folder / "Books" / "MyBook";
    std::filesystem::create_directories(capitals);
    appState().programFolder = capitals.string();
    appState().appFolder = folder.path().string() + "/books/mybook\\";  // as the log-in left it
    // Cleared here so that the true seen after shown() can only come from the load.
    appState().registerSaved = false;
    shown();
    EXPECT_EQ(appState().appFolder, capitals.string() + "\\");
    EXPECT_EQ(appState().businessDbPath, capitals.string() + "\\business.mdb");
    EXPECT_EQ(appState().helpFile, capitals.string() + "\\KELVRA.HLP");
    EXPECT_TRUE(appState().registerSaved);
    EXPECT_EQ(window().caption(), "Ostrelle from Kelvra Technologies    User : Ravi");
    EXPECT_FALSE(window().closeBoxEnabled());
    // The close box is disabled: the user's attempt to close is refused and the window stays
    // loaded.
    EXPECT_FALSE(forms::user::closeForm(window()));
    EXPECT_TRUE(window().isLoaded());
    window().MyButton1.forEach([](forms::CommandButton& b) { EXPECT_EQ(b.backColor(), forms::vbButtonFace); });
}

TEST_F(MainWindowTest, AnOlderBookGetsTheReportFilesItLacksAndKeepsItsOwn) {
    // Removing a report file that a load supplies imitates an older book; a file the load does not
    // supply must survive unchanged.
    std::filesystem::remove(folder / "pettycash1.rpt");
    { std::ofstream(folder / "custom.rpt", std::ios::trunc) << "made for this book"; }
    shown();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "pettycash1.rpt"));
    std::ifstream custom(folder / "custom.rpt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(custom), {}), "made for this book");
}

TEST_F(MainWindowTest, CursorFileBecomesThePointerWhenPresent) {
    shown();
    // With no cursor file the icon stays empty and the pointer stays default. registerSaved still
    // turns true, which shows the load went on past this step.
    EXPECT_TRUE(ui.mouseIcon().empty());  // missing: the step is skipped and the load goes on
    EXPECT_EQ(ui.mousePointer(), forms::vbDefault);
    EXPECT_TRUE(appState().registerSaved);

    // A new instance is needed so the second show runs the load again, now with the cursor file
    // present.
    formInstances().releaseAll();
    writeFile(folder / "H_Point.CUR");
    shown();
    EXPECT_EQ(ui.mouseIcon(), (folder / "H_Point.CUR").string());
    EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
}

// No command windows are registered in this test. The seven commands that need one are disabled on
// both button and menu, and a click on a disabled control returns false.
TEST_F(MainWindowTest, CommandsWithoutTheirWindowAreNotOffered) {
    shown();
    for (int index : {3, 4, 5, 6, 7, 10, 13}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(button(index).enabled());
        EXPECT_FALSE(forms::user::click(button(index)));
    }
    for (const char* name : {"mnuRegister", "mnuReports", "mnuEmployeeMaster", "mnuExpenseHeads", "mnuConfiguration",
                             "mnuChangeLog", "mnuPeriods"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(menu(name).enabled());
    }
    // These stay enabled without registrations: quick help, cost centres, exit, about and pending
    // settlements.
    for (int index : {2, 9, 11, 12, 14}) EXPECT_TRUE(button(index).enabled()) << index;
    for (const char* name : {"mnuQuickHelp", "mnuCostCentres", "mnuExit", "mnuAboutOstrelle", "mnuPendingSettlements"})
        EXPECT_TRUE(menu(name).enabled()) << name;
    // Calling the dispatcher directly with an unregistered window also neither beeps nor shows a
    // message, since the journal stays empty.
    window().DispatchCommand(command::kReports);  // the dispatcher does nothing for them either
    EXPECT_TRUE(ui.journal().empty());
}

TEST_F(MainWindowTest, RegisteredWindowsOpenFromButtonMenuAndLoad) {
    std::vector<std::string> opened;
    // Each opener captures its name by value and the shared list by reference, so every open is
    // recorded in call order.
    const auto opener = [&opened](std::string name) { return [&opened, name] { opened.push_back(name); }; };
    registerCommandWindow(CommandWindow::Register, opener("register"));
    registerCommandWindow(CommandWindow::Reports, opener("reports"));
    registerCommandWindow(CommandWindow::QuickConfiguration, opener("quick configuration"));
    // On the first run, loading opens quick configuration before the register. Test
    // NoQuickConfigurationAfterTheFirstRun shows that without firstRun the configuration window is
    // skipped.
    appState().firstRun = true;
    shown();
    EXPECT_EQ(opened, (std::vector<std::string>{"quick configuration", "register"}));
    EXPECT_TRUE(button(4).enabled());
    EXPECT_TRUE(forms::user::click(button(4)));
    EXPECT_TRUE(forms::user::click(menu("mnuReports")));
    EXPECT_TRUE(forms::user::click(menu("mnuRegister")));
    // The two opens during load come first, then one open each for the button, the reports menu
    // and the register menu.
    EXPECT_EQ(opened, (std::vector<std::string>{"quick configuration", "register", "reports", "reports", "register"}));
}

TEST_F(MainWindowTest, NoQuickConfigurationAfterTheFirstRun) {
    bool opened = false;
    registerCommandWindow(CommandWindow::QuickConfiguration, [&opened] { opened = true; });
    shown();
    EXPECT_FALSE(opened);
}

// Both options are read at click time: while off, every route beeps and shows its message and no
// window opens; once on, both windows open with no reload.
TEST_F(MainWindowTest, DisabledOptionsRefuseFromButtonAndMenu) {
    const std::string costCentres =
        "You have not enabled 'show cost-centres' option in configuration module. To use the project-codes/cost-centres "
        "for pettycash entries, you have to enable the option first!";
    const std::string settlements =
        "As per your configuration, advance payments are not given out! So there will not be any pending settlements!";
    int windowsOpened = 0;
    registerCommandWindow(CommandWindow::CostCentres, [&windowsOpened] { ++windowsOpened; });
    registerCommandWindow(CommandWindow::PendingSettlements, [&windowsOpened] { ++windowsOpened; });
    appState().costCentreEnabled = false;
    appState().noAdvanceMode = true;
    shown();
    struct Case {
        forms::Control* control;
        std::string message;
    };
    for (const Case& c : {Case{&button(9), costCentres}, Case{&menu("mnuCostCentres"), costCentres},
                          Case{&button(14), settlements}, Case{&menu("mnuPendingSettlements"), settlements}}) {
        SCOPED_TRACE(c.control->displayName());
        // Cleared per route, so each case's journal holds only that click's beep and message.
        ui.clearJournal();
        ui.expectMessage(c.message);
        EXPECT_TRUE(forms::user::click(*c.control));
        EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "msgbox: " + c.message}));
    }
    EXPECT_EQ(windowsOpened, 0);

    // Changed after loading and without reloading the window, so the click handlers must read the
    // options themselves.
    appState().costCentreEnabled = true;
    appState().noAdvanceMode = false;
    ui.clearJournal();
    forms::user::click(button(9));
    forms::user::click(menu("mnuPendingSettlements"));
    EXPECT_EQ(windowsOpened, 2);
    EXPECT_TRUE(ui.journal().empty());
}

// Clicking the banner or the strip shows no message, opens no modal and leaves the window loaded.
TEST_F(MainWindowTest, BannerAndStripDoNothing) {
    shown();
    forms::user::click(button(command::kBanner));
    forms::user::click(button(command::kStrip));
    EXPECT_TRUE(ui.journal().empty());
    EXPECT_TRUE(host.modalsShown().empty());
    EXPECT_TRUE(window().isLoaded());
}

// The window stretches the bands along its edges (the Qt frame does); the
// banner and the strip fill their bands and never stand outside them.
TEST_F(MainWindowTest, TheBannerAndTheStripFollowTheirBands) {
    // Taken before shown() so the band sizes below are compared on the same instance.
    Pettycashmain& w = window();
    shown();
    EXPECT_EQ(button(1).width(), w.Picture1.width());
    EXPECT_EQ(button(0).height(), w.Picture2.height());

    // In twips; stretching the bands resizes the banner's width and the strip's height with them.
    w.Picture1.setWidth(20000);  // a maximised window
    w.Picture2.setHeight(13000);
    EXPECT_EQ(button(1).width(), 20000);
    EXPECT_EQ(button(0).height(), 13000);

    // The buttons are pushed beyond their bands; the next activation of the main window brings
    // them back to the band sizes.
    button(1).setWidth(30000);
    button(0).setHeight(30000);
    forms::Form other("other");  // another window becomes active, then the main window again
    other.show();
    forms::user::activateForm(w);
    EXPECT_EQ(button(1).width(), 20000);
    EXPECT_EQ(button(0).height(), 13000);
    other.unload();

    // Shrinking follows too, not only growth.
    w.Picture2.setHeight(9000);  // a window on a smaller screen
    EXPECT_EQ(button(0).height(), 9000);
}

TEST_F(MainWindowTest, ExitRefusesWhileTheRegisterHoldsAChange) {
    shown();
    // An unsaved register change blocks the exit: the message is shown with no beep, and the
    // window stays loaded.
    appState().registerSaved = false;
    ui.expectMessage("You have made some changes or added a voucher but haven't updated it!! Cannot exit now!!");
    forms::user::click(button(command::kExit));
    EXPECT_EQ(ui.beepCount(), 0);
    EXPECT_TRUE(window().isLoaded());
}

TEST_F(MainWindowTest, ExitAsksAndEndsOnlyOnYes) {
    shown();
    const std::string question = "Are you sure that you want to exit from Ostrelle?";
    // No keeps the window and the program. A later Yes unloads the window and ends the program,
    // and the journal records both answers in order.
    ui.expectMessage(question, forms::MsgResult::No);
    forms::user::click(menu("mnuExit"));
    EXPECT_TRUE(window().isLoaded());
    EXPECT_FALSE(host.programEnded());

    ui.expectMessage(question, forms::MsgResult::Yes);
    forms::user::click(button(command::kExit));
    EXPECT_FALSE(window().isLoaded());
    EXPECT_TRUE(host.programEnded());
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"msgbox YesNo: " + question + " -> No",
                                                           "msgbox YesNo: " + question + " -> Yes"}));
}

TEST_F(MainWindowTest, ExitUnloadsTheChildWindowsFirst) {
    forms::Form child("frmpettycash");
    // The register window opens at every load, so this child becomes an MDI child during shown().
    registerCommandWindow(CommandWindow::Register, [&child, this] {
        child.setMdiParent(window());
        child.show();
    });
    shown();
    ASSERT_TRUE(child.isLoaded());
    ui.expectMessage("Are you sure that you want to exit from Ostrelle?", forms::MsgResult::Yes);
    // Dispatching the exit directly must unload the child before the program ends.
    window().DispatchCommand(command::kExit);
    EXPECT_FALSE(child.isLoaded());
    EXPECT_TRUE(host.programEnded());
}

// Byte 18 of the book file's header: 1 when the file alone is the book, 2
// while its latest saves may be in the log beside it.
int journalModeByte(const std::filesystem::path& file) {
    // Reads the first 19 bytes. If the file is shorter, the stream fails and -1 is returned
    // instead of a header byte.
    std::ifstream in(file, std::ios::binary);
    char header[19] = {};
    in.read(header, sizeof header);
    return in ? header[18] : -1;
}

// A clean exit leaves the book as the one file, also when another program
// reads it at that moment and lets go soon; when it does not, the exit says
// that the latest saves are still in the log beside the book.
TEST_F(MainWindowTest, ExitFoldsTheBookIntoOneFileOrSaysWhyNot) {
    // The test needs a second program that can hold the book open, and it is skipped where that
    // program is not available.
    if (!jet::testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    const std::filesystem::path book = bookPath(folder.path());
    const std::string question = "Are you sure that you want to exit from Ostrelle?";
    for (const bool readerLetsGo : {true, false}) {
        SCOPED_TRACE(readerLetsGo ? "the reader lets go" : "the reader stays");
        // Each run loads a fresh window, so every exit starts from a newly shown main window.
        formInstances().releaseAll();
        shown();
        // The register's Data control holds the book open; a voucher is saved.
        jet::Database register_ = openBook(book);
        register_.execute("INSERT INTO pettycash ([Closed], [TermID], [Debit]) VALUES ('No', 1, 5)");
        // The insert leaves the book in log mode, the state the exit has to fold back.
        ASSERT_EQ(journalModeByte(book), 2);
        // The other program opens a read transaction, which holds the book while the exit tries to
        // fold it.
        jet::testing::OtherProgram reader(book, "BEGIN; SELECT count(*) FROM pettycash;");
        ui.expectMessage(question, forms::MsgResult::Yes);
        std::thread lettingGo;
        if (readerLetsGo) {
            // The reader ends 300 ms into the exit. Byte 1 is expected afterwards, so the exit
            // must keep trying past that delay instead of giving up at once.
            lettingGo = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                reader.end();
            });
        } else {
            // The expected message names the holder by program name, process id and executable
            // path, the latter read from /proc.
            const std::string holder = "sqlite3, process " + std::to_string(reader.pid()) + ", " +
                                       std::filesystem::read_symlink("/proc/" + std::to_string(reader.pid()) + "/exe").string();
            ui.expectMessage(bookNotOneFileMessage(book, holder));
        }
        forms::user::click(button(command::kExit));
        // Joined before the checks so the reader has surely ended in the run where it lets go.
        if (lettingGo.joinable()) lettingGo.join();
        EXPECT_FALSE(window().isLoaded());
        EXPECT_TRUE(host.programEnded());
        EXPECT_EQ(journalModeByte(book), readerLetsGo ? 1 : 2);
        EXPECT_EQ(std::filesystem::exists(book.string() + "-wal"), !readerLetsGo);
        // Ends the reader in the run where it stayed; in the other run it has already ended.
        reader.end();
    }
    // What the exit said: the book and its log together hold every save.
    EXPECT_EQ(openBook(book).openRecordset("SELECT count(*) AS n FROM pettycash").field("n").asLong(), 2);
}

// Reads failing from each point of Exit on (a disk that fails as the
// program closes), with a save in the book's log: never told as another
// program's hold, since none holds the book. A log, or the engine's journal,
// left beside the book is told as the disk's failure, naming the book, the
// file left and what to do; on a mended disk the book holds every save.
TEST_F(MainWindowTest, ReadsFailingAtExitAreToldAsTheDisksNeverAsAnotherProgram) {
    // Fails the nth read during exit, for n = 1, 2, ..., until an exit finishes without reaching a
    // failed read. Each run adds one voucher, so after run n the book must hold n.
    const std::filesystem::path book = bookPath(folder.path());
    const std::string log = book.string() + "-wal";
    const std::string journal = book.string() + "-journal";
    const std::string question = "Are you sure that you want to exit from Ostrelle?";
    jet::testing::FailingSystemCalls calls;
    int toldRuns = 0;
    int journalRuns = 0;
    for (int n = 1;; ++n) {
        // Bounds the loop if the exit keeps reaching a failed read.
        ASSERT_LT(n, 300) << "the exit never ran through";
        formInstances().releaseAll();
        // Collects every message shown, so the check below can filter out the exit question and
        // keep only what was told.
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        shown();
        bool failed = false;
        bool logLeft = false;
        bool journalLeft = false;
        {
            // The register's Data control holds the book open; a voucher is saved.
            jet::Database register_ = openBook(book);
            register_.execute("INSERT INTO pettycash ([Closed], [TermID], [Debit]) VALUES ('No', 1, 5)");
            // Armed after the insert, so only reads made by the exit itself can fail.
            calls.failNth(jet::testing::FailingSystemCalls::Call::Read, n, EIO, true);
            forms::user::click(button(command::kExit));
            failed = calls.failed();
            logLeft = std::filesystem::exists(log);
            journalLeft = std::filesystem::exists(journal);
            // Disarmed before the block closes the connection and before the book is reopened
            // below, so those reads succeed.
            calls.disarm();
        }
        EXPECT_FALSE(window().isLoaded());
        std::vector<std::string> told;
        for (const std::string& m : agreeing.messages)
            if (m != question) told.push_back(m);
        // No run may blame another program, since nothing else holds the book.
        for (const std::string& m : told) EXPECT_EQ(m.find("Another program"), std::string::npos) << "read " << n << ": " << m;
        // A log left beside the book must be told once, naming the book, the file left, the
        // failure, that no save is lost, and to check the disk.
        if (logLeft) {
            ASSERT_EQ(told.size(), 1u) << "read " << n << ": the log left beside the book is not told";
            for (const std::string& part : {"The book " + book.string(), log, std::string("failed ("),
                                            std::string("No save is lost"), std::string("Check the disk")})
                EXPECT_NE(told.front().find(part), std::string::npos) << "read " << n << ": " << part << " not said in "
                                                                      << told.front();
            ++toldRuns;
        } else if (journalLeft) {
            ASSERT_EQ(told.size(), 1u) << "read " << n << ": the journal left beside the book is not told";
            for (const std::string& part : {"The book " + book.string(), journal, std::string("failed ("),
                                            std::string("No save is lost"), std::string("Check the disk")})
                EXPECT_NE(told.front().find(part), std::string::npos) << "read " << n << ": " << part << " not said in "
                                                                      << told.front();
            ++journalRuns;
        } else {
            // When neither file is left, nothing but the exit question may be shown.
            EXPECT_EQ(told, std::vector<std::string>()) << "read " << n;
        }
        EXPECT_EQ(openBook(book).openRecordset("SELECT count(*) AS k FROM pettycash").field("k").asLong(), n)
            << "read " << n << ": a save was lost";
        // A run with no failed read means n has passed the number of reads the exit makes, so the
        // loop ends.
        if (!failed) break;
    }
    EXPECT_GT(toldRuns, 0);
    std::printf("%d exits left the log told, %d the journal\n", toldRuns, journalRuns);
}

TEST_F(MainWindowTest, OpenDocumentExplainsWhatFails) {
    // Pointing programFolder at the book's folder makes the load copy the guide there. It is then
    // removed so the missing-file paths can be tested.
    appState().programFolder = folder.path().string();
    shown();
    const std::string path = folder.path().string() + "/Pettycash.pdf";  // shown with the platform's separator
    // The guide ships with the program: the main window put it into the book's folder.
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    std::filesystem::remove(path);

    // An empty document name both beeps and shows its message.
    ui.expectMessage("No document specified!");
    window().OpenDocument("");
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"beep", "msgbox: No document specified!"}));

    ui.clearJournal();
    ui.expectMessage("Document does not exist or is in the root!");
    // A missing guide shows its message without a beep.
    forms::user::click(button(command::kQuickHelp));
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"msgbox: Document does not exist or is in the root!"}));

    // The lookup ignores letter case, and a shell result of 42 is taken as opened, with no
    // message.
    writeFile(folder / "PETTYCASH.PDF");  // found whatever its letter case
    ui.clearJournal();
    forms::user::click(menu("mnuQuickHelp"));
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"shell Open: " + (folder / "PETTYCASH.PDF").string() + " -> 42"}));

    ui.clearJournal();
    // A shell result of 31 is told as no program opening the file, in an information box with an
    // OK button only.
    ui.setShellResult(31);
    std::filesystem::rename(folder / "PETTYCASH.PDF", path);
    ui.expectMessage("No program on this desktop opens Pettycash.pdf; the file is " + path);
    forms::user::click(button(command::kQuickHelp));
    ASSERT_EQ(ui.journal().size(), 2u);
    EXPECT_EQ(ui.journal()[1].icon, forms::MsgIcon::Information);
    EXPECT_EQ(ui.journal()[1].buttons, forms::MsgButtons::OkOnly);

    // The desktop took the guide, and says only later (its opener can take
    // seconds) that no program opens it: the user is told then, as before.
    ui.clearJournal();
    ui.setShellResult(42);
    // Here the shell first returns 42 and reports the failure later. Only the open is journalled
    // now, and the message comes when the late failure is delivered.
    ui.setShellFailsLater(true);
    forms::user::click(button(command::kQuickHelp));
    EXPECT_EQ(ui.journalLines(), (std::vector<std::string>{"shell Open: " + path + " -> 42"}));
    ui.expectMessage("No program on this desktop opens Pettycash.pdf; the file is " + path);
    EXPECT_EQ(ui.deliverLateShellFailures(), 1);
    ASSERT_EQ(ui.journal().size(), 2u);
    EXPECT_EQ(ui.journal()[1].icon, forms::MsgIcon::Information);
}

TEST_F(MainWindowTest, AboutBoxClosesByKeysAndClicks) {
    // Every way should close the modal about box; each one is run against a new modal.
    const std::vector<std::pair<std::string, std::function<void(frmaboutpettycash&)>>> ways = {
        {"Enter", [](frmaboutpettycash& f) { forms::user::pressKey(f.cmdOK, forms::vbKeyReturn); }},
        {"Escape", [](frmaboutpettycash& f) { forms::user::pressKey(f.cmdOK, forms::vbKeyEscape); }},
        {"picture 1", [](frmaboutpettycash& f) { forms::user::click(f.Image1); }},
        {"picture 2", [](frmaboutpettycash& f) { forms::user::click(f.Image2); }},
        {"program name", [](frmaboutpettycash& f) { forms::user::click(f.lblProgram); }},
        {"maker", [](frmaboutpettycash& f) { forms::user::click(f.lblMaker); }},
        {"OK button", [](frmaboutpettycash& f) {
             EXPECT_TRUE(f.cmdOK.visible());
             EXPECT_GE(f.cmdOK.left(), 0) << "the OK button stands inside the box";
             EXPECT_LE(f.cmdOK.left() + f.cmdOK.width(), f.width());
             EXPECT_LE(f.cmdOK.top() + f.cmdOK.height(), f.height());
             forms::user::click(f.cmdOK);
         }},
    };
    shown();
    for (const auto& [way, closeBox] : ways) {
        SCOPED_TRACE(way);
        // The closing action is captured by reference under the name close. The box must show its
        // program name, cut off no control, and use OK as both default and cancel, which is how
        // Enter and Escape close it.
        host.expectModal<frmaboutpettycash>("frmaboutpettycash", [&close = closeBox](frmaboutpettycash& f) {
            EXPECT_EQ(f.lblProgram.caption(), "Ostrelle");
            EXPECT_TRUE(forms::testing::controlsCutOff(f).empty());
            EXPECT_EQ(f.defaultButton(), &f.cmdOK);
            EXPECT_EQ(f.cancelButton(), &f.cmdOK);
            close(f);
        });
        forms::user::click(button(command::kAbout));
    }
    host.expectModal<frmaboutpettycash>("frmaboutpettycash", [](frmaboutpettycash& f) {
        // The version label does not close the box, so the modal is unloaded directly to end it.
        forms::user::click(f.lblVersion);  // the version label does not close the box
        EXPECT_TRUE(f.isLoaded());
        f.unload();
    });
    forms::user::click(menu("mnuAboutOstrelle"));
    // One modal per closing way, plus the last one opened from the menu.
    EXPECT_EQ(host.modalsShown().size(), ways.size() + 1);
}

}  // namespace
}  // namespace petty
