// The register after a start-up message, in the program's windows as the
// program runs them (runWindows) on a screen of the smallest supported size:
// a bill a stopped scan left behind is linked to its voucher while the
// register opens, and the user is told so in a message box. The register then
// opens as after a start without a message: maximised in the main window and
// its grid as wide, not cut off at the register's design width. Screenshots
// of both starts are saved for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "petty/app/run_windows.h"
#include "petty/app/run_windows_test_support.h"
#include "petty/register/frm_pettycash.h"
#include "petty/shell/business_database.h"
#include "petty/shell/form_instances.h"
#include "petty/shell/pettycash_main.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/startup_pettycash.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms_qt/testing/message_box_answerer.h"
#include "platform/vb/date_time.h"
#include "platform/win/testing/scratch_folder.h"

namespace petty {
namespace {

using testing::loadedWindow;
using testing::qtHost;

struct RegisterShown {
    int registerWidth = 0;  // the register's window in the main window
    int areaWidth = 0;      // the main window's child area
    int gridWidth = 0;
    std::vector<std::string> told;
};

class RegisterAfterStartMessageTest : public testing::ShellTest {
protected:
    RegisterAfterStartMessageTest() {
        jet::Database book = openBook(bookPath(folder.path()));
        markOptionsStored(book);
        book.execute(
            "INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Debit], [Credit], [runningbalance],"
            " [Narration], [Matchrequired], [Matched], [Enteredby], [Closed], [TermID]) VALUES"
            " (?, '09:15', 'Asha', 'Cash transfer to PC', 500, 0, 500, 'float', 'No', 'No', 'Ravi', 'No', 2603020915)",
            {jet::Value(*vb::DateTime::fromParts(2026, 3, 2))});
        voucher_ = book.openRecordset("SELECT max(VoucherID) AS v FROM pettycash").field("v").asLong();
        std::filesystem::create_directories(folder.path() / "documents");
    }

    // Starts the program, logs in, and once the register shows (and a moment
    // after), measures it and saves the screen; then ends the program.
    RegisterShown start(const char* screenshot) {
        RegisterShown shown;
        forms_qt::testing::MessageBoxAnswerer answerer(
            [&shown](const std::string& text) { shown.told.push_back(text); });
        std::function<void()> measure;
        int waits = 0;
        measure = [&] {
            frmpettycash* register_ = loadedWindow<frmpettycash>();
            Pettycashmain* main = loadedWindow<Pettycashmain>();
            if ((!register_ || !register_->visible() || QApplication::activeModalWidget()) && ++waits < 50)
                return QTimer::singleShot(200, measure);
            if (!register_ || !main) {
                if (main) main->unload();
                else QCoreApplication::exit(1);
                return;
            }
            for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
            QWidget* window = qtHost().windowOf(*register_);
            QWidget* grid = qtHost().widgetOf(register_->TDBGrid1);
            if (window && grid) {
                shown.registerWidth = window->width();
                if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
                    shown.areaWidth = sub->mdiArea()->viewport()->width();
                shown.gridWidth = grid->width();
            }
            testing::saveScreen(screenshot);
            main->unload();
        };
        testing::logInOnceShown(testing::kNormalPassword, measure);
        runWindows(folder.path());
        return shown;
    }

    int64_t voucher_ = 0;
};

TEST_F(RegisterAfterStartMessageTest, TheRegisterOpensAsWideAsAfterANormalStart) {
    // The main window is maximised there, as a desktop does it.
    testing::SmallestScreen screen(folder.path());
    testing::ProgramApplication qt;

    const RegisterShown normal = start("register-after-normal-start.png");
    ASSERT_THAT(normal.told, ::testing::IsEmpty());
    ASSERT_GT(normal.registerWidth, 0);
    EXPECT_GE(normal.registerWidth, normal.areaWidth) << "maximised in the main window";

    // A bill a stopped scan left in place: linked while the register opens, and told.
    const std::string bill = std::to_string(voucher_) + "_0915.pdf";
    std::ofstream(folder.path() / "documents" / bill) << "a bill";
    const RegisterShown afterMessage = start("register-after-start-message.png");
    ASSERT_EQ(afterMessage.told.size(), 1u);
    EXPECT_NE(afterMessage.told[0].find("is now the bill of voucher " + std::to_string(voucher_)), std::string::npos)
        << afterMessage.told[0];
    EXPECT_EQ(afterMessage.registerWidth, normal.registerWidth);
    EXPECT_EQ(afterMessage.areaWidth, normal.areaWidth);
    EXPECT_EQ(afterMessage.gridWidth, normal.gridWidth);
}

}  // namespace
}  // namespace petty
