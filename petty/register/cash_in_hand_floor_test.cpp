// Cash cannot be taken from an empty box, at any date: through the register,
// the clerk's new vouchers, the approval user's edits and the delete button
// never leave a voucher of the open period with a running balance below
// zero, whatever date or amount they change; a book already below zero (from
// before the rule) can still be corrected.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "petty/register/book_invariants_test_support.h"
#include "petty/register/read_fault_test_support.h"
#include "petty/register/register_save_test_support.h"
#include "petty/register/running_balance.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/jet/testing/failing_system_calls.h"

namespace petty {
namespace {

namespace user = forms::user;

class CashInHandFloorTest : public testing::RegisterSaveTest {
protected:
    // A voucher of the open period at a moment, its columns filled as the
    // register's own save fills them.
    int64_t at(const char* date, const char* time, const char* type, const char* cashIn, const char* cashOut) {
        testing::Voucher v;
        v.date = date;
        v.time = time;
        v.transType = type;
        if (*cashIn) v.debit = money(cashIn);
        if (*cashOut) v.credit = money(cashOut);
        const int64_t id = insert(v);
        enteredAsTheClerkSaves(id);
        return id;
    }
    int64_t fundAt(const char* date, const char* time, const char* amount) {
        return at(date, time, "Cash transfer to PC", amount, "");
    }
    int64_t paidAt(const char* date, const char* time, const char* amount) {
        return at(date, time, "Reimbursed from pettycash", "", amount);
    }

    // A fund of 1000 on 01/05/2024, then 6.25 and four payments of 100 paid out of it (593.75 in hand).
    void fundAndPayments() {
        fund_ = fundAt("2024-05-01", "08:00:00", "1000");
        early_ = paidAt("2024-05-01", "08:01:15", "6.25");
        for (const char* day : {"2024-05-02", "2024-05-03", "2024-05-04", "2024-05-05"}) {
            const int64_t id = paidAt(day, "09:00:00", "100");
            if (second_ == 0) second_ = id;
        }
    }

    void startAfresh() {
        RegisterSaveTest::startAfresh();
        fund_ = early_ = second_ = 0;
    }

    // The approval user's register on a voucher opened for change.
    void openForChange(frmpettycash& w, int64_t voucherId) {
        appState().superUserLogin = true;
        appState().currentUserName = testing::kApprovalUser;
        w.datPrimaryRS.userArrow(forms::DataControl::Arrow::Last);  // the buttons shown for who works now
        showVoucher(w, voucherId);
        ASSERT_TRUE(user::click(w.cmdEdit));
    }

    // The open vouchers whose stored running balance is below zero.
    std::vector<int64_t> belowZero() {
        std::vector<int64_t> ids;
        for (jet::Recordset r = db.openRecordset(
                 "SELECT VoucherID FROM pettycash WHERE Closed = 'No' AND runningbalance < 0 ORDER BY VoucherID");
             !r.eof(); r.moveNext())
            ids.push_back(r.field("VoucherID").asLong());
        return ids;
    }

