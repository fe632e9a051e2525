/*
 * Tests the caption's text for given figures, and showBalanceStatus over four vouchers: with and
 * without advances, when reads fail, and when the table is gone. The vouchers are a 5000 cash
 * fill, 1234.5 reimbursed, a 1000 advance, and 300 spent from it.
 */
#include "petty/register/status_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "petty/register/period_test_support.h"
#include "petty/register/read_fault_test_support.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/vb/locale.h"

namespace petty {
namespace {

using testing::Voucher;

vb::Currency cash(const char* text) { return *vb::Currency::fromDecimalText(text); }

TEST(BalanceStatusCaption, FourOrFiveFiguresInTheirPlainText) {
    struct Case {
        BalanceFigures figures;
        const char* caption;
    };
    // The first case leaves amountNotSettled empty, giving four figures. The second gives it,
    // along with a negative cash in hand and a four-decimal expense.
    const Case cases[] = {
        {{cash("5000"), cash("1234.5"), std::nullopt, cash("3765.5")},
         "Pettycash ( Cash fill: 5000    Total expenses: 1234.5    Cash-in-hand: 3765.5 )"},
        {{cash("0"), cash("0.0001"), cash("700"), cash("-40.25")},
         "Pettycash ( Cash fill: 0    Total expenses: 0.0001    Amount not settled: 700    Cash-in-hand: -40.25 )"},
    };
    for (const Case& c : cases) EXPECT_EQ(balanceStatusCaption(c.figures), c.caption);
}

class StatusLineTest : public testing::RegisterBookTest {
protected:
    StatusLineTest() {
        insert({.transType = "Cash transfer to PC", .debit = money("5000")});
        insert({.transType = "Reimbursed from pettycash", .credit = money("1234.5")});
        insert({.transType = "Advance issued", .credit = money("1000"), .matchRequired = "Yes"});
        insert({.transType = "Spent from Advance issued", .expenseFromAdvance = money("300"), .matchRequired = "Yes"});
    }
    forms::Form window{"frmpettycash"};
    forms::Label Label2{window, "Label2"};
};

TEST_F(StatusLineTest, WithoutAdvancesFourFiguresAndTheToolTipKept) {
    Label2.setToolTip("kept");
    showBalanceStatus(Label2, db, true);
    // Expenses are 1234.5 plus the 300 spent. Cash in hand is 5000 less 1234.5 and the 1000
    // advance, since the 300 spent moves no cash.
    EXPECT_EQ(Label2.caption(), "Pettycash ( Cash fill: 5000    Total expenses: 1534.5    Cash-in-hand: 2765.5 )");
    EXPECT_EQ(Label2.toolTip(), "kept");
}

TEST_F(StatusLineTest, WithAdvancesTheAmountNotSettledAndTheCountInTheToolTip) {
    showBalanceStatus(Label2, db, false);
    // 700 is the 1000 advance less the 300 spent against it.
    EXPECT_EQ(Label2.caption(),
              "Pettycash ( Cash fill: 5000    Total expenses: 1534.5    Amount not settled: 700    "
              "Cash-in-hand: 2765.5 )");
    EXPECT_EQ(Label2.toolTip(), "Unsettled transactions : 2");
}

// The book lost its table, or every read of it fails (the kept figures' read
// first): each figure is marked, and nothing is raised.
TEST_F(StatusLineTest, FiguresThatCannotBeReadSaySoWithoutFailingNeverAPlausibleZero) {
    const char* unreadable =
        "Pettycash ( Cash fill: cannot be read    Total expenses: cannot be read    Amount not settled: cannot "
        "be read    Cash-in-hand: cannot be read )";
    Label2.setToolTip("kept");
    // A one-page cache sends the status reads back to the file, where the failing read waits.
    db.execute("PRAGMA cache_size = 1");
    {
        testing::bookReadAfresh(folder.path());
        jet::testing::FailingSystemCalls calls;
        // Fails the first read call with EIO, which the kept figures' read meets first.
        calls.failNth(jet::testing::FailingSystemCalls::Call::Read, 1, EIO, true);
        EXPECT_NO_THROW(showBalanceStatus(Label2, db, false));
        EXPECT_TRUE(calls.failed());
    }
    EXPECT_EQ(Label2.caption(), unreadable) << "reads failing";
    Label2.setCaption("");
    // Dropping the table makes every query fail: the second way a figure cannot be read.
    db.execute("DROP TABLE pettycash");
    EXPECT_NO_THROW(showBalanceStatus(Label2, db, false));
    EXPECT_EQ(Label2.caption(), unreadable) << "no table";
    // In both passes, the failed count left the tool tip untouched.
    EXPECT_EQ(Label2.toolTip(), "kept");
}

}  // namespace
}  // namespace petty
