// What the scan window keeps of a scanner beyond one click: the format the
// user set up for it (for later windows and starts), and the busy pointer
// while a click works the scanner.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "petty/scanning/formscan.h"
#include "petty/scanning/testing/scripted_scanner.h"
#include "petty/shell/shell_test_support.h"
#include "platform/forms/user_input.h"
#include "platform/win/pending_messages.h"
#include "platform/win/testing/scratch_folder.h"

namespace petty {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using testing::ScriptedScanner;

constexpr const char* kScanner = "Scripted flatbed";

class ScanSetupTest : public testing::ShellTest {
protected:
    ScanSetupTest() : ShellTest(false) {
        appState().documentsFolder = appState().programFolder + "\\documents\\";
        std::filesystem::create_directory(documents());
        appState().scanBaseName = "153_1042";
        win::SetPendingMessagesHandler([] {});
        scanner->device = kScanner;
        window->show();
    }
    void TearDown() override {
        win::SetPendingMessagesHandler({});
        window.reset();
        ShellTest::TearDown();
    }
    std::filesystem::path documents() const { return folder.path() / "documents"; }
    std::filesystem::path setupFile() const { return std::filesystem::path(config.path()) / "ostrelle" / "scan-setup"; }
    // Another scan window, on a scanner as it is when it is switched on again.
    void reopen(const std::string& device = kScanner) {
        window.reset();
        scanner = std::make_unique<ScriptedScanner>();
        scanner->device = device;
        window = std::make_unique<Formscan>(scanner->controls());
        window->show();
    }
    // Opens the source and sets it up in its dialog as `set` does.
    void setUp(std::function<void()> set) {
        scanner->userSetsUp = std::move(set);
        ASSERT_TRUE(forms::user::click(window->Command[8]));
        ASSERT_TRUE(forms::user::click(window->Command[6]));
    }
    // The format the window gives the scanner for a one-page JPEG scan.
    std::vector<std::string> formatOfAScan() {
        std::filesystem::remove_all(documents());
        std::filesystem::create_directory(documents());
        ui.expectMessage("Completed ! The bill is stored as " + (documents() / "153_1042.jpg").string() + ".");
        scanner->twain.calls.clear();
        EXPECT_TRUE(forms::user::click(window->MyButton1[Formscan::ScanToJpeg]));
        std::vector<std::string> format;
        for (const std::string& call : scanner->twain.journal())
            for (const char* member : {"TwainSetCurrentResolution(", "TwainSetCurrentPixelType(", "TwainSetCurrentBitDepth("})
                if (call.rfind(member, 0) == 0) format.push_back(call);
        return format;
    }

    win::testing::ScratchFolder config;
    win::testing::ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.path().c_str()};
    std::unique_ptr<ScriptedScanner> scanner = std::make_unique<ScriptedScanner>();
    std::unique_ptr<Formscan> window = std::make_unique<Formscan>(scanner->controls());
};

const std::vector<std::string> kDefaultFormat = {"TwainSetCurrentResolution(300)", "TwainSetCurrentPixelType(2)",
                                                 "TwainSetCurrentBitDepth(8)"};

