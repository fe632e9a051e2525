#include "platform/print/print_system.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/files/testing/scratch_folder.h"
#include "platform/print/qt_print_system.h"
#include "platform/print/testing/pdf_pages.h"
#include "platform/print/testing/private_cups.h"
#include "platform/win/gdi_bitmap.h"

namespace print {
namespace {

// Paints pixels [x0, x1) x [y0, y1) of the page black.
void Blacken(win::HDC dc, int x0, int y0, int x1, int y1) {
    auto page = win::FindBitmap(win::SelectedBitmap(dc));
    ASSERT_TRUE(page);
    for (int y = y0; y < y1; ++y) std::memset(page->row(y) + x0 * 4, 0, static_cast<size_t>(x1 - x0) * 4);
}

class FilePrinterTest : public ::testing::Test {
protected:
    void SetUp() override { Install(0.0); }
    void TearDown() override { InstallPrintSystem(nullptr); }
    void Install(double marginMm) {
        QtPrintSystemOptions options;
        options.filePrinterFolder = folder_.path().string();
        options.systemPrinters = false;
        options.filePrinterMarginMm = marginMm;
        InstallPrintSystem(MakeQtPrintSystem(options));
    }
    std::string Pdf(const std::string& name) { return folder_.file(name + ".pdf"); }

    files::testing::ScratchFolder folder_{"print-file"};
};

TEST_F(FilePrinterTest, PagesOfTheSheetSizeWithWhatWasDrawnWhereItWasDrawn) {
    ASSERT_TRUE(HasCurrentPrinter());
    EXPECT_EQ(CurrentSettings().deviceName, kFilePrinterName);
    const win::HDC info = CurrentInformationContext();
    EXPECT_EQ(win::GetDeviceCaps(info, win::LOGPIXELSX), 300);
    EXPECT_EQ(win::GetDeviceCaps(info, win::PHYSICALWIDTH), 2480);
    EXPECT_EQ(win::GetDeviceCaps(info, win::PHYSICALOFFSETX), 0);

    auto job = StartCurrentDoc("Bill: 7/2");
    ASSERT_TRUE(job);
    EXPECT_EQ(win::GetDeviceCaps(job->PageDC(), win::LOGPIXELSY), 300);
    // One inch square one inch from the top left corner.
    Blacken(job->PageDC(), 300, 300, 600, 600);
    ASSERT_TRUE(job->NewPage());
    Blacken(job->PageDC(), 1800, 3000, 2100, 3300);
    ASSERT_TRUE(job->EndDoc());
    job.reset();

    const std::string pdf = Pdf("Bill_ 7_2");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // A4 (210 x 297 mm) in whole points, as Qt's PDF writer sets its media box.
    EXPECT_EQ(testing::PageSizes(pdf), (std::vector<std::string>{"595 x 842", "595 x 842"}));
    const auto first = testing::RenderPage(pdf, 1, 30, folder_.path().string());
    ASSERT_EQ(first.width, 248);
    EXPECT_LT(first.grey(45, 45), 60);    // inside the square
    EXPECT_GT(first.grey(25, 45), 200);   // left of it
    EXPECT_GT(first.grey(200, 330), 200);  // where the second page has its square
    const auto second = testing::RenderPage(pdf, 2, 30, folder_.path().string());
    EXPECT_LT(second.grey(195, 315), 60);
    EXPECT_GT(second.grey(45, 45), 200);
}

TEST_F(FilePrinterTest, OrientationPaperAndMarginsShapeThePage) {
    Install(10.0);
    PrinterSettings letter = CurrentSettings();
    letter.paperSize = DMPAPER_LETTER;
    ASSERT_TRUE(PaperSizeTwips(DMPAPER_LETTER, letter.paperWidthTwips, letter.paperHeightTwips));
    letter.orientation = DMORIENT_LANDSCAPE;
    SetCurrentSettings(letter);
    const win::HDC info = CurrentInformationContext();
    EXPECT_EQ(win::GetDeviceCaps(info, win::PHYSICALOFFSETX), 118);  // 10 mm at 300 dpi
    EXPECT_EQ(win::GetDeviceCaps(info, win::PHYSICALWIDTH), 3300);   // 11 inches across

    auto job = StartCurrentDoc("letter");
    ASSERT_TRUE(job);
    // The context starts at the printable area: its (0, 0) is 10 mm into the sheet.
    EXPECT_EQ(win::GetDeviceCaps(job->PageDC(), win::HORZRES), 3300 - 2 * 118);
    Blacken(job->PageDC(), 0, 0, 60, 60);
    ASSERT_TRUE(job->EndDoc());
    const std::string pdf = Pdf("letter");
    EXPECT_EQ(testing::PageSizes(pdf), (std::vector<std::string>{"792 x 612"}));
    const auto page = testing::RenderPage(pdf, 1, 100, folder_.path().string());
    ASSERT_EQ(page.width, 1100);
    EXPECT_GT(page.grey(20, 20), 200);  // the margin stays white
    EXPECT_LT(page.grey(45, 45), 60);   // 10 mm = 39 pixels in, then 20 pixels of black
    EXPECT_GT(page.grey(65, 45), 200);
}

TEST(PrintSystemTest, WithoutAPrintSystemThereIsNoPrinter) {
    InstallPrintSystem(nullptr);
    EXPECT_FALSE(HasCurrentPrinter());
    EXPECT_TRUE(InstalledPrinters().empty());
    EXPECT_EQ(StartCurrentDoc("x"), nullptr);
    EXPECT_FALSE(ShowPrintDialog({}).has_value());
    EXPECT_FALSE(MakeCurrent(kFilePrinterName));
    EXPECT_EQ(CurrentInformationContext(), win::HDC{});
}

}  // namespace
}  // namespace print

