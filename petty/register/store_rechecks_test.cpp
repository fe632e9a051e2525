// The checks a save relies on, made again as it writes: on their own against
// a book, and through the register when the cash in hand could not be read as
// the Cash-out box was left, or another program paid out meanwhile.
#include "petty/register/store_rechecks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "petty/register/book_invariants_test_support.h"
#include "petty/register/read_fault_test_support.h"
#include "petty/register/register_save_test_support.h"
#include "petty/register/running_balance.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/own_connection.h"

namespace petty {
namespace {

namespace user = forms::user;
using jet::testing::FailingSystemCalls;

class StoreRechecksTest : public testing::RegisterSaveTest {
protected:
    // Cash in hand of the open period, as the book holds it.
    vb::Currency cashInHand() {
        jet::Recordset r = db.openRecordset(
            "SELECT sum(iif(Debit is null,0,Debit)) - sum(iif(Credit is null,0,Credit)) AS c FROM pettycash "
            "WHERE Closed = 'No'");
        return r.field("c").isNull() ? vb::Currency() : r.field("c").asCurrency();
    }
};

TEST_F(StoreRechecksTest, ACashOutIsHeldAgainstTheCashInHandOfTheBookAsItIsNow) {
    fund("500");
    const int64_t paid = insert({.credit = money("120")});  // 380 in hand
    struct Case {
        const char* what;
        std::optional<int64_t> saved;
        bool changed;
        const char* cashOut;
        bool refused;
    };
    const Case cases[] = {
        {"a new voucher paying out the cash in hand", std::nullopt, true, "380", false},
        {"a new voucher paying out more", std::nullopt, true, "380.01", true},
        {"an amount not changed since it was shown", std::nullopt, false, "9999999", false},
        {"a correction taking nothing out", std::nullopt, true, "-50", false},
        {"a saved voucher whose own amount is counted back", paid, true, "500", false},
        {"a saved voucher raised beyond it", paid, true, "500.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreRecheckValues v;
        v.savedVoucherId = c.saved;
        v.cashOutChanged = c.changed;
        v.cashOut = c.cashOut;
        v.transType = "Reimbursed from pettycash";
        const std::optional<std::string> refusal = refusalAtStore(db, v);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) EXPECT_NE(refusal->find("Pettycash balance is only " + std::string(c.saved ? "500" : "380")),
                               std::string::npos)
            << *refusal;
    }
}

// A book below zero from before cash was held at every date: its payment
// may be lowered (still above what is in hand), never raised.
TEST_F(StoreRechecksTest, ACashOutOfABookAlreadyBelowZeroMayBeLoweredNotRaised) {
    fund("100");
    const int64_t paid = insert({.credit = money("150")});  // -50 in hand
    const std::pair<const char*, bool> cases[] = {{"120", false}, {"150", false}, {"150.01", true}};
    for (const auto& [cashOut, refused] : cases) {
        SCOPED_TRACE(cashOut);
        StoreRecheckValues v;
        v.savedVoucherId = paid;
        v.cashOutChanged = true;
        v.cashOut = cashOut;
        v.transType = "Reimbursed from pettycash";
        EXPECT_EQ(refusalAtStore(db, v).has_value(), refused);
    }
}

TEST_F(StoreRechecksTest, CashForSettlementIsHeldAgainstWhatIsStillOpenOnTheAdvance) {
    fund("5000");
    const int64_t advance = advanceToAsha("1000");
    expenseAgainst(advance, "700");  // Asha still holds 300
    struct Case {
        const char* type;
        const char* cashIn;
        const char* cashOut;
        bool advances;
        bool refused;
    };
    const Case cases[] = {
        {"Cash received for settlement", "300", "", true, false},
        {"Cash received for settlement", "300.01", "", true, true},
        {"Cash given for settlement", "", "100", true, true},  // the fund owes her nothing
        {"Cash received for settlement", "300.01", "", false, false},  // no advances in this log-in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.cashIn + c.cashOut);
        StoreRecheckValues v;
        v.transType = c.type;
        v.cashIn = c.cashIn;
        v.cashOut = c.cashOut;
        v.matchwith = std::to_string(advance);
        v.employee = "Asha";
        v.advances = c.advances;
        EXPECT_EQ(refusalAtStore(db, v).has_value(), c.refused);
    }
}

TEST_F(StoreRechecksTest, TheAdvanceNamedMustStillBeThereAndBelongToTheEmployee) {
    fund("5000");
    const std::string advance = std::to_string(advanceToAsha("1000"));
    struct Case {
        std::string matchwith;
        const char* employee;
        const char* refusal;  // its start; nullptr: none
    };
    const Case cases[] = {
        {advance, "Asha", nullptr},
        {advance, "Ben", "This voucher is settled against voucher no: "},
        {"9999", "Asha", "The voucher against which you are settling this voucher is not valid!"},
        {"0", "Ben", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchwith + " " + c.employee);
        StoreRecheckValues v;
        v.transType = "Spent from Advance issued";
        v.matchwith = c.matchwith;
        v.employee = c.employee;
        const std::optional<std::string> refusal = refusalAtStore(db, v);
        ASSERT_EQ(refusal.has_value(), c.refusal != nullptr);
        if (refusal) EXPECT_EQ(refusal->rfind(c.refusal, 0), 0u) << *refusal;
    }
}

TEST_F(StoreRechecksTest, ACashOutThatAnotherProgramsPaymentLeftUncoveredIsNotSavedAndOneCoveredIs) {
    fund("1000");
    updateRunningBalances(db);
    forms::AgreeingUi agreeing;
    forms::ScopedUi use(agreeing);
    frmpettycash& w = shownRegister();
    enter(w, Entry().cashOut("800"));
    ASSERT_EQ(w.Textpcash[kCreditBox].text(), "800");  // checked as the box was left: 1000 in hand then
    {
        const jet::testing::OwnConnection anotherProgram;
        openBook(bookPath(folder.path()))
            .execute("INSERT INTO pettycash ([Date], [Time], [TransType], [Credit], [Closed], [TermID]) VALUES "
                     "(?, '09:10:00', 'Reimbursed from pettycash', ?, 'No', 2405150900)",
                     {*vb::DateTime::fromIso("2024-05-15"), money("300")});
    }
    user::click(w.cmdupdate);
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE Credit = 800"), 0);
    EXPECT_EQ(cashInHand(), vb::Currency::fromWhole(700));
    ASSERT_FALSE(agreeing.messages.empty());
    EXPECT_EQ(agreeing.messages.back(),
              "You do not have sufficient balance! Pettycash balance is only 700 !! You should cancel the entry and "
              "refill the pettycash box!!");
    // The entry stays as the clerk left it, to be cancelled or changed.
    EXPECT_TRUE(w.datPrimaryRS.addingRow());
    EXPECT_EQ(w.Textpcash[kCreditBox].text(), "800");

    ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "700"));
    user::click(w.cmdupdate);
    EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE Credit = 700"), 1);
    EXPECT_EQ(cashInHand(), vb::Currency());
}

