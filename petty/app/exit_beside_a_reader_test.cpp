// Exit while another program (the engine's shell, sqlite3) reads the book, in
// the program's windows as the program runs them (runWindows), with the real
// event loop: the log-in, a save, the reader's read
// transaction, then the main window's Exit clicked and answered Yes. The
// windows close, and before the program ends it says that the latest saves
// are still in the log beside the book; the book and its log hold them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "petty/app/run_windows.h"
#include "petty/app/run_windows_test_support.h"
#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/shell/business_database.h"
#include "petty/shell/form_instances.h"
#include "petty/shell/pettycash_main.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/startup_pettycash.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms_qt/testing/message_box_answerer.h"
#include "platform/jet/testing/other_program.h"
#include "platform/win/testing/scratch_folder.h"

namespace petty {
namespace {

using testing::loadedWindow;

class ExitBesideAReaderTest : public testing::ShellTest {
protected:
    ExitBesideAReaderTest() {
        jet::Database book = openBook(bookPath(folder.path()));
        markOptionsStored(book);
    }
};

TEST_F(ExitBesideAReaderTest, TheProgramSaysTheBookIsNotOneFileBeforeItEnds) {
    if (!jet::testing::otherProgramAvailable()) GTEST_SKIP() << "no sqlite3 here";
    testing::SmallestScreen screen(folder.path());
    testing::ProgramApplication qt;
    const std::filesystem::path book = bookPath(folder.path());

    // What the user saw: each box answered, and whether a window of the
    // program still showed when it came.
    std::vector<std::string> told;
    forms_qt::testing::MessageBoxAnswerer answerer([&told](const std::string& text) {
        const bool windowShown = !forms::app().loadedForms().empty();
        told.push_back(text + (windowShown ? " [windows shown]" : ""));
    });
    std::optional<jet::testing::OtherProgram> reader;
    std::string holder;
    bool exitClicked = false;
    std::function<void()> saveThenExit;
    int waits = 0;
    saveThenExit = [&] {
        frmpettycash* register_ = loadedWindow<frmpettycash>();
        if ((!register_ || !register_->visible()) && ++waits < 50) return QTimer::singleShot(200, saveThenExit);
        if (!register_) return QCoreApplication::exit(1);  // the walk stops: the check below fails
        // A voucher saved through the register's own connection: the book's log holds it.
        register_->datPrimaryRS.database().execute(
            "INSERT INTO pettycash ([Closed], [TermID], [Debit]) VALUES ('No', 1, 5)");
        reader.emplace(book, "BEGIN; SELECT count(*) FROM pettycash;");
        holder = "sqlite3, process " + std::to_string(reader->pid()) + ", " +
                 std::filesystem::read_symlink("/proc/" + std::to_string(reader->pid()) + "/exe").string();
        exitClicked = true;
        const forms::CommandButton& exit = formInstances().get<Pettycashmain>().MyButton1[command::kExit];
        QTest::mouseClick(testing::qtHost().widgetOf(exit), Qt::LeftButton);
    };
    testing::logInOnceShown(testing::kNormalPassword, saveThenExit);
    EXPECT_EQ(runWindows(folder.path()), 0);
    ASSERT_TRUE(exitClicked);
    EXPECT_THAT(told, ::testing::ElementsAre("Are you sure that you want to exit from Ostrelle? [windows shown]",
                                             bookNotOneFileMessage(book, holder)));
    EXPECT_TRUE(forms::app().loadedForms().empty());
    // What the message said: the save is in the log beside the book, and the two hold it.
    EXPECT_TRUE(std::filesystem::exists(book.string() + "-wal"));
    reader.reset();
    jet::Database both = openBook(book);
    EXPECT_EQ(both.openRecordset("SELECT count(*) AS n FROM pettycash WHERE [Debit] = 5").field("n").asLong(), 1);
}

}  // namespace
}  // namespace petty
