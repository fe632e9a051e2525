// A save that fails on the disk keeps the entry whole: whatever run of reads
// fails during the approval user's save of an edit, and wherever in the save
// it starts, the voucher is either stored or left on screen exactly as typed,
// every box the clerk types into, for Save to be pressed again.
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

namespace petty {
namespace {

namespace user = forms::user;
using jet::testing::FailingSystemCalls;

class FailedSaveEntryTest : public testing::RegisterSaveTest {
protected:
    // A fund and five payments, the sixth voucher a payment of 6.25 on 01/12/2025 at 08:01:15.
    int64_t bookWithEarlyPayment() {
        db.execute("DELETE FROM pettycash");
        testing::Voucher fund;
        fund.date = "2025-12-01";
        fund.time = "08:00:00";
        fund.transType = "Cash transfer to PC";
        fund.debit = money("1000");
        insert(fund);
        int64_t edited = 0;
        for (int i = 0; i < 5; ++i) {
            testing::Voucher v;
            v.date = "2025-12-01";
            v.time = i == 4 ? "08:01:15" : "08:00:0" + std::to_string(i + 1);
            v.credit = money(i == 4 ? "6.25" : "10");
            edited = insert(v);
            enteredAsTheClerkSaves(edited);
        }
        updateRunningBalances(db);
        return edited;
    }

    // What every box the clerk types into shows (the save's own checks may
    // fill the status boxes, such as the period or the settled flag, as the
    // type's rules want them, and keep them so when a later check refuses).
    static std::vector<std::string> shown(frmpettycash& w) {
        std::vector<std::string> texts;
        for (int index : {kDateBox, kTimeBox, kCreditBox, kDebitBox, kExpenseFromAdvanceBox, kBillNoBox, kMatchwithBox,
                          kNarrationBox})
            texts.push_back(std::to_string(index) + ": " + w.Textpcash[index].text());
        for (forms::ComboBox* combo : {&w.Combopcashtype, &w.Combopcashhead, &w.dbCombo3})
            texts.push_back(combo->name() + ": " + combo->text());
        texts.push_back("DBCombo2: " + w.DBCombo2.text());
        return texts;
    }
};

TEST_F(FailedSaveEntryTest, AFailedEditSaveKeepsEveryBoxAsTypedAtEveryBurstLength) {
    db.execute("PRAGMA cache_size = 1");  // every step of the save reads the disk
    int failedSaves = 0;
    for (int burst = 1; burst <= 20; ++burst) {
        SCOPED_TRACE("reads failing " + std::to_string(burst) + " in a row");
        bool hit = true;
        for (int n = 1; hit && n < 2000; ++n) {
            formInstances().releaseAll();
            appState().superUserLogin = true;
            appState().currentUserName = testing::kApprovalUser;
            const int64_t edited = bookWithEarlyPayment();
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            frmpettycash& w = shownRegister();
            showVoucher(w, edited);
            ASSERT_TRUE(user::click(w.cmdEdit));
            ASSERT_TRUE(user::editText(w.Textpcash[kCreditBox], "50"));
            ASSERT_TRUE(user::setFocus(w.Textpcash[kNarrationBox]));  // the amount's own check, before the save
            const std::vector<std::string> typed = shown(w);
            testing::bookReadAfresh(folder.path());
            {
                FailingSystemCalls calls;
                calls.failRun(FailingSystemCalls::Call::Read, n, burst, EIO);
                user::click(w.cmdupdate);
                hit = calls.failed();
            }
            const bool saved = stored(edited, "Credit").asCurrency() == vb::Currency::fromWhole(50);
            if (hit && !saved) {
                ++failedSaves;
                std::string told;
                for (const std::string& m : agreeing.messages) told += m + "\n";
                EXPECT_EQ(shown(w), typed) << "reads " << n << " to " << n + burst - 1 << " failed; told:\n" << told;
                // Save again, the disk answering: the edit is stored as typed.
                user::click(w.cmdupdate);
                EXPECT_EQ(stored(edited, "Credit").asCurrency(), vb::Currency::fromWhole(50))
                    << "reads " << n << " to " << n + burst - 1 << " failed";
            }
            w.datPrimaryRS.releaseRecordset();
            EXPECT_EQ(testing::bookFault(db), "") << "reads " << n << " to " << n + burst - 1 << " failed";
            if (HasFailure()) return;
        }
        std::printf("%d reads in a row: %d failed saves so far\n", burst, failedSaves);
    }
    EXPECT_GT(failedSaves, 20);
}

}  // namespace
}  // namespace petty
