// The register's load when the book cannot be read: told as the disk's
// error, with the register's actions off, and never an empty register
// without a word nor a programmer's error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "petty/register/read_fault_test_support.h"
#include "petty/register/period_ids.h"
#include "petty/register/register_load_failure.h"
#include "petty/register/register_save_test_support.h"
#include "petty/register/running_balance.h"
#include "petty/shell/program_paths.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/error.h"
#include "platform/jet/testing/failing_system_calls.h"

namespace petty {
namespace {

namespace user = forms::user;
using jet::testing::FailingSystemCalls;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RegisterLoadFailureTest, TellsTheBookWhatFailedAndWhatToDo) {
    struct Case {
        const char* what;
        jet::Error error;
        std::string told;  // what the message says after the book's file
    };
    const Case cases[] = {
        {"a disk error that names its file",
         jet::errors::diskFault("Reading the file '/b/business.mdb' failed (Input/output error)", false),
         " because of a disk error: Reading the file '/b/business.mdb' failed (Input/output error). Check the disk "
         "or the network share that holds it, then try again."},
        {"the engine's bare disk error", jet::errors::diskError(),
         " because of a disk error: Disk or network error. Check the disk or the network share that holds the book."},
        {"a programmer's error", forms::errors::objectNotSet(), ": the book could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterLoadFailure failure;
        EXPECT_FALSE(failure.failed());
        failure.readBook([&] { throw c.error; });
        ASSERT_TRUE(failure.failed());
        EXPECT_EQ(failure.message("/b/business.mdb", false),
                  "The register could not be loaded from the book /b/business.mdb" + c.told +
                      " Until the register is loaded it shows no vouchers and its buttons stay off: close Ostrelle "
                      "and start it again.");
        // What the register shows meanwhile is said as it is.
        EXPECT_EQ(failure.message("/b/business.mdb", true),
                  "The register could not be loaded from the book /b/business.mdb" + c.told +
                      " Until the register is loaded its buttons stay off: close Ostrelle and start it again.");
    }
}

TEST(RegisterLoadFailureTest, TheDiskErrorIsToldRatherThanWhatFollowedFromIt) {
    RegisterLoadFailure failure;
    failure.readBook([] {});
    EXPECT_FALSE(failure.failed());
    failure.readBook([] { throw jet::errors::diskError(); });
    failure.readBook([] { throw forms::errors::objectNotSet(); });
    EXPECT_TRUE(contains(failure.message("b.mdb", false), "because of a disk error"));
    RegisterLoadFailure laterDisk;
    laterDisk.readBook([] { throw forms::errors::objectNotSet(); });
    laterDisk.readBook([] { throw jet::errors::diskError(); });
    EXPECT_TRUE(contains(laterDisk.message("b.mdb", false), "because of a disk error"));
}

class RegisterLoadUnderReadFaultsTest : public testing::RegisterSaveTest {
protected:
    // A fund and three payments, the book's pages read one by one as the register needs them.
    void threeVouchersReadPageByPage() {
        fund("5000");
        for (int i = 0; i < 3; ++i) insert({.time = "1" + std::to_string(i) + ":00:00", .credit = money("10")});
        updateRunningBalances(db);
        db.execute("PRAGMA cache_size = 1");
    }

    // The register shown afresh with the nth read of the book failing (and
    // every read after it too, when `persistent`).
    frmpettycash& shownWithReadFailing(FailingSystemCalls& calls, int n, bool persistent) {
        testing::bookReadAfresh(folder.path());
        calls.failNth(FailingSystemCalls::Call::Read, n, EIO, persistent);
        frmpettycash& w = formInstances().get<frmpettycash>();
        w.show();
        return w;
    }
};

// The disk fails from a point of the register's opening on, for every point:
// the clerk sees the register with its vouchers, or is told that it could not
// be loaded, and then no action of it can be started.
TEST_F(RegisterLoadUnderReadFaultsTest, ReadsFailingFromAnyPointOfTheOpeningAreToldAndLeaveTheActionsOff) {
    threeVouchersReadPageByPage();
    const std::string book = bookPath(folder.path()).string();
    int toldNotLoaded = 0;
    int n = 1;
    for (bool hit = true; hit && n < 3000; ++n) {
        formInstances().releaseAll();
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        FailingSystemCalls calls;
        frmpettycash& w = shownWithReadFailing(calls, n, true);
        // The clerk goes on as the register lets him: to the voucher tab, and a new voucher.
        const bool voucherTab = user::selectTab(w.SSTab2, 1);
        const bool added = user::click(w.cmdadd);
        hit = calls.failed();
        calls.disarm();
        const bool shownEmpty = !w.datPrimaryRS.hasRecordset() || w.datPrimaryRS.recordset().recordCount() == 0 ||
                                contains(w.caption(), "(No sessions yet)");
        const auto told = std::find_if(agreeing.messages.begin(), agreeing.messages.end(), [&](const std::string& m) {
            return m.rfind("The register could not be loaded from the book " + book + " because of a disk error: ", 0) ==
                   0;
        });
        for (const std::string& m : agreeing.messages) {
            EXPECT_FALSE(contains(m, "Error 91")) << "read " << n << ": " << m;
            EXPECT_FALSE(contains(m, "Object variable")) << "read " << n << ": " << m;
        }
        if (shownEmpty) EXPECT_NE(told, agreeing.messages.end()) << "read " << n << ": an empty register, untold";
        if (told != agreeing.messages.end()) {
            ++toldNotLoaded;
            EXPECT_TRUE(contains(*told, "Check the disk or the network share")) << *told;
            EXPECT_TRUE(w.loadFailed);
            EXPECT_FALSE(voucherTab || added) << "read " << n << ": the register not loaded, yet it took an action";
        }
        if (w.datPrimaryRS.hasRecordset()) w.datPrimaryRS.releaseRecordset();
        if (HasFailure()) return;
    }
    std::printf("%d runs with reads failing, %d told that the register could not be loaded\n", n - 2, toldNotLoaded);
    EXPECT_GT(toldNotLoaded, 0);
}

// One read of the book failing at a point of the register's opening (the
// disk fails once, then reads again), for every point: the register shows
// every voucher and its running period, or the clerk is told that it could
// not be loaded, with the book's path as every message spells it, saying it
// shows no vouchers only when it shows none.
TEST_F(RegisterLoadUnderReadFaultsTest, ASingleReadFailingAtAnyPointOfTheOpeningIsToldUnlessNothingWasLost) {
    threeVouchersReadPageByPage();
    const PeriodId period = currentPeriodId(db);
    ASSERT_NE(period, 0);
    // The book's path as the main window spells it: the folder, a backslash, the file.
    appState().businessDbPath = withFolderSeparator(folder.path().string()) + std::string(kBookFileName);
    const std::string book = bookPath(folder.path()).string();
    const std::string notLoaded = "The register could not be loaded from the book " + book;
    int toldNotLoaded = 0;
    int n = 1;
    for (bool hit = true; hit && n < 3000; ++n) {
        formInstances().releaseAll();
        forms::AgreeingUi agreeing;
        forms::ScopedUi use(agreeing);
        FailingSystemCalls calls;
        frmpettycash& w = shownWithReadFailing(calls, n, false);
        hit = calls.failed();
        calls.disarm();
        int64_t rows = 0;
        if (w.datPrimaryRS.hasRecordset()) rows = w.datPrimaryRS.recordset().recordCount();
        const bool periodShown = contains(w.caption(), kRunningPeriodCaption + std::to_string(period));
        const auto told = std::find_if(agreeing.messages.begin(), agreeing.messages.end(),
                                       [&](const std::string& m) { return m.rfind("The register could not be loaded", 0) == 0; });
        if (told == agreeing.messages.end()) {
            EXPECT_TRUE(periodShown) << "read " << n << ": the running period is not shown, untold: " << w.caption();
            EXPECT_EQ(rows, 4) << "read " << n << ": vouchers missing, untold";
        } else {
            ++toldNotLoaded;
            EXPECT_EQ(told->rfind(notLoaded + " because of a disk error: ", 0), 0u) << *told;
            EXPECT_EQ(contains(*told, "it shows no vouchers"), rows == 0) << "read " << n << ", " << rows
                                                                           << " rows shown: " << *told;
        }
        if (w.datPrimaryRS.hasRecordset()) w.datPrimaryRS.releaseRecordset();
        if (HasFailure()) return;
    }
    EXPECT_GT(toldNotLoaded, 0);
}

}  // namespace
}  // namespace petty
