// The viewer's printing members through its dispatch IDs, printing to a
// print system of the test's own that keeps every page it gets.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/engine/pdf_plugin.h"
#include "imaging/viewer/print_document_choice.h"
#include "imaging/viewer/testing/recording_print_system.h"
#include "imaging/viewer/testing/viewer_fixture.h"
#include "platform/com/server_objects.h"
#include "platform/files/testing/scratch_folder.h"
#include "plugins/mvpdfplug/testing/sample_pdfs.h"

namespace scanvelt::testing {
namespace {

using namespace com;

constexpr DISPID kPrintPage = 23;

class ViewerPrinting : public ViewerFixture {
protected:
    void SetUp() override {
        // The recording print system is installed before the viewer fixture's own setup and
        // removed only after its teardown, so the viewer only ever exists while it is in place.
        system = std::make_shared<RecordingPrintSystem>();
        print::InstallPrintSystem(system);
        ViewerFixture::SetUp();
        show(100, 80);
        // The handler records one pair per PrintPage event and ignores every other event ID.
        // DISPPARAMS holds its arguments in reverse order, so rgvarg[1] is the event's first
        // argument and rgvarg[0] its second; the tests expect {1, 0} for the first page.
        events.answer = [this](DISPID id, DISPPARAMS& p) {
            if (id == kPrintPage) pages.push_back({p.rgvarg[1].lVal, p.rgvarg[0].lVal});
        };
    }
    void TearDown() override {
        // The handler is cleared first, so events raised while the viewer is torn down never reach
        // the handler or the pages it captured.
        events.answer = nullptr;
        ViewerFixture::TearDown();
        print::InstallPrintSystem(nullptr);
    }
    // Shows a black picture of 100 x 50 pixels at 100 dpi (25.4 x 12.7 mm).
    void showPicture() {
        // Every pixel is opaque black, so each dark pixel the print system counts comes from the
        // picture. The image ID is kept in lent so a test can release it after printing.
        int32_t image = makeImage(100, 50, [](int32_t, int32_t) { return 0xFF000000u; }, 100, 100);
        ASSERT_EQ(callLong("SetNativeImage", {MakeI4(image)}), 0);
        lent = image;
    }
    VARIANT text(const char* s) { return MakeBstrUtf8(s); }