    int64_t fund_ = 0;
    int64_t early_ = 0;   // the 6.25 paid just after the fund
    int64_t second_ = 0;  // the first payment of 100
};

// Each case: the book, the user's steps up to and through the button, and
// the voucher the refusal must name with its date and how far below zero
// (none: the change is stored).
TEST_F(CashInHandFloorTest, NoSaveOrDeleteLeavesABalanceBelowZeroAndEachRefusalNamesTheVoucher) {
    struct Case {
        const char* what;
        std::function<void()> book;
        std::function<void(frmpettycash&)> act;
        std::function<std::string()> refusal;  // "voucher N of DD/MM/YYYY, X below zero"; "" when stored
        std::function<bool()> stored;          // the change is in the book
        int box = -1;                          // the box whose typed text must stay on a refusal
        const char* typed = "";
        bool bookBelowZeroBefore = false;      // written before the rule
    };
    const auto named = [](const int64_t& id, const char* date, const char* below) {
        return [&id, date, below] {
            return "voucher " + std::to_string(id) + " of " + date + ", " + below + " below zero";
        };
    };
    int64_t settlement = 0;
    int64_t later = 0;
    const Case cases[] = {
        {"lowering a saved cash-in",
         [&] { fundAndPayments(); },
         [&](frmpettycash& w) {
             openForChange(w, fund_);
             ASSERT_TRUE(user::editText(w.Textpcash[kDebitBox], "10"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         named(second_, "02/05/2024", "96.25"), [&] { return stored(fund_, "Debit").asText() == "10"; }, kDebitBox,
         "10"},
        {"moving a cash-in's date later",
         [&] { fundAndPayments(); },
         [&](frmpettycash& w) {
             openForChange(w, fund_);
             ASSERT_TRUE(user::editText(w.Textpcash[kDateBox], "10/05/2024"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         named(early_, "01/05/2024", "6.25"),
         [&] { return stored(fund_, "Date").asDate().dateOnly() == *vb::DateTime::fromIso("2024-05-10"); },
         kDateBox, "10/05/2024"},
        {"raising an early payment after a later cash-in",
         [&] {
             fundAndPayments();
             later = fundAt("2024-05-15", "09:00:00", "1000");
         },
         [&](frmpettycash& w) {
             openForChange(w, early_);
             ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "1500"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         named(early_, "01/05/2024", "500"), [&] { return stored(early_, "Credit").asText() == "1500"; },
         kCreditBox, "1500"},
        {"a new voucher dated before the day's cash-in",
         [&] { later = fundAt("2024-05-15", "09:30:00", "1000"); },
         [&](frmpettycash& w) {
             enter(w, Entry().cashOut("900"));
             ASSERT_TRUE(user::editText(w.Textpcash[kTimeBox], "08:30:00"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         [] { return std::string("this voucher of 15/05/2024, 900 below zero"); },
         [&] { return count("SELECT count(*) FROM pettycash WHERE Credit = 900") == 1; }, kTimeBox, "08:30:00"},
        {"deleting a cash-in that later payments were paid from",
         [&] {
             fund_ = fundAt("2024-05-01", "08:00:00", "100");
             settlement = at("2024-05-02", "09:00:00", "Cash received for settlement", "500", "");
             second_ = paidAt("2024-05-03", "09:00:00", "300");
         },
         [&](frmpettycash& w) {
             showVoucher(w, settlement);
             ASSERT_TRUE(user::click(w.cmddelete));
         },
         named(second_, "03/05/2024", "200"),
         [&] { return count("SELECT count(*) FROM pettycash WHERE VoucherID = ?", {settlement}) == 0; },
         kVoucherIdBox, ""},
        {"a book already below zero, corrected by raising its cash-in",
         [&] {
             fund_ = fundAt("2024-05-01", "08:00:00", "100");
             second_ = paidAt("2024-05-02", "09:00:00", "150");
         },
         [&](frmpettycash& w) {
             openForChange(w, fund_);
             ASSERT_TRUE(user::editText(w.Textpcash[kDebitBox], "130"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         [] { return std::string(); }, [&] { return stored(fund_, "Debit").asText() == "130"; }, -1, "", true},
        {"a book already below zero, its payment moved after later cash",
         [&] {
             fund_ = fundAt("2024-05-01", "08:00:00", "100");
             second_ = paidAt("2024-05-02", "09:00:00", "150");
             later = fundAt("2024-05-03", "09:00:00", "1000");
         },
         [&](frmpettycash& w) {
             openForChange(w, second_);
             ASSERT_TRUE(user::editText(w.Textpcash[kDateBox], "04/05/2024"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         [] { return std::string(); },
         [&] { return stored(second_, "Date").asDate().dateOnly() == *vb::DateTime::fromIso("2024-05-04"); }, -1,
         "", true},
        {"a book already below zero, taken further below",
         [&] {
             fund_ = fundAt("2024-05-01", "08:00:00", "100");
             second_ = paidAt("2024-05-02", "09:00:00", "150");
         },
         [&](frmpettycash& w) {
             openForChange(w, fund_);
             ASSERT_TRUE(user::editText(w.Textpcash[kDebitBox], "90"));
             ASSERT_TRUE(user::click(w.cmdupdate));
         },
         named(second_, "02/05/2024", "60"), [&] { return stored(fund_, "Debit").asText() == "90"; }, kDebitBox,
         "90", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        c.book();
        updateRunningBalances(db);  // as every save before left them
        ASSERT_EQ(belowZero().empty(), !c.bookBelowZeroBefore);
        const std::vector<std::string> before = rowsOf("pettycash");
        const std::vector<std::string> logBefore = rowsOf("changelog");
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        frmpettycash& w = shownRegister();
        c.act(w);
        const std::string expected = c.refusal();
        std::string refusals;
        for (const std::string& m : agreeing.messages)
            if (m.find("below zero") != std::string::npos) refusals += m + "\n";
        if (expected.empty()) {
            EXPECT_EQ(refusals, "");
            EXPECT_TRUE(c.stored()) << "the change is stored";
        } else {
            EXPECT_NE(refusals.find("after " + expected + " !! Nothing is "), std::string::npos) << refusals;
            EXPECT_FALSE(c.stored()) << "the change is not stored";
            EXPECT_EQ(rowsOf("pettycash"), before) << "the book is as it was";
            EXPECT_EQ(rowsOf("changelog"), logBefore);
            if (*c.typed) EXPECT_EQ(w.Textpcash[c.box].text(), c.typed) << "the entry stays as typed";
        }
        if (!c.bookBelowZeroBefore) EXPECT_EQ(belowZero(), std::vector<int64_t>{});
        EXPECT_EQ(testing::bookFault(db), "");
        if (w.datPrimaryRS.hasRecordset()) w.datPrimaryRS.releaseRecordset();
    }
}

// The approval user's raise of the early payment, with the save's reads
// failing from every point on, for a while and for good: whatever read
// fails, nothing below zero is ever stored, and the save is refused or told
// as the disk's error.
TEST_F(CashInHandFloorTest, WithFailedReadsNoSaveLeavesABalanceBelowZero) {
    using jet::testing::FailingSystemCalls;
    db.execute("PRAGMA cache_size = 1");  // every step of the save reads the disk
    int runs = 0;
    for (const int64_t burst : {int64_t{1}, int64_t{5}, int64_t{1} << 40}) {
        bool hit = true;
        for (int n = 1; hit && n < 2000; ++n, ++runs) {
            startAfresh();
            fundAndPayments();
            fundAt("2024-05-15", "09:00:00", "1000");
            updateRunningBalances(db);
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            frmpettycash& w = shownRegister();
            openForChange(w, early_);
            ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "1500"));
            ASSERT_TRUE(user::setFocus(w.Textpcash[kNarrationBox]));
            testing::bookReadAfresh(folder.path());
            {
                FailingSystemCalls calls;
                calls.failRun(FailingSystemCalls::Call::Read, n, burst, EIO);
                user::click(w.cmdupdate);
                hit = calls.failed();
            }
            if (w.datPrimaryRS.hasRecordset()) w.datPrimaryRS.releaseRecordset();
            EXPECT_EQ(belowZero(), std::vector<int64_t>{}) << "read " << n;
            EXPECT_EQ(stored(early_, "Credit").asText(), "6.25") << "read " << n;
            EXPECT_EQ(testing::bookFault(db), "") << "read " << n;
            bool told = false;
            for (const std::string& m : agreeing.messages)
                told |= m.find("below zero") != std::string::npos || m.rfind("Error 3043 - ", 0) == 0;
            EXPECT_TRUE(told) << "read " << n;
            if (HasFailure()) return;
        }
    }
    std::printf("%d saves with failed reads\n", runs);
}

}  // namespace
}  // namespace petty
