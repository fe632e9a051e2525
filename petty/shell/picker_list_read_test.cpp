// The pickers whose list could not be read: each tells the disk's error (the
// book, what failed, what to do) and what of its action stops, and closes
// without a pick; never an empty list or no pick without a word.
#include "petty/shell/picker_list_read.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "petty/shell/advance_test_support.h"
#include "petty/shell/book_window_test_support.h"
#include "petty/shell/frm_select_project.h"
#include "petty/shell/frm_select_session.h"
#include "petty/shell/frm_select_voucher.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/forms/error.h"
#include "platform/jet/testing/failing_system_calls.h"

namespace petty {
namespace {

using jet::testing::FailingSystemCalls;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PickerListReadTest, TheMessageNamesTheListTheBookWhatFailedAndWhatStops) {
    resetAppState();
    appState().businessDbPath = "/books/Acme\\business.mdb";
    struct Case {
        const char* what;
        jet::Error error;
        std::string told;
    };
    const Case cases[] = {
        {"a disk error that names its file",
         jet::errors::diskFault("Reading the file '/books/Acme/business.mdb' failed (Input/output error)", false),
         "The list of pettycash periods could not be read from the book /books/Acme/business.mdb because of a disk "
         "error: Reading the file '/books/Acme/business.mdb' failed (Input/output error). Check the disk or the "
         "network share that holds it, then try again. Nothing was exported."},
        {"the engine's bare disk error", jet::errors::diskError(),
         "The list of pettycash periods could not be read from the book /books/Acme/business.mdb because of a disk "
         "error: Disk or network error. Check the disk or the network share that holds the book. Nothing was "
         "exported."},
        {"another of the engine's errors", jet::errors::tableNotFound("pettycash"),
         "The list of pettycash periods could not be read from the book /books/Acme/business.mdb: " +
             jet::errors::tableNotFound("pettycash").description() + " Nothing was exported."},
        {"a programmer's error", forms::errors::objectNotSet(),
         "The list of pettycash periods could not be read from the book /books/Acme/business.mdb: the book could not "
         "be read. Nothing was exported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listNotReadMessage("The list of pettycash periods", c.error, "Nothing was exported."), c.told);
    }
    resetAppState();
}

class PickerUnderReadFaultsTest : public testing::BookWindowTest {
protected:
    struct Picker {
        const char* form;
        std::string list;
        std::function<bool()> pickMade;  // opens the picker; whether the row listed was picked
    };
    std::vector<Picker> pickers() {
        return {
            {"frmselectSession", "The list of pettycash periods", [] { return pickPeriod() == 2405150900; }},
            {"frmselectProject", "The list of cost-centres / project codes",
             [] { return pickProjectCode() == "General"; }},
            {"frmselectvoucher", "The list of unsettled advances",
             [this] {
                 pickAdvanceVoucher("Asha");
                 return appState().selectedVoucherId == advance;
             }},
        };
    }
    int64_t advance = 0;
};

// Reads of the book failing from each point of a picker's opening on, and a
// single failed read at each point, for every picker: the clerk picks the row
// listed, or is told why the list could not be read and that nothing was
// picked; never a picker that closes without a pick and without a word.
TEST_F(PickerUnderReadFaultsTest, AReadFailingAtAnyPointOfAPickerIsToldAndNothingIsPicked) {
    {
        jet::Database db = book();
        advance = testing::insertAdvance(db, "100");
    }
    const std::string bookFile = bookPath(folder.path()).string();
    for (const Picker& picker : pickers()) {
        for (const bool persistent : {true, false}) {
            SCOPED_TRACE(std::string(picker.form) + (persistent ? ", every read from a point on" : ", one read"));
            // The user selects the row listed, when the picker is still open.
            host.onModal(picker.form, [](forms::Form& f) {
                if (!f.isLoaded()) return;
                auto* select = dynamic_cast<forms::CommandButton*>(f.findControl("trfr"));
                ASSERT_NE(select, nullptr);
                forms::user::click(*select);
                if (f.isLoaded()) f.unload();
            });
            int told = 0;
            int n = 1;
            for (bool hit = true; hit; ++n) {
                ASSERT_LT(n, 2000) << "the picker never opened without a failed read";
                forms::AgreeingUi agreeing;
                forms::ScopedUi use(agreeing);
                FailingSystemCalls calls;
                calls.failNth(FailingSystemCalls::Call::Read, n, EIO, persistent);
                const bool picked = picker.pickMade();
                hit = calls.failed();
                calls.disarm();
                if (picked) {
                    EXPECT_TRUE(agreeing.messages.empty()) << "read " << n << ": " << agreeing.messages.front();
                    continue;
                }
                ASSERT_EQ(agreeing.messages.size(), 1u) << "read " << n << ": nothing picked, and nothing said";
                const std::string& message = agreeing.messages.front();
                EXPECT_TRUE(startsWith(message, picker.list + " could not be read from the book " + bookFile +
                                                    " because of a disk error: "))
                    << "read " << n << ": " << message;
                EXPECT_TRUE(contains(message, "Check the disk")) << message;
                EXPECT_TRUE(contains(message, "was picked.")) << message;
                ++told;
            }
            EXPECT_GT(told, 0) << "no read failed where the list is read";
        }
    }
}

}  // namespace
}  // namespace petty
