/*
 * Tests CheckFileExists against a temporary folder that the fixture fills with one visible jpg,
 * one hidden dot-named jpg and an empty folder. Each test installs a scripted TestUi, states the
 * message boxes it expects, then checks the answer, the beep count and the journal. TearDown has
 * the UI verify its script and fails the test if that throws. Missing paths are run as a table of
 * cases, and existing ones as a list of spellings and wildcard patterns.
 */
#include "petty/shell/common.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/forms/test_ui.h"
#include "platform/jet/test_support.h"

namespace petty {
namespace {

// The words CheckFileExists puts after the path when the name holds both "rpt" and "stom", in any
// letter case.
const std::string kCustomReportMissing =
    " : This custom report is not found! This is an optional report provided on request!";

class CheckFileExistsTest : public ::testing::Test {
protected:
    CheckFileExistsTest() {
        std::filesystem::create_directories(folder / "Documents");
        std::ofstream(folder / "Documents" / "17_0930.jpg") << "x";
        std::ofstream(folder / "Documents" / ".17_0931.jpg") << "x";
        std::filesystem::create_directories(folder / "empty");
    }
    void TearDown() override { EXPECT_NO_THROW(ui.verifyDone()); }
    // Joins with a backslash, so a tail such as "documents\\x.jpg" reaches below the test folder.
    std::string path(const std::string& tail) const { return folder.path().string() + "\\" + tail; }

    jet::testing::TestFolder folder;
    forms::TestUi ui;
    // Makes forms::ui() return ui while the fixture lives. It is declared after ui, so it is built
    // after ui and destroyed before it.
    forms::ScopedUi useUi{ui};
};

TEST_F(CheckFileExistsTest, EmptyPathExplainsWithoutBeep) {
    ui.expectMessage("Report not selected or file name is not available!!");
    EXPECT_FALSE(CheckFileExists(""));
    EXPECT_EQ(ui.beepCount(), 0);
}

TEST_F(CheckFileExistsTest, MissingFilesAnswerFalseWithTheirMessage) {
    struct Case {
        std::string tail;
        std::string message;  // behind the path; empty: no message and no beep
    };
    const Case cases[] = {
        {"pettycash3.rpt", " not found! "},
        {"custom.rpt", kCustomReportMissing},
        {"CUSTOM.RPT", kCustomReportMissing},
        {"voucher1.RPT", " not found! "},   // capitals ignored: every report file is explained
        {"voucher1c.RPT", " not found! "},
        {"documents\\17_1015.jpg", ""},      // a bill: silent
        {"documents\\.17_0931.jpg", ""},     // hidden files do not count
        {"documents", ""},                   // nor do folders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // Clears the journal so the beep and message counts belong to this case alone, not summed
        // over the loop.
        ui.clearJournal();
        const std::string missing = path(c.tail);
        // An empty message expects no box. Otherwise the expected text is the full path followed
        // by the case's words, for example "<folder>\\custom.rpt" plus kCustomReportMissing.
        if (!c.message.empty()) ui.expectMessage(missing + c.message);
        EXPECT_FALSE(CheckFileExists(missing));
        EXPECT_EQ(ui.beepCount(), c.message.empty() ? 0 : 1);
        EXPECT_EQ(ui.messages().size(), c.message.empty() ? 0u : 1u);
    }
}

TEST_F(CheckFileExistsTest, ExistingFilesAnswerTrueSilently) {
    // Names in another letter case than the tree ("DOCUMENTS", ".JPG"), a folder with a trailing
    // separator, and wildcard patterns all count as an existing file.
    for (const char* tail : {"documents\\17_0930.JPG", "DOCUMENTS\\", "documents\\17_*", "documents\\*.jpg",
                                   "documents\\17_09?0.jpg"}) {
        SCOPED_TRACE(tail);
        EXPECT_TRUE(CheckFileExists(path(tail)));
    }
    EXPECT_FALSE(CheckFileExists(path("empty\\")));  // a folder with no file in it
    // No beep or box is expected even for the false answer on the empty folder, because its path
    // holds no "rpt".
    EXPECT_TRUE(ui.journal().empty());
}

}  // namespace
}  // namespace petty