// A book that keeps no figures of the open period: the kept cash in hand is
// not there to read, and the save sums it instead.
TEST_F(StoreRechecksTest, WithoutKeptFiguresTheCashInHandIsSummed) {
    fund("500");
    std::vector<std::string> triggers;
    for (jet::Recordset r =
             db.openRecordset("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'pettycash'");
         !r.eof(); r.moveNext())
        triggers.push_back(r.field("name").asText());
    for (const std::string& trigger : triggers) db.execute("DROP TRIGGER " + trigger);
    db.execute("DROP TABLE openperiodsums");
    StoreRecheckValues v;
    v.cashOutChanged = true;
    v.cashOut = "500.01";
    v.transType = "Reimbursed from pettycash";
    EXPECT_TRUE(refusalAtStore(db, v).has_value());
    v.cashOut = "500";
    EXPECT_FALSE(refusalAtStore(db, v).has_value());
}

// Inside the save's transaction a read that fails, the kept cash in hand's
// first, is the disk error it is (naming the book): never taken for a book
// without kept figures, nor left for the writes after it to meet as damage.
// Nothing is stored, and the book takes the same voucher once it reads again.
TEST_F(StoreRechecksTest, AReadFailingInsideTheSaveIsADiskErrorAndStoresNothing) {
    fund("500");
    updateRunningBalances(db);
    db.execute("PRAGMA cache_size = 1");
    StoreRecheckValues v;
    v.cashOutChanged = true;
    v.cashOut = "100";
    v.transType = "Reimbursed from pettycash";
    const std::string book = bookPath(folder.path()).filename().string();
    int n = 1;
    for (bool hit = true; hit && n < 200; ++n) {
        testing::bookReadAfresh(folder.path());
        std::string told;
        {
            jet::Transaction save(db);
            FailingSystemCalls calls;
            calls.failNth(FailingSystemCalls::Call::Read, n, EIO);
            try {
                EXPECT_FALSE(refusalAtStore(db, v).has_value()) << "read " << n;
                db.execute("INSERT INTO pettycash (Credit, Closed) VALUES (100, 'No')");
                save.commit();
            } catch (const jet::Error& e) {
                told = std::to_string(e.number()) + " " + e.description();
            } catch (const std::exception& e) {
                told = std::string("not the engine's error: ") + e.what();
            }
            hit = calls.failed();
        }
        const int64_t stored = count("SELECT count(*) FROM pettycash WHERE Credit = 100");
        if (!hit) {
            EXPECT_EQ(told, "") << "read " << n;
            EXPECT_EQ(stored, 1) << "read " << n;
            break;
        }
        EXPECT_EQ(told.rfind("3043 ", 0), 0u) << "read " << n << ": " << told;
        EXPECT_NE(told.find(book), std::string::npos) << "read " << n << ": " << told;
        EXPECT_EQ(stored, 0) << "read " << n;
        EXPECT_EQ(testing::bookFault(db), "") << "read " << n;
        if (HasFailure()) return;
    }
    EXPECT_GT(n, 2) << "no read of the save failed";
}