    std::shared_ptr<RecordingPrintSystem> system;
    std::vector<std::pair<int32_t, int32_t>> pages;
    int32_t lent = 0;
};

// With nothing shown, each print member is called anyway. The two 2Printer forms answer false, and
// neither a document nor a PrintPage event reaches the system.
TEST_F(ViewerPrinting, NothingShownPrintsNothingAndRaisesNothing) {
    call("PrintImage");
    call("PrintImageFit");
    call("PrintImageBySize", {MakeR4(0), MakeR4(0), MakeR4(10), MakeR4(10)});
    EXPECT_EQ(call("PrintImage2Printer", {text("Archive")}).boolVal, VARIANT_FALSE);
    EXPECT_EQ(call("PrintImageBySize2Printer", {text("Archive"), MakeR4(0), MakeR4(0), MakeR4(10), MakeR4(10)}).boolVal,
              VARIANT_FALSE);
    EXPECT_TRUE(system->documents.empty());
    EXPECT_TRUE(pages.empty());
}

// The server library's event sweep (imaging/server) cannot print: a host's
// print system does not reach the library's own copy of the platform layer.
// So here: a host closing the viewer from PrintPage.
TEST_F(ViewerPrinting, APrintPageHandlerMayCloseTheViewer) {
    showPicture();
    int handled = 0;
    // The handler closes the viewer from inside the event: it detaches and releases the surface,
    // disconnects the events, then releases the viewer. The !viewer check turns any later
    // PrintPage event into a no-op, so handled counts exactly one.
    events.answer = [&](DISPID id, DISPPARAMS&) {
        if (id != kPrintPage || !viewer) return;
        ++handled;
        surface->SetSite(nullptr);
        std::exchange(surface, nullptr)->Release();
        events.disconnect();
        std::exchange(viewer, nullptr)->Release();
    };
    call("PrintImage");
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(viewer, nullptr);
    ASSERT_EQ(system->documents.size(), 1u);
    // The page still reaches the print system whole even though the viewer was released during its
    // PrintPage event.
    EXPECT_EQ(system->documents[0].darkPixels.size(), 1u);
    EXPECT_EQ(com::ServerCanUnloadNow(), com::S_OK) << "the viewer outlived the printing";
}

TEST_F(ViewerPrinting, TheShownImageIsPrintedAndEachPageRelayedOnce) {
    showPicture();
    call("PrintSetDocumentName", {text("Bill 42")});
    call("PrintImage");
    ASSERT_EQ(system->documents.size(), 1u);
    EXPECT_EQ(system->documents[0].name, "Bill 42");
    ASSERT_EQ(system->documents[0].darkPixels.size(), 1u);
    // 25.4 x 12.7 mm at 50 dpi: 50 x 25 dark pixels.
    EXPECT_NEAR(static_cast<double>(system->documents[0].darkPixels[0]), 50 * 25, 50 + 25 + 1);
    EXPECT_EQ(pages, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
    EXPECT_EQ(callLong("PrintGetStat"), 0);

    // By size: 20 x 10 mm at 50 dpi is about 39 x 20 pixels.
    call("PrintImageBySize", {MakeR4(5), MakeR4(5), MakeR4(20), MakeR4(10)});
    ASSERT_EQ(system->documents.size(), 2u);
    // 20 mm / 25.4 * 50 gives 39.37 pixels wide and 10 mm gives 19.7 high. The tolerance is again
    // width plus height plus one.
    EXPECT_NEAR(static_cast<double>(system->documents[1].darkPixels[0]), 39.4 * 19.7, 39 + 20 + 1);

    // The printer is asked for as "archive" but recorded as "Archive", so names match regardless
    // of case. Each of the three prints raised exactly one PrintPage event.
    EXPECT_EQ(call("PrintImage2Printer", {text("archive")}).boolVal, VARIANT_TRUE);
    ASSERT_EQ(system->documents.size(), 3u);
    EXPECT_EQ(system->documents[2].printer, "Archive");
    EXPECT_EQ(pages.size(), 3u);
    ReleaseImage(lent);
}

TEST_F(ViewerPrinting, TheDialogGetsTheViewersWindowAndItsAnswer) {
    showPicture();
    const int32_t window = get("hwnd").lVal;
    EXPECT_EQ(call("PrintImageDialog").boolVal, VARIANT_TRUE);
    // The first dialog accepted and printed one document. With acceptDialog cleared, both later
    // dialogs answer false and print nothing, yet each still got the viewer's window as its owner.
    system->acceptDialog = false;
    EXPECT_EQ(call("PrintImageDialogFit").boolVal, VARIANT_FALSE);
    EXPECT_EQ(call("PrintImageDialogBySize", {MakeR4(0), MakeR4(0), MakeR4(10), MakeR4(10)}).boolVal, VARIANT_FALSE);
    EXPECT_EQ(system->dialogOwners, (std::vector<uint32_t>{uint32_t(window), uint32_t(window), uint32_t(window)}));
    EXPECT_EQ(system->documents.size(), 1u);
    ReleaseImage(lent);
}

// Each row sets a value and reads it back, and a rejected value leaves the previous row's value in
// place, so the rows depend on their order. For example, alignment 7 survives both 10 and -1
// before 0 is accepted.
TEST_F(ViewerPrinting, SettingsOutsideTheirRangesAreIgnored) {
    struct Case {
        const char* set;
        const char* read;
        VARIANT value;
        int32_t expected;
    } cases[] = {
        {"PrintSetImageAlignment", "PrintGetImageAlignment", MakeI4(7), 7},
        {"PrintSetImageAlignment", "PrintGetImageAlignment", MakeI4(10), 7},
        {"PrintSetImageAlignment", "PrintGetImageAlignment", MakeI4(-1), 7},
        {"PrintSetImageAlignment", "PrintGetImageAlignment", MakeI4(0), 0},
        {"PrintSetOrientation", "PrintGetOrientation", MakeI2(2), 2},
        {"PrintSetOrientation", "PrintGetOrientation", MakeI2(3), 2},
        {"PrintSetOrientation", "PrintGetOrientation", MakeI2(0), 2},
        {"PrintSetOrientation", "PrintGetOrientation", MakeI2(1), 1},
        {"PrintSetStdPaperSize", "PrintGetPaperSize", MakeI4(11), 11},
        {"PrintSetStdPaperSize", "PrintGetPaperSize", MakeI4(42), 11},
        {"PrintSetStdPaperSize", "PrintGetPaperSize", MakeI4(0), 11},
        {"PrintSetStdPaperSize", "PrintGetPaperSize", MakeI4(1), 1},
        {"PrintSetCopies", "PrintGetCopies", MakeI4(3), 3},
    };
    for (const Case& c : cases) {
        // The trace shows iVal for VT_I2 values and lVal for all others, matching how the
        // read-back is compared.
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.value.vt == VT_I2 ? c.value.iVal : c.value.lVal));
        call(c.set, {c.value});
        VARIANT r = call(c.read);
        EXPECT_EQ(r.vt == VT_I2 ? r.iVal : r.lVal, c.expected);
    }
}

TEST_F(ViewerPrinting, PrinterChoiceAndPaperReachThePrinter) {
    // With two printers, index 2 names "Archive", so printer indices here start at 1. An unknown
    // name is refused and leaves the active printer unchanged.
    EXPECT_EQ(callLong("PrintGetPrintersCount"), 2);
    VARIANT second = call("PrintGetPrinterName", {MakeI4(2)});
    EXPECT_EQ(std::u16string(second.bstrVal), u"Archive");
    VariantClear(&second);
    EXPECT_EQ(call("PrintSetActivePrinter", {text("Archive")}).boolVal, VARIANT_TRUE);
    EXPECT_EQ(call("PrintSetActivePrinter", {text("Nowhere")}).boolVal, VARIANT_FALSE);
    VARIANT active = call("PrintGetActivePrinter");
    EXPECT_EQ(std::u16string(active.bstrVal), u"Archive");
    VariantClear(&active);
    call("PrintSetUserPaperSize", {MakeR4(100), MakeR4(150)});
    EXPECT_NEAR(call("PrintGetPaperWidth").fltVal, 100, 0.1);
    EXPECT_NEAR(call("PrintGetPaperHeight").fltVal, 150, 0.1);
    // PrintGetMargins writes through two by-reference floats aimed at left and top. Both are
    // preset to -1 so that a written 0 can be seen.
    VARIANT left = MakeR4(-1), top = MakeR4(-1);
    VARIANT args[2] = {MakeR4(0), MakeR4(0)};
    args[0].vt = VT_R4 | VT_BYREF;
    args[0].pfltVal = &left.fltVal;
    args[1].vt = VT_R4 | VT_BYREF;
    args[1].pfltVal = &top.fltVal;
    call("PrintGetMargins", {args[0], args[1]});
    EXPECT_EQ(left.fltVal, 0.0f);
    EXPECT_EQ(top.fltVal, 0.0f);
}

TEST_F(ViewerPrinting, AShownPdfPrintsItsPageOrItsRangeThroughThePlugin) {
    SetPdfPluginFile(MVPDFPLUG_LIBRARY);
    files::testing::ScratchFolder scratch("viewer-print-pdf");
    const std::string path = scratch.file("three.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{216, 216}, {216, 216}, {216, 216}});
    ASSERT_EQ(callLong("DisplayFromPdfFile", {MakeBstrUtf8(path), MakeBstrUtf8("")}), 0);
    using Pages = std::vector<std::pair<int32_t, int32_t>>;
    // Each page's box is one inch square: 50 x 50 dark pixels at the printer's 50 dpi.
    auto boxes = [&](size_t document) {
        // The check runs for every page of the given document: 50 x 50 = 2500 dark pixels, within
        // 150.
        for (int64_t dark : system->documents.at(document).darkPixels) EXPECT_NEAR(static_cast<double>(dark), 2500, 150);
    };

    // No range: the shown page as rasterised.
    call("PrintImage");
    ASSERT_EQ(system->documents.size(), 1u);
    EXPECT_EQ(system->documents[0].darkPixels.size(), 1u);
    boxes(0);
    EXPECT_EQ(pages, (Pages{{1, 0}}));

    // A range: its pages through the plug-in.
    pages.clear();
    // The range 2 to 3 prints two pages through the plug-in, and PrintPage reports 2 and 3 as
    // their first arguments.
    call("PrintSetFromToPage", {MakeI4(2), MakeI4(3)});
    call("PrintImage");
    ASSERT_EQ(system->documents.size(), 2u);
    EXPECT_EQ(system->documents[1].darkPixels.size(), 2u);
    boxes(1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].first, 2);
    EXPECT_EQ(pages[1].first, 3);
    EXPECT_EQ(callLong("PrintGetStat"), 0);
    // Closing the PDF and clearing the plug-in file keep both out of later tests.
    call("CloseImage");
    SetPdfPluginFile("");
}

TEST(PrintDocumentChoiceRule, APdfGoesThroughThePluginFromADialogOrWithARange) {
    constexpr int32_t kPdf = 77, kPage = 5;
    struct Case {
        int32_t type;
        bool dialog, range;
        bool pdfMode;
        int32_t document;
    } cases[] = {
        {2, false, false, false, kPage},  // direct, no range: the shown page as rasterised
        {2, false, true, true, kPdf},     // direct with a range: pages through the plug-in
        {2, true, false, true, kPdf},     // a dialog always goes through the plug-in
        {2, true, true, true, kPdf},
        {1, true, true, false, kPage},    // an image is an image whatever the range
        {1, false, false, false, kPage},
        {0, false, true, false, 0},       // nothing shown: nothing to print
        {0, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.dialog ? " dialog" : " direct") + (c.range ? " range" : ""));
        // The last argument is kPage only when something is shown (type nonzero), so type 0 always
        // yields document 0. Type 2 takes the PDF path whenever a dialog or a range is involved,
        // and type 1 never does.
        const PrintDocumentChoice choice = ChoosePrintDocument(c.type, c.dialog, c.range, kPdf, c.type ? kPage : 0);
        EXPECT_EQ(choice.pdfMode, c.pdfMode);
        EXPECT_EQ(choice.document, c.document);
    }
}

}  // namespace
}  // namespace scanvelt::testing
