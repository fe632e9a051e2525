// The register's amounts of nine digits in the program's windows as the
// program runs them (runWindows), on a screen of the smallest supported size,
// on one just the main window's width (1024 by 768, where it opens maximised)
// and on a large one where it keeps its design size: every box that holds
// money on the voucher tab (cash-in, cash-out, spent from advance, running
// balance, and the opening balance of a new voucher) and the status line show
// their amount whole, so that no amount reads as another one; a box may show
// it in a smaller font, no smaller than four fifths of its own. The user moves
// through the vouchers and adds one with real clicks. Screenshots of the
// voucher tab are saved for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "petty/app/run_windows.h"
#include "petty/app/run_windows_test_support.h"
#include "petty/register/entry_box_index.h"
#include "petty/register/frm_pettycash.h"
#include "petty/shell/business_database.h"
#include "petty/shell/pettycash_main.h"
#include "petty/shell/shell_test_support.h"
#include "petty/shell/stored_options_mark.h"
#include "platform/forms_qt/layout_rule.h"
#include "platform/forms_qt/testing/line_paintings.h"
#include "platform/forms_qt/testing/message_box_answerer.h"
#include "platform/vb/date_time.h"

namespace petty {
namespace {

using testing::loadedWindow;
using testing::qtHost;
using testing::saveScreen;

// The money boxes of the voucher tab, by the caption over each.
const std::map<int, std::string> kMoneyBoxes = {
    {kDebitBox, "Cash-in"},
    {kCreditBox, "Cash-out"},
    {kExpenseFromAdvanceBox, "spent from adv"},
    {kRunningBalanceBox, "R.Balance"},
    {kOpeningBalanceBox, "Op Bal"},
};

struct ScreenSize {
    int width;
    int height;
};

class RegisterMoneyBoxesTest : public testing::ShellTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    RegisterMoneyBoxesTest() {
        jet::Database book = openBook(bookPath(folder.path()));
        markOptionsStored(book);
        const char* insert =
            "INSERT INTO pettycash ([Date], [Time], [Employee], [TransType], [Head], [Debit], [Credit],"
            " [expensefromadvance], [runningbalance], [Narration], [Matchwith], [Matchrequired], [Matched],"
            " [Enteredby], [Closed], [TermID]) VALUES (?, ?, 'Asha', ?, ?, ?, ?, ?, ?, 'n', ?, ?, ?, 'Ravi', 'No',"
            " 2603020915)";
        const auto day = [](int d) { return jet::Value(*vb::DateTime::fromParts(2026, 3, d)); };
        // Cash in of 987,654,321.25; an advance of 123,456,789.75 out of it, all spent.
        book.execute(insert, {day(2), "09:15", "Cash transfer to PC", nullptr, vb::Currency::fromUnits(9876543212500),
                              0, 0, vb::Currency::fromUnits(9876543212500), 0, "No", "No"});
        book.execute(insert, {day(3), "10:40", "Advance Issued from PC", "Travel", 0,
                              vb::Currency::fromUnits(1234567897500), 0, vb::Currency::fromUnits(8641975315000), 0,
                              "Yes", "No"});
        const int64_t advance = book.openRecordset("SELECT max(VoucherID) AS v FROM pettycash").field("v").asLong();
        book.execute(insert, {day(4), "11:05", "Spent from Advance issued", "Travel", 0, 0,
                              vb::Currency::fromUnits(1234567897500), vb::Currency::fromUnits(8641975315000), advance,
                              "No", "Yes"});
    }
};

// The box's widget, once it shows.
QLineEdit* fieldOf(const forms::Control& box) { return qobject_cast<QLineEdit*>(qtHost().widgetOf(box)); }

void click(const forms::Control& control) {
    QWidget* widget = qtHost().widgetOf(control);
    ASSERT_TRUE(widget && widget->isVisible()) << control.displayName();
    QTest::mouseClick(widget, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The amounts the money boxes showed whole, and the faults seen, by box.
struct Seen {
    std::map<std::string, std::set<std::string>> whole;
    std::vector<std::string> faults;
};

void lookAtMoneyBoxes(frmpettycash& register_, Seen& seen) {
    for (const auto& [index, caption] : kMoneyBoxes) {
        const forms::TextBox& box = register_.Textpcash[index];
        QLineEdit* field = fieldOf(box);
        if (!field || !field->isVisible() || field->text().isEmpty()) continue;
        const std::string text = field->text().toStdString();
        // The boxes' own font is the register's, 10 pixels high; four fifths of it is the least.
        if (forms_qt::testing::paintingsOf(*field).fitsWhole() && field->font().pixelSize() >= 8) {
            seen.whole[caption].insert(text);
        } else {
            seen.faults.push_back(caption + " shows part of " + text + " (" + std::to_string(field->width()) +
                                  " pixels wide, font of " + std::to_string(field->font().pixelSize()) + ")");
        }
    }
}

TEST_P(RegisterMoneyBoxesTest, NineDigitAmountsShowWhole) {
    const ScreenSize size = GetParam();
    testing::OffscreenScreen screen(folder.path(), size.width, size.height);
    testing::ProgramApplication qt;
    forms_qt::testing::MessageBoxAnswerer answerer;

    Seen seen;
    std::string statusLine;
    std::vector<std::string> layoutFaults;
    bool walked = false;
    // The log-in opens the main window and the register; on a loaded machine that takes a while.
    std::function<void(int)> walk = [&](int triesLeft) {
        frmpettycash* register_ = loadedWindow<frmpettycash>();
        Pettycashmain* main = loadedWindow<Pettycashmain>();
        if ((!register_ || !main) && triesLeft > 0) {
            QTimer::singleShot(200, [&walk, triesLeft] { walk(triesLeft - 1); });
            return;
        }
        if (!register_ || !main) {
            saveScreen("register-not-shown.png");
            return QCoreApplication::exit(1);
        }
        for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (auto* label = qobject_cast<QLabel*>(qtHost().widgetOf(register_->Label2))) {
            statusLine = label->text().toStdString();
            layoutFaults = forms_qt::layoutFaults(qtHost(), *register_, QRect(0, 0, size.width, size.height));
        }
        // The voucher tab, by its tab; then the first voucher and on to the last.
        auto* tabs = qobject_cast<QTabWidget*>(qtHost().widgetOf(register_->SSTab2));
        if (tabs) QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        for (int i = 0; i < 3; ++i) click(register_->Moove[0]);
        lookAtMoneyBoxes(*register_, seen);
        for (int i = 0; i < 2; ++i) {
            click(register_->Moove[1]);
            lookAtMoneyBoxes(*register_, seen);
        }
        const std::string screenName = std::to_string(size.width) + "x" + std::to_string(size.height);
        saveScreen("register-voucher-nine-digits-" + screenName + ".png");
        // A new voucher shows the cash in hand before it as its opening balance.
        click(register_->cmdadd);
        lookAtMoneyBoxes(*register_, seen);
        saveScreen("register-new-voucher-nine-digits-" + screenName + ".png");
        walked = true;
        main->unload();
    };
    // On a screen of 1024 by 768 the program first says the screen is small; the log-in waits for that.
    std::function<void(int)> logIn = [&](int triesLeft) {
        STARTUPpettycash* login = loadedWindow<STARTUPpettycash>();
        if ((!login || QApplication::activeModalWidget()) && triesLeft > 0) {
            QTimer::singleShot(200, [&logIn, triesLeft] { logIn(triesLeft - 1); });
            return;
        }
        if (!login) return QCoreApplication::exit(1);
        forms::user::typeText(login->Text1, testing::kNormalPassword);
        QTimer::singleShot(300, [&walk] { walk(50); });
        forms::user::pressKey(login->Text1, forms::vbKeyReturn);
    };
    QTimer::singleShot(300, [&logIn] { logIn(50); });
    runWindows(folder.path());

    ASSERT_TRUE(walked) << ::testing::PrintToString(answerer.texts);
    EXPECT_THAT(seen.faults, ::testing::IsEmpty());
    EXPECT_THAT(seen.whole["Cash-in"], ::testing::Contains("987654321.25"));
    EXPECT_THAT(seen.whole["Cash-out"], ::testing::Contains("123456789.75"));
    EXPECT_THAT(seen.whole["spent from adv"], ::testing::Contains("123456789.75"));
    EXPECT_THAT(seen.whole["R.Balance"], ::testing::Contains("864197531.5"));
    EXPECT_THAT(seen.whole["Op Bal"], ::testing::Contains("864197531.5"));
    // The status line's figures, whole: the layout rule holds for the register with them.
    EXPECT_THAT(statusLine, ::testing::HasSubstr("987654321.25"));
    EXPECT_THAT(statusLine, ::testing::HasSubstr("864197531.5"));
    EXPECT_THAT(layoutFaults, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Screens, RegisterMoneyBoxesTest,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace petty
