// The period picker of the export when the book cannot be read: a read
// failing at any point after the Export click is told, and an export whose
// period could not be picked says that nothing was exported.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "petty/reports/book_rows_test_support.h"
#include "petty/reports/csv_export.h"
#include "petty/shell/frm_select_session.h"
#include "platform/forms/agreeing_ui.h"
#include "platform/jet/testing/failing_system_calls.h"
#include "platform/jet/testing/own_connection.h"

namespace petty {
namespace {

using jet::testing::FailingSystemCalls;

constexpr const char* kAsk = "Do you want to export data belonging to a pettycash period in excel csv format ?";

class ExportPickUnderReadFaultsTest : public testing::RegisterStandInTest {
protected:
    std::filesystem::path exportFolder() const { return folder.path() / "exportcsv"; }
    int exportedFiles() const {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(exportFolder()))
            files += entry.path().extension() == ".csv";
        return files;
    }
    // Another program saves: the register's connection reads the book afresh.
    void bookReadAfresh() const {
        const jet::testing::OwnConnection anotherProgram;
        openBook(bookPath(folder.path())).execute("UPDATE config SET [reminddays] = [reminddays]");
    }
};

// Reads failing from each point after the Export click on, and a single
// failed read at each point: every run ends told, with the file created or
// with what failed; never the question alone. A picker that could not read
// its list names the book and what failed, and says that nothing was
// exported, and no file is made.
TEST_F(ExportPickUnderReadFaultsTest, ReadsFailingAtEveryPointOfThePickerAreEachTold) {
    std::filesystem::create_directories(exportFolder());
    std::ofstream(exportFolder() / "config.xml") << "<config/>";
    for (int i = 0; i < 3; ++i) insert({.time = "1" + std::to_string(i) + ":00:00", .debit = testing::money("10")});
    showRegister();
    register_.datPrimaryRS.database().execute("PRAGMA cache_size = 1");
    // The clerk selects the period listed, when the picker is still open.
    host.onModal("frmselectSession", [](forms::Form& f) {
        auto& picker = static_cast<frmselectSession&>(f);
        if (!picker.isLoaded()) return;
        forms::user::click(picker.trfr);
        if (picker.isLoaded()) picker.unload();
    });
    const std::string bookFile = bookPath(folder.path()).string();
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "every read from a point on" : "one read");
        int pickerTold = 0;
        int n = 1;
        for (bool hit = true; hit; ++n) {
            ASSERT_LT(n, 3000) << "the export never ran without a failed read";
            forms::AgreeingUi agreeing;
            forms::ScopedUi use(agreeing);
            bookReadAfresh();
            const int filesBefore = exportedFiles();
            FailingSystemCalls calls;
            calls.failNth(FailingSystemCalls::Call::Read, n, EIO, persistent);
            exportPeriodToCsv(register_.datPrimaryRS, register_.Datacommon);
            hit = calls.failed();
            calls.disarm();
            ASSERT_FALSE(agreeing.messages.empty());
            EXPECT_EQ(agreeing.messages.front(), kAsk);
            ASSERT_GE(agreeing.messages.size(), 2u) << "read " << n << ": the question, then nothing";
            const std::string& told = agreeing.messages[1];
            EXPECT_EQ(told.find("Error 91"), std::string::npos) << told;
            if (told.rfind("The list of pettycash periods could not be read", 0) == 0) {
                ++pickerTold;
                EXPECT_EQ(told.rfind("The list of pettycash periods could not be read from the book " + bookFile +
                                         " because of a disk error: ",
                                     0),
                          0u)
                    << told;
                EXPECT_NE(told.find("Check the disk"), std::string::npos) << told;
                EXPECT_NE(told.find("Nothing was exported."), std::string::npos) << told;
                EXPECT_EQ(agreeing.messages.size(), 2u) << "read " << n << ": " << agreeing.messages.back();
                EXPECT_EQ(exportedFiles(), filesBefore) << "read " << n << ": a file was made";
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(pickerTold, 0) << "no read failed in the picker";
    }
}

}  // namespace
}  // namespace petty
