// The register's amounts of nine digits on a screen of the smallest supported
// size, in the program's windows as the program runs them (runWindows): every
// box that holds money on the voucher tab (cash-in, cash-out, spent from
// advance, running balance, and the opening balance of a new voucher) and the
// status line show their amount whole, so that no amount reads as another one.
// The user moves through the vouchers and adds one with real clicks.
// Screenshots of the voucher tab are saved for a person to look at.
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

class RegisterMoneyBoxesTest : public testing::ShellTest {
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
        if (forms_qt::testing::paintingsOf(*field).fitsWhole()) {
            seen.whole[caption].insert(text);
        } else {
            seen.faults.push_back(caption + " shows part of " + text + " (" + std::to_string(field->width()) +
                                  " pixels wide)");
        }
    }
}

TEST_F(RegisterMoneyBoxesTest, NineDigitAmountsShowWholeAtTheSmallestScreenSize) {
    testing::SmallestScreen screen(folder.path());
    testing::ProgramApplication qt;
    forms_qt::testing::MessageBoxAnswerer answerer;

    Seen seen;
    std::string statusLine;
    std::vector<std::string> layoutFaults;
    bool walked = false;
    testing::logInOnceShown(testing::kNormalPassword, [&] {
        frmpettycash* register_ = loadedWindow<frmpettycash>();
        Pettycashmain* main = loadedWindow<Pettycashmain>();
        if (!register_ || !main) return QCoreApplication::exit(1);
        for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (auto* label = qobject_cast<QLabel*>(qtHost().widgetOf(register_->Label2))) {
            statusLine = label->text().toStdString();
            layoutFaults = forms_qt::layoutFaults(qtHost(), *register_);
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
        saveScreen("register-voucher-nine-digits.png");
        // A new voucher shows the cash in hand before it as its opening balance.
        click(register_->cmdadd);
        lookAtMoneyBoxes(*register_, seen);
        saveScreen("register-new-voucher-nine-digits.png");
        walked = true;
        main->unload();
    });
    runWindows(folder.path());

    ASSERT_TRUE(walked);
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

}  // namespace
}  // namespace petty
