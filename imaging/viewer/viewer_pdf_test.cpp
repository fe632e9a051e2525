// PDF documents in the viewer: opening, passwords, page sizes at several
// resolutions, paging, refusals and the temporary copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "imaging/engine/image_table.h"
#include "imaging/engine/pdf_plugin.h"
#include "imaging/engine/testing/test_files.h"
#include "imaging/viewer/testing/viewer_pdf_fixture.h"
#include "platform/com/bstr.h"
#include "platform/files/testing/scratch_folder.h"
#include "platform/forms/test_ui.h"
#include "platform/win/message_box.h"
#include "platform/win/windows_path.h"
#include "plugins/mvpdfplug/testing/plugin_with_renderer.h"
#include "plugins/mvpdfplug/testing/sample_pdfs.h"

namespace scanvelt::testing {
namespace {

using namespace com;
namespace fs = std::filesystem;

TEST_F(ViewerPdf, APageBecomesAnImageOfItsSizeAtTheChosenResolution) {
    struct Case {
        double width, height;
        int32_t dpi;
        int32_t pixelsWide, pixelsHigh;
    };
    // Each size is points / 72 * dpi rounded up: 612 x 792 at 150 dpi gives 1275 x 1650, 595.2 x
    // 841.8 at 200 gives 1653.33 and 2338.33, hence 1654 x 2339, and 300 x 200 at 300 gives 1250
    // and 833.33, hence 834.
    const Case cases[] = {
        {612, 792, 200, 1700, 2200},
        {612, 792, 150, 1275, 1650},
        {612, 792, 72, 612, 792},
        {595.2, 841.8, 200, 1654, 2339},
        {300, 200, 300, 1250, 834},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The same file is rewritten for each case; opening it again closes the previous PDF
        // first.
        std::string path = scratch.file("page.pdf");
        mvpdfplug::testing::writeBoxPages(path, {{c.width, c.height}});
        // Set before the open, since the resolution is read when a page is rendered.
        put("PdfDpiRendering", MakeI4(c.dpi));
        ASSERT_EQ(open(path), 0);
        EXPECT_EQ(callLong("GetDocumentType"), 2);
        EXPECT_EQ(longOf("PageCount"), 1);
        EXPECT_EQ(longOf("CurrentPage"), 1);
        EXPECT_EQ(longOf("ImageWidth"), c.pixelsWide);
        EXPECT_EQ(longOf("ImageHeight"), c.pixelsHigh);
        // The box from 72 to 144 points, and white outside it.
        const int32_t inside = static_cast<int32_t>(108.0 / 72 * c.dpi), outside = c.dpi / 2;
        EXPECT_LT(gray(inside, inside), 32);
        EXPECT_GT(gray(outside, outside), 223);
        EXPECT_NE(control().pdfHandle(), 0);
    }
    // No case may show a message.
    EXPECT_TRUE(boxes.empty());
}

// The grey levels of a PGM file ("P5", 8 bits) that pdftoppm wrote.
std::vector<uint8_t> readPgm(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // The single whitespace byte after the maximum value ends the header; the raster starts right
    // after it.
    in.get();
    // Anything but an 8-bit P5 file of at most 4000 pixels a side gives an empty vector, as does a
    // short read below.
    if (magic != "P5" || maxValue != 255 || width <= 0 || height <= 0 || width > 4000 || height > 4000) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    return in ? pixels : std::vector<uint8_t>{};
}

TEST_F(ViewerPdf, PagesMatchPdftoppmAtEachResolution) {
    // pdftoppm is the reference renderer the pages are compared with.
    if (!tool("command -v pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    std::string path = scratch.file("letter.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{612, 792}, {300, 200}});
    for (int32_t dpi : {72, 150, 300}) {
        for (int32_t page : {1, 2}) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, page " + std::to_string(page));
            const std::string prefix = scratch.file("reference");
            // -singlefile writes prefix.pgm with no page number, so one name serves each page; -f
            // and -l pick the single page.
            ASSERT_TRUE(tool("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                             " -l " + std::to_string(page) + " " + path + " " + prefix));
            int width = 0, height = 0;
            const std::vector<uint8_t> reference = readPgm(prefix + ".pgm", width, height);
            ASSERT_FALSE(reference.empty());
            put("PdfDpiRendering", MakeI4(dpi));
            ASSERT_EQ(open(path), 0);
            // Each open starts at page 1, so the page is chosen afterwards with DisplayFrame.
            ASSERT_EQ(callLong("DisplayFrame", {MakeI4(page)}), 0);
            ASSERT_EQ(longOf("ImageWidth"), width);
            ASSERT_EQ(longOf("ImageHeight"), height);
            int differing = 0;
            // Every third pixel in both directions is compared; a grey difference above 48 counts
            // as differing.
            for (int y = 0; y < height; y += 3)
                for (int x = 0; x < width; x += 3)
                    if (std::abs(gray(x, y) - reference[static_cast<size_t>(y) * width + x]) > 48) ++differing;
            // Edge pixels may round to the other side; the box and the paper may not.
            EXPECT_LT(differing, (width + height) / 3);
        }
    }
}

TEST_F(ViewerPdf, ATurnedPageExchangesWidthAndHeight) {
    if (!tool("command -v qpdf")) GTEST_SKIP() << "qpdf is not installed";
    // 216 x 144 points at 100 dpi are 300 x 200 pixels.
    mvpdfplug::testing::writeBoxPages(scratch.file("plain.pdf"), {{216, 144}});
    put("PdfDpiRendering", MakeI4(100));
    struct Case {
        const char* rotate;
        int32_t width, height;
    };
    // Quarter turns either way give 200 x 300; the half turn keeps 300 x 200.
    const Case cases[] = {{"+90", 200, 300}, {"-90", 200, 300}, {"+180", 300, 200}, {"+270", 200, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        const std::string turned = scratch.file("turned.pdf");
        // qpdf writes a copy with page 1 turned by the given angle.
        ASSERT_TRUE(tool("qpdf " + scratch.file("plain.pdf") + " --rotate=" + c.rotate + ":1 " + turned));
        ASSERT_EQ(open(turned), 0);
        EXPECT_EQ(longOf("ImageWidth"), c.width);
        EXPECT_EQ(longOf("ImageHeight"), c.height);
    }
}

TEST_F(ViewerPdf, AResolutionOfZeroRendersAtTwoHundred) {
    std::string path = scratch.file("page.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{72, 36}});
    // Written straight into the settings, so the zero reaches RasterizePdfPage.
    control().settings().PdfDpiRendering = 0;  // as a property bag may hold it
    ASSERT_EQ(open(path), 0);
    EXPECT_EQ(longOf("PdfDpiRendering"), 200);
    // 72 x 36 points at 200 dpi are 200 x 100 pixels.
    EXPECT_EQ(longOf("ImageWidth"), 200);
    EXPECT_EQ(longOf("ImageHeight"), 100);
}

TEST_F(ViewerPdf, PagesAreShownOneAtATime) {
    std::string path = scratch.file("three.pdf");
    // At 100 dpi the pages are 100 x 200, 200 x 100 and 300 x 300 pixels.
    mvpdfplug::testing::writeBoxPages(path, {{72, 144}, {144, 72}, {216, 216}});
    put("PdfDpiRendering", MakeI4(100));
    ASSERT_EQ(open(path), 0);
    EXPECT_EQ(longOf("PageCount"), 3);
    // The count of registered images with the first page shown; paging must keep it.
    const int32_t images = testing_support::RegisteredImageCount();
    struct Step {
        const char* member;
        int32_t page, width, height;
    };
    // Next at the last page and Previous at the first stay where they are and still return 0.
    const Step steps[] = {
        {"DisplayNextFrame", 2, 200, 100}, {"DisplayLastFrame", 3, 300, 300}, {"DisplayNextFrame", 3, 300, 300},
        {"DisplayFirstFrame", 1, 100, 200}, {"DisplayPreviousFrame", 1, 100, 200},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.member);
        EXPECT_EQ(callLong(s.member), 0);
        EXPECT_EQ(longOf("CurrentPage"), s.page);
        EXPECT_EQ(longOf("ImageWidth"), s.width);
        EXPECT_EQ(longOf("ImageHeight"), s.height);
        EXPECT_EQ(testing_support::RegisteredImageCount(), images) << "one page image at a time";
    }
    events.events.clear();
    EXPECT_EQ(callLong("DisplayFrame", {MakeI4(2)}), 0);
    EXPECT_EQ(std::count(events.events.begin(), events.events.end(), kEventPageChange), 1);
    // A page beyond the count returns 0 and leaves page 2 shown.
    EXPECT_EQ(callLong("DisplayFrame", {MakeI4(4)}), 0);
    EXPECT_EQ(longOf("CurrentPage"), 2);
    call("CloseImage");
    EXPECT_EQ(control().pdfHandle(), 0);
    // Closing releases the page image, which leaves one image fewer.
    EXPECT_EQ(testing_support::RegisteredImageCount(), images - 1);
}

// In continuous view a page turned by scrolling past the end of the page
// (a pan with the hand, a wheel notch) starts at the top or the bottom of the
// next page, where the user was across the page.
TEST_F(ViewerPdf, APageTurnedByScrollingKeepsTheHorizontalPosition) {
    std::string path = scratch.file("letters.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{612, 792}, {612, 792}, {612, 792}});
    put("PdfDpiRendering", MakeI4(100));
    ASSERT_EQ(open(path), 0);
    ASSERT_EQ(callLong("SetZoom100"), 0);
    ASSERT_TRUE(get("ContinuousViewMode").boolVal);
    ASSERT_EQ(get("MouseMode").lVal, 2);  // pan
    put("MouseWheelMode", MakeI4(1));     // the wheel scrolls
    // Both maxima above 0 mean the page scrolls both ways at this zoom.
    const int32_t hMax = callLong("GetHScrollBarMaxPosition"), vMax = callLong("GetVScrollBarMaxPosition");
    ASSERT_GT(hMax, 300);
    ASSERT_GT(vMax, 0);
    // The alignment before the turns, which every turn must give back.
    const int32_t alignment = longOf("ImageAlignment");
    struct Turn {
        const char* what;
        int32_t fromV;
        std::function<void()> act;
        int32_t page, v;
    };
    const Turn turns[] = {
        {"pulled up at the bottom of page 1", vMax,
         [this] {
             // A drag with the hand from y 60 to 50 pulls the content up, which at the bottom of
             // page 1 scrolls past its end.
             surface->MouseDown(kControlButtonLeft, 0, 50, 60);
             surface->MouseMove(kControlButtonLeft, 0, 50, 50);
             surface->MouseUp(kControlButtonLeft, 0, 50, 50);
         },
         2, 0},
        {"pulled down at the top of page 2", 0,
         [this] {
             surface->MouseDown(kControlButtonLeft, 0, 50, 50);
             surface->MouseMove(kControlButtonLeft, 0, 50, 60);
             surface->MouseUp(kControlButtonLeft, 0, 50, 60);
         },
         1, vMax},
        {"the wheel turned down at the bottom of page 1", vMax, [this] { surface->MouseWheel(-120, 0, 50, 50); }, 2, 0},
        {"the wheel turned up at the top of page 2", 0, [this] { surface->MouseWheel(120, 0, 50, 50); }, 1, vMax},
    };
    // Each turn starts 17 pixels further across (317, 334, 351, 368), so a kept position cannot be
    // left over from the turn before.
    int32_t across = 300;
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        across += 17;
        call("SetHVScrollBarPosition", {MakeI4(across), MakeI4(turn.fromV)});
        turn.act();
        EXPECT_EQ(longOf("CurrentPage"), turn.page);
        // Past the bottom the next page starts at the top (0); past the top the previous page
        // starts at its bottom (vMax).
        EXPECT_EQ(callLong("GetVScrollBarPosition"), turn.v);
        EXPECT_EQ(callLong("GetHScrollBarPosition"), across);
        // The image's left edge sits at minus the horizontal scroll position.
        EXPECT_EQ(callLong("GetImageLeft"), -across);
        EXPECT_EQ(longOf("ImageAlignment"), alignment) << "the turn's own alignment is given back";
    }
}

TEST_F(ViewerPdf, SetNativeImageWithTheShownPageKeepsThePdfOpenOnThatPage) {
    std::string path = scratch.file("three.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{72, 144}, {144, 72}, {216, 216}});
    put("PdfDpiRendering", MakeI4(100));
    ASSERT_EQ(open(path), 0);
    ASSERT_EQ(callLong("DisplayFrame", {MakeI4(2)}), 0);
    // The document handle before SetNativeImage, which must stay the same.
    const int32_t handle = control().pdfHandle();
    ASSERT_NE(handle, 0);
    // The shown page image is handed back as a native image.
    EXPECT_EQ(callLong("SetNativeImage", {MakeI4(control().nativeImageId())}), 0);
    EXPECT_EQ(control().pdfHandle(), handle);
    EXPECT_EQ(longOf("CurrentPage"), 2);
    EXPECT_EQ(longOf("PageCount"), 3);
    EXPECT_EQ(longOf("ImageWidth"), 200);
    // Paging still works from page 2, so the PDF is still the document; page 3 is 300 pixels wide
    // at 100 dpi.
    ASSERT_EQ(callLong("DisplayNextFrame"), 0);
    EXPECT_EQ(longOf("CurrentPage"), 3);
    EXPECT_EQ(longOf("ImageWidth"), 300);
}

TEST_F(ViewerPdf, AHugePageIsRefusedBeforeItsRasterIsMade) {
    std::string path = scratch.file("huge.pdf");
    // 14400 points at 600 dpi make 120000 pixels a side, 1.44e10 pixels, which the pixel limit in
    // RasterizePdfPage refuses before PdfPageToImage is reached.
    mvpdfplug::testing::writeBoxPages(path, {{14400, 14400}});
    put("PdfDpiRendering", MakeI4(600));
    // Silent, so the refusal's message does not reach boxes.
    put("SilentMode", MakeBool(true));
    const int32_t images = testing_support::RegisteredImageCount();
    EXPECT_EQ(open(path), PdfRenderingPageError);
    EXPECT_EQ(callLong("GetDocumentType"), 2) << "the document stays open for another page";
    EXPECT_EQ(control().nativeImageId(), 0);
    // No image was registered for the refused page.
    EXPECT_EQ(testing_support::RegisteredImageCount(), images);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewerPdf, FilesThatAreNoPdfGiveTheirStatus) {
    std::string good = scratch.file("good.pdf");
    mvpdfplug::testing::writeBoxPages(good, {{612, 792}});
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::string content;
        int32_t status;
        const char* message;
    };
    // A third of the file, an empty file and plain text all leave the plug-in without a handle, so
    // each gives PdfCanNotOpenFile, the corrupted-file message and no open document.
    const Case cases[] = {
        {"truncated.pdf", bytes.substr(0, bytes.size() / 3), PdfCanNotOpenFile, "This PDF seems to be corrupted."},
        {"empty.pdf", "", PdfCanNotOpenFile, "This PDF seems to be corrupted."},
        {"text.pdf", "not a document at all", PdfCanNotOpenFile, "This PDF seems to be corrupted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(scratch.file(c.name), std::ios::binary) << c.content;
        boxes.clear();
        EXPECT_EQ(open(scratch.file(c.name)), c.status);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(control().pdfHandle(), 0);
    }
    boxes.clear();
    // A missing file stops before the plug-in; the message is the prefix followed by the path.
    EXPECT_EQ(open(scratch.file("missing.pdf")), FileNotFound);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("File not found: ", 0), 0u);
}

TEST_F(ViewerPdf, AMissingPlugInGivesItsStatus) {
    std::string path = scratch.file("good.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{72, 72}});
    // A library file that does not exist in the scratch folder.
    SetPdfPluginFile(scratch.file("libnothing.so"));
    // OpenPdfDocument sets PdfPlugNotLoaded where it catches an exception other than bad_alloc.
    EXPECT_EQ(open(path), PdfPlugNotLoaded);
    EXPECT_EQ(control().pdfHandle(), 0);
    // With no document the description reads empty.
    EXPECT_EQ(textOf("PdfGetTitle"), "");
    // With the built plug-in back, the same file opens, so the failure left nothing behind.
    SetPdfPluginFile(MVPDFPLUG_LIBRARY);
    EXPECT_EQ(open(path), 0);
}

// poppler runs in the plug-in's renderer program: a renderer that runs out of
// memory or aborts costs the document, never the host, and memory that ran
// out is told as such; a plug-in without its renderer is one not loaded.
TEST_F(ViewerPdf, ARendererThatFailsCostsTheDocumentNeverTheHost) {
    std::string path = scratch.file("good.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{72, 72}});
    // The renderer that runs out of memory gives OutOfMemory through the bad_alloc branch, the one
    // that aborts leaves no handle and so PdfCanNotOpenFile, and an empty program name gives
    // PdfPlugNotLoaded.
    const struct {
        const char* program;
        int32_t status;
    } cases[] = {
        {MVPDFPLUG_STAND_IN_ALLOCATE, OutOfMemory},
        {MVPDFPLUG_STAND_IN_CRASH, PdfCanNotOpenFile},
        {"", PdfPlugNotLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Each case builds its plug-in in a folder of its own.
        files::testing::ScratchFolder folder("viewer-pdf-renderer");
        SetPdfPluginFile(mvpdfplug::testing::PluginWithRenderer(folder, MVPDFPLUG_LIBRARY, c.program));
        EXPECT_EQ(open(path), c.status);
        EXPECT_EQ(control().pdfHandle(), 0);
    }
    SetPdfPluginFile(MVPDFPLUG_LIBRARY);
    // The host outlived all three renderers and opens the file with the real plug-in.
    EXPECT_EQ(open(path), 0);
}

TEST_F(ViewerPdf, TheHostGivesThePasswordThroughItsEvent) {
    if (!tool("command -v qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const std::string path = locked("user pw");
    put("PDFShowDialogForPassword", MakeBool(false));
    struct Case {
        const char* given;
        const char* hostAnswer;
        int32_t status;
        std::vector<std::string> messages;
        int requests;
    };
    // A right given password needs no request; after a refusal the status depends only on the
    // host's answer, so an empty answer gives PdfPasswordNeeded and a wrong one PdfBadPassword.
    const Case cases[] = {
        {"user pw", "", 0, {}, 0},
        {"", "user pw", 0, {}, 1},
        {"wrong", "", PdfPasswordNeeded, {"Invalid password."}, 1},
        {"", "wrong", PdfBadPassword, {"The password supplied is incorrect."}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        int requests = 0;
        events.onEvent = [&](DISPID id, DISPPARAMS& params) {
            // Only the password request is handled; other events pass.
            if (id != kPdfPasswordRequest) return;
            ++requests;
            ASSERT_EQ(params.cArgs, 1u);
            ASSERT_EQ(params.rgvarg[0].vt, VT_BSTR | VT_BYREF);
            // The empty BSTR the viewer put in the slot is freed before the answer replaces it.
            SysFreeString(*params.rgvarg[0].pbstrVal);
            *params.rgvarg[0].pbstrVal = AllocBstrUtf8(c.hostAnswer);
        };
        boxes.clear();
        EXPECT_EQ(open(path, c.given), c.status);
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(boxes, c.messages);
        // The handle stays only when the open succeeded.
        EXPECT_EQ(control().pdfHandle() != 0, c.status == 0);
        if (c.status == 0) {
            EXPECT_EQ(longOf("ImageWidth"), 1700);
        }
    }
    // The handler captures loop locals by reference, so it is removed before they go.
    events.onEvent = {};
}

TEST_F(ViewerPdf, TheUserIsAskedOnceForAPassword) {
    if (!tool("command -v qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const std::string path = locked("user pw");
    // A test UI service is installed for the scope, and its boxes answer with the scripted values
    // in order.
    forms::TestUi ui;
    forms::ScopedUi use(ui);
    ui.expectInputBox("Password: ", "user pw");
    // "wrong" is refused, the box answers "user pw", and the open succeeds.
    EXPECT_EQ(open(path, "wrong"), 0);
    ui.expectInputBox("Password: ", "");
    // No password and an empty answer from the box give PdfPasswordNeeded.
    EXPECT_EQ(open(path), PdfPasswordNeeded);
    EXPECT_EQ(boxes, std::vector<std::string>{"Invalid password."});
    // One box per open: a refused answer from the box does not bring it back.
    EXPECT_EQ(ui.journalLines(),
              (std::vector<std::string>{"inputbox: Password:  -> user pw", "inputbox: Password:  -> "}));
}

TEST_F(ViewerPdf, ATemporaryCopyIsReadAndDeletedWithTheDocument) {
    std::string path = scratch.file("the hosts.pdf");
    // "Copied" is the document's title, read back below.
    mvpdfplug::testing::writeBoxPages(path, {{72, 72}, {72, 72}}, "Copied");
    put("PdfForceTemporaryMode", MakeBool(true));
    ASSERT_EQ(open(path), 0);
    const std::string copy = control().tempPdfFile();
    ASSERT_FALSE(copy.empty());
    // In the folder the process holds inside the temporary folder.
    EXPECT_EQ(fs::path(win::ResolveWindowsPath(copy)).parent_path().parent_path(), tempFolder_.path());
    // The host's file is gone, so page 2 can only come from the copy.
    fs::remove(path);
    EXPECT_EQ(callLong("DisplayFrame", {MakeI4(2)}), 0) << "the copy is read, not the host's file";
    EXPECT_EQ(textOf("PdfGetTitle"), "Copied");
    call("CloseImageEx");
    EXPECT_EQ(textOf("PdfGetTitle"), "");
    // The path is still recorded after closing, but the file it names is deleted.
    EXPECT_EQ(control().tempPdfFile(), copy);
    EXPECT_FALSE(fs::exists(win::ResolveWindowsPath(copy)));
    for (const auto& entry : fs::recursive_directory_iterator(tempFolder_.path()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << ": nothing of the copy is left";
}

TEST_F(ViewerPdf, TheDescriptionMembersReadTheOpenDocument) {
    EXPECT_EQ(textOf("PdfGetTitle"), "");
    EXPECT_EQ(textOf("PdfGetMetadata"), "");
    std::string path = scratch.file("described.pdf");
    mvpdfplug::testing::writeBoxPages(path, {{72, 72}}, "A title");
    ASSERT_EQ(open(path), 0);
    // The status after opening, which reading the descriptions must not change.
    const int32_t status = callLong("GetStat");
    EXPECT_EQ(textOf("PdfGetTitle"), "A title");
    EXPECT_EQ(textOf("PdfGetAuthor"), "Ostrelle tests");
    // The version is only required to be non-empty.
    EXPECT_FALSE(textOf("PdfGetVersion").empty());
    EXPECT_EQ(callLong("GetStat"), status);
}

}  // namespace
}  // namespace scanvelt::testing