namespace print {
namespace {

constexpr char kQueue[] = "Scanvelt_Test_PDF";
constexpr char kStoppedQueue[] = "Scanvelt_Test_Stopped";
constexpr char kRefusingQueue[] = "Scanvelt_Test_Refusing";
constexpr int kJobCompleted = 9;  // IPP job-state completed

// Qt prints to the system's printers only inside an application: one for
// the test binary, made on first use.
void MakeApplication() {
    static int argc = 1;
    static char name[] = "platform_print_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);  // lives as long as the binary
    (void)application;
}

// The printers of the system as Qt sees them through CUPS: queues of a cupsd
// of the test's own, which write what they are sent as PDF files.
class CupsPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeApplication();
        if (!cups_.failure().empty()) {
            // Root (as in CI) can always run the daemon scripts/setup installs.
            if (::geteuid() == 0) FAIL() << cups_.failure();
            GTEST_SKIP() << "cannot start a CUPS daemon of the test's own: " << cups_.failure();
        }
        QtPrintSystemOptions options;
        options.filePrinterFolder = folder_.path().string();
        InstallPrintSystem(MakeQtPrintSystem(options));
    }
    void TearDown() override { InstallPrintSystem(nullptr); }

    files::testing::ScratchFolder folder_{"print-cups-test"};
    testing::PrivateCups cups_{{{kQueue, true, false, true},
                                {kStoppedQueue, false, true, true},
                                {kRefusingQueue, false, false, false}}};
};

TEST_F(CupsPrinterTest, TheQueuesAreListedWithTheirStateBesideTheFilePrinter) {
    struct Expected {
        const char* name;
        PrinterState state;
        bool isDefault;
    };
    const Expected expected[] = {
        {kQueue, PrinterState::Idle, true},
        {kStoppedQueue, PrinterState::Stopped, false},
        {kRefusingQueue, PrinterState::Idle, false},
        {kFilePrinterName, PrinterState::Idle, false},
    };
    const auto printers = InstalledPrinters();
    ASSERT_EQ(printers.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto found = std::find_if(printers.begin(), printers.end(),
                                         [&](const PrinterInfo& p) { return p.deviceName == e.name; });
        ASSERT_NE(found, printers.end());
        EXPECT_EQ(found->state, e.state);
        EXPECT_EQ(found->isDefault, e.isDefault);
    }
    // The system's default printer is the one current after installing.
    EXPECT_EQ(CurrentSettings().deviceName, kQueue);
}