// The book of the measured case: 951,856.25 in hand, a reimbursement of
// 9,999,999 typed with the cash out last, and the engine reading the book
// afresh (another program wrote it) as the box is left. The reads fail: once,
// from a point on while the box is left, from a point on through the first
// save (which the clerk presses again after the error), or every read as the
// box is left and then the save's nth read.
TEST_F(StoreRechecksTest, FailedReadsAsTheCashOutIsLeftOrSavedNeverStoreMoreThanTheCashInHand) {
    enum class FailingUntil { OneRead, BoxLeft, FirstSave, BoxThenSavesNth };
    struct Burst {
        const char* what;
        FailingUntil until;
    };
    const Burst bursts[] = {
        {"one read failing", FailingUntil::OneRead},
        {"reads failing from a point on while the box is left", FailingUntil::BoxLeft},
        {"reads failing from a point on through the first save", FailingUntil::FirstSave},
        {"the box's reads failing, then the save's nth", FailingUntil::BoxThenSavesNth},
    };
    db.execute("PRAGMA cache_size = 1");
    int keptUnchecked = 0;  // runs whose amount reached the save unchecked
    for (const Burst& burst : bursts) {
        SCOPED_TRACE(burst.what);
        int n = 1;
        for (bool hit = true; hit && n < 3000; ++n) {
            formInstances().releaseAll();
            db.execute("DELETE FROM pettycash");
            fund("951856.25");
            updateRunningBalances(db);
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            frmpettycash& w = shownRegister();
            enter(w, Entry());
            testing::bookReadAfresh(folder.path());
            FailingSystemCalls calls;
            const bool saveSwept = burst.until == FailingUntil::BoxThenSavesNth;
            calls.failNth(FailingSystemCalls::Call::Read, saveSwept ? 1 : n, EIO, burst.until != FailingUntil::OneRead);
            user::typeText(w.Textpcash[kCreditBox], "9999999");
            user::setFocus(w.Textpcash[kNarrationBox]);
            hit = calls.failed();
            if (burst.until == FailingUntil::BoxLeft || saveSwept) calls.disarm();
            if (saveSwept) {
                ASSERT_EQ(w.Textpcash[kCreditBox].text(), "9999999") << "the box's check was made";
                hit = false;
                calls.failNth(FailingSystemCalls::Call::Read, n, EIO);
            }
            if (w.Textpcash[kCreditBox].text() == "9999999") ++keptUnchecked;
            user::click(w.cmdupdate);
            hit = hit || calls.failed();
            calls.disarm();
            user::click(w.cmdupdate);  // again, as the clerk does after a disk error
            w.datPrimaryRS.releaseRecordset();
            EXPECT_EQ(count("SELECT count(*) FROM pettycash WHERE Credit = 9999999"), 0) << "read " << n;
            EXPECT_GE(cashInHand(), vb::Currency()) << "read " << n;
            EXPECT_EQ(testing::bookFault(db), "") << "read " << n;
            for (const std::string& m : agreeing.messages)
                for (const char* word : {"damaged", "corrupt"})
                    EXPECT_EQ(m.find(word), std::string::npos) << "read " << n << ": " << m;
            if (HasFailure()) return;
        }
        std::printf("%s: %d runs with failed reads\n", burst.what, n - 2);
        EXPECT_GT(n, 3);
    }
    EXPECT_GT(keptUnchecked, 0);
}

}  // namespace
}  // namespace petty