// SETUP once: the next window, and the window of the next start (the file the
// last one left), scan with it, and its dialog shows it again.
TEST_F(ScanSetupTest, TheFormatSetUpForAScannerHoldsInLaterWindowsAndShowsInItsDialog) {
    setUp([this] {
        scanner->resolution = 150;
        scanner->pixelType = 1;
    });
    const std::vector<std::string> chosen = {"TwainSetCurrentResolution(150)", "TwainSetCurrentPixelType(1)",
                                             "TwainSetCurrentBitDepth(8)"};
    EXPECT_EQ(formatOfAScan(), chosen);

    reopen();
    EXPECT_EQ(formatOfAScan(), chosen) << "a new window forgot the scanner's setup";
    struct stat info {};
    ASSERT_EQ(::stat(setupFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The dialog of a new window shows what was set up before.
    reopen();
    int32_t shownResolution = 0, shownPixelType = -1;
    setUp([&] {
        shownResolution = scanner->resolution;
        shownPixelType = scanner->pixelType;
        scanner->bitDepth = 16;
    });
    EXPECT_EQ(shownResolution, 150);
    EXPECT_EQ(shownPixelType, 1);
    reopen();
    EXPECT_EQ(formatOfAScan(), (std::vector<std::string>{"TwainSetCurrentResolution(150)",
                                                         "TwainSetCurrentPixelType(1)", "TwainSetCurrentBitDepth(16)"}));

    // Another scanner keeps its own (none: the defaults).
    reopen("Other scanner");
    EXPECT_EQ(formatOfAScan(), kDefaultFormat);
}

// What the settings file holds at a start: a readable line is taken up; a
// damaged or unknown one leaves the defaults, and nothing fails.
TEST_F(ScanSetupTest, AStoredFormatIsTakenUpAndADamagedOneLeavesTheDefaults) {
    struct Case {
        std::string content;
        std::vector<std::string> format;
    };
    const std::string name = kScanner;
    const Case cases[] = {
        {name + "\t200\t0\t1\n", {"TwainSetCurrentResolution(200)", "TwainSetCurrentPixelType(0)",
                                  "TwainSetCurrentBitDepth(1)"}},
        {"Other\t200\t0\t1\n", kDefaultFormat},
        {"not a setting at all", kDefaultFormat},
        {name + "\t-5\t2\t8\n", kDefaultFormat},
        {name + "\t300\t9\t8\n", kDefaultFormat},
        {name + "\t300\t2\t3\n", kDefaultFormat},
        {name + "\t150\t1\n", kDefaultFormat},
        {name + "\t99999999999\t1\t8\n", kDefaultFormat},
        {name + "\t150x\t1\t8\n", kDefaultFormat},
        {std::string("\0\xff\t\n", 4), kDefaultFormat},
        {std::string(100 * 1024, 'x') + "\n" + name + "\t200\t0\t1\n", kDefaultFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 40));
        std::filesystem::create_directories(setupFile().parent_path());
        std::ofstream(setupFile(), std::ios::binary | std::ios::trunc) << c.content;
        reopen();
        EXPECT_EQ(formatOfAScan(), c.format);
    }
}

// A setup that cannot be kept for later holds for the window, and the user is told where it could not be kept.
TEST_F(ScanSetupTest, ASetupThatCannotBeKeptHoldsForTheWindowAndIsTold) {
    std::ofstream(std::filesystem::path(config.path()) / "ostrelle") << "a file where the folder should be";
    ui.expectMessage("The scanner's settings hold for this window only: they could not be kept in " +
                     setupFile().string() + ".");
    setUp([this] { scanner->resolution = 150; });
    EXPECT_EQ(formatOfAScan(), (std::vector<std::string>{"TwainSetCurrentResolution(150)", "TwainSetCurrentPixelType(2)",
                                                         "TwainSetCurrentBitDepth(8)"}));
}

// Every click that works the scanner (choosing it looks for the devices,
// which takes seconds) runs under the busy pointer, and the program's own
// pointer is back once it is done.
TEST_F(ScanSetupTest, TheBusyPointerShowsWhileAClickWorksTheScanner) {
    struct Case {
        const char* what;
        forms::CommandButton& (*button)(Formscan&);
        std::vector<std::string> messages;
    };
    const std::string docs = documents().string() + "/";
    const auto stored = [&](const char* name) { return "Completed ! The bill is stored as " + docs + name + "."; };
    const Case cases[] = {
        {"choose the scanner", [](Formscan& w) -> forms::CommandButton& { return w.MyButton1[Formscan::SelectSource]; }, {}},
        {"feeder to TIFF", [](Formscan& w) -> forms::CommandButton& { return w.MyButton1[Formscan::ScanAllToTiff]; },
         {stored("153_1042multipage.tif")}},
        {"feeder to JPEG", [](Formscan& w) -> forms::CommandButton& { return w.MyButton1[Formscan::ScanAllToJpeg]; },
         {"Multiple jpg not supported. Please use multipage PDF/TIF!", stored("153_1042.jpg")}},
        {"feeder to PDF", [](Formscan& w) -> forms::CommandButton& { return w.MyButton1[Formscan::ScanAllToPdf]; },
         {stored("153_1042.pdf")}},
        {"demo: select source", [](Formscan& w) -> forms::CommandButton& { return w.Command[5]; }, {}},
        {"demo: open source", [](Formscan& w) -> forms::CommandButton& { return w.Command[8]; }, {}},
        {"demo: one page to PDF", [](Formscan& w) -> forms::CommandButton& { return w.Command[3]; }, {"Done !"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        std::filesystem::remove_all(documents());
        std::filesystem::create_directory(documents());
        std::vector<std::string> idle;
        scanner->onCall = [&](const std::string& member) {
            const bool working = member == "TwainSelectSource" || member == "TwainOpenDefaultSource" ||
                                 member == "TwainAcquireToMorvalenImage";
            if (working && forms::ui().mousePointer() != forms::vbHourglass) idle.push_back(member);
        };
        for (const std::string& message : c.messages) ui.expectMessage(message);
        ASSERT_TRUE(forms::user::click(c.button(*window)));
        EXPECT_THAT(scanner->twain.members(), Contains(::testing::AnyOf("TwainSelectSource", "TwainOpenDefaultSource")));
        EXPECT_TRUE(idle.empty()) << "without the busy pointer: " << ::testing::PrintToString(idle);
        EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
        ui.verifyDone();
    }
}

}  // namespace
}  // namespace petty