TEST_F(CupsPrinterTest, APrintedDocumentReachesTheQueueAsThePagesThatWereDrawn) {
    ASSERT_TRUE(MakeCurrent(kQueue));
    // The queue's own paper (US Letter) and unprintable margins (1/4 inch at
    // the sides, 1/2 inch at the top), at the 300 dpi pages are drawn at.
    EXPECT_EQ(CurrentSettings().paperSize, DMPAPER_LETTER);
    EXPECT_EQ(CurrentSettings().paperWidthTwips, 12240);
    EXPECT_EQ(CurrentSettings().paperHeightTwips, 15840);
    auto job = StartCurrentDoc("Bill 7/2");
    ASSERT_TRUE(job);
    const win::HDC dc = job->PageDC();
    EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSX), 300);
    EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALWIDTH), 2550);
    EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALOFFSETX), 75);
    EXPECT_EQ(win::GetDeviceCaps(dc, win::PHYSICALOFFSETY), 150);
    // A square of one inch at the corner of the printable area, then one an
    // inch and a half further on the second page.
    Blacken(dc, 0, 0, 300, 300);
    ASSERT_TRUE(job->NewPage());
    Blacken(job->PageDC(), 450, 450, 750, 750);
    ASSERT_TRUE(job->EndDoc());
    job.reset();

    const auto jobs = cups_.EndedJobs(kQueue);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "Bill 7/2");
    EXPECT_EQ(jobs[0].state, kJobCompleted);
    const std::string pdf = cups_.Output(kQueue);
    EXPECT_EQ(testing::PageSizes(pdf), (std::vector<std::string>{"612 x 792", "612 x 792"}));
    // At 30 dpi the printable area starts 7.5 pixels in and 15 down.
    const auto first = testing::RenderPage(pdf, 1, 30, folder_.path().string());
    ASSERT_EQ(first.width, 255);
    EXPECT_LT(first.grey(22, 30), 60);   // inside the square
    EXPECT_GT(first.grey(4, 30), 200);   // in the margin left of it
    EXPECT_GT(first.grey(22, 8), 200);   // in the margin above it
    EXPECT_GT(first.grey(42, 30), 200);  // right of it
    const auto second = testing::RenderPage(pdf, 2, 30, folder_.path().string());
    ASSERT_EQ(second.width, 255);
    EXPECT_LT(second.grey(67, 75), 60);
    EXPECT_GT(second.grey(22, 30), 200);
}

TEST_F(CupsPrinterTest, PaperAndOrientationReachTheQueue) {
    struct Case {
        const char* name;
        int16_t paper;
        int16_t orientation;
        const char* pageSize;  // as pdfinfo prints it for the queue's document
    };
    const Case cases[] = {
        {"a4", DMPAPER_A4, DMORIENT_PORTRAIT, "595 x 842"},
        {"letter-landscape", DMPAPER_LETTER, DMORIENT_LANDSCAPE, "792 x 612"},
    };
    ASSERT_TRUE(MakeCurrent(kQueue));
    size_t printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSettings settings = CurrentSettings();
        settings.paperSize = c.paper;
        ASSERT_TRUE(PaperSizeTwips(c.paper, settings.paperWidthTwips, settings.paperHeightTwips));
        settings.orientation = c.orientation;
        SetCurrentSettings(settings);
        auto job = StartCurrentDoc(c.name);
        ASSERT_TRUE(job);
        ASSERT_TRUE(job->EndDoc());
        const auto jobs = cups_.EndedJobs(kQueue);
        ASSERT_EQ(jobs.size(), ++printed);
        EXPECT_EQ(jobs.back().title, c.name);
        EXPECT_EQ(jobs.back().state, kJobCompleted);
        EXPECT_EQ(testing::PageSizes(cups_.Output(kQueue)), (std::vector<std::string>{c.pageSize}));
    }
}

TEST_F(CupsPrinterTest, AStoppedQueueKeepsTheJobAndARefusingOneFailsIt) {
    // A stopped queue takes the document and holds it unprinted; one that
    // refuses jobs never has it, and the end of the document says so.
    ASSERT_TRUE(MakeCurrent(kStoppedQueue));
    auto kept = StartCurrentDoc("kept");
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->EndDoc());
    const auto held = cups_.Jobs(kStoppedQueue);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].title, "kept");
    EXPECT_LT(held[0].state, kJobCompleted);
    EXPECT_FALSE(std::filesystem::exists(cups_.Output(kStoppedQueue)));

    ASSERT_TRUE(MakeCurrent(kRefusingQueue));
    auto refused = StartCurrentDoc("refused");
    if (refused) EXPECT_FALSE(refused->EndDoc());
    EXPECT_TRUE(cups_.Jobs(kRefusingQueue).empty());
    EXPECT_FALSE(std::filesystem::exists(cups_.Output(kRefusingQueue)));
}

}  // namespace
}  // namespace print
