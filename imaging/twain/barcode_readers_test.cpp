// The barcode readers over the build tree's plug-ins, on pages with symbols
// drawn by an outside generator (zint).
#include "imaging/twain/barcode_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <utility>
#include <set>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_resolution.h"
#include "imaging/engine/pixel_format_conversion.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/twain/barcode_members.h"
#include "imaging/twain/twain_object.h"
#include "platform/com/variant.h"
#include "platform/win/text_encoding.h"
#include "imaging/twain/twain_control.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/bitmap_data.h"
#include "platform/win/global_memory.h"
#include "platform/win/message_box.h"
#include "imaging/twain/testing/barcode_pages.h"
#include "plugins/barcode_scanner/testing/zint_symbols.h"
#include "plugins/mvocr/testing/text_page.h"

namespace scanvelt {
namespace {

using barcode::GreyImage;
using barcode::testing::LinearCases;
using barcode::testing::TwoOfFiveCases;

using testing_support::EngineImageOf;

class BarcodeReadersTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetBarcodePluginFile(BarcodePluginKind::Linear, MVBARCODE1D_PATH);
        SetBarcodePluginFile(BarcodePluginKind::DataMatrix, MVBARCODEDM_PATH);
        // Every message box the readers raise is recorded in `shown` and answered with 1 instead
        // of being displayed, so tests can check the text, title and style.
        win::SetMessageBoxHandler([this](const win::MessageBoxRequest& r) {
            shown.push_back(r);
            return 1;
        });
    }
    // The handler is removed first because it captures `this`; the plug-in files are then reset to
    // empty so the next test starts with no plug-in chosen.
    void TearDown() override {
        win::SetMessageBoxHandler(nullptr);
        SetBarcodePluginFile(BarcodePluginKind::Linear, "");
        SetBarcodePluginFile(BarcodePluginKind::DataMatrix, "");
        EngineTest::TearDown();
    }
    // Draws one symbol with the outside generator into the scratch folder and returns it as a grey
    // image; options default to no human-readable text under the bars.
    GreyImage symbol(const std::string& symbology, const std::string& data, int scale,
                     const std::string& options = "--notext") {
        return testing_support::ZintSymbol(folder_, symbology, data, scale, options);
    }
    // Message boxes raised since the last clear, in order.
    std::vector<win::MessageBoxRequest> shown;
    files::testing::ScratchFolder folder_{"barcode-readers"};
};

// Scans the whole image: left 0 and a zero top, width and height ask for no region. The three are
// passed by reference because ReadBarcodes may write them back.
MorvalenStatus scanWhole(BarcodeReader& reader, int32_t id, int32_t mode = kBarcodeBestQuality) {
    int32_t top = 0, width = 0, height = 0;
    return reader.ReadBarcodes(id, 0, top, width, height, mode, false);
}

// Each case points one kind at a missing, old or wrong plug-in file and checks both the returned
// status and the single error box, or the absence of any box.
TEST_F(BarcodeReadersTest, AMissingOrOldPluginGivesItsStatusAndMessage) {
    struct Case {
        BarcodePluginKind kind;
        std::string file;
        MorvalenStatus status;
        std::string message;
    };
    const Case cases[] = {
        {BarcodePluginKind::Linear, "/nowhere/libmvbarcode.1dreader.so", BarcodeReader1DPluginNotLoaded,
         "Can't found mvbarcode.1dreader.dll file."},
        {BarcodePluginKind::Linear, MVBARCODE1D_OLD_PATH, BarcodeReader1DPluginNotLoaded,
         "Bad mvbarcode.1dreader.dll version."},
        {BarcodePluginKind::DataMatrix, "/nowhere/libmvbarcode.dmreader.so", BarcodeReaderDataMatrixPluginNotLoaded,
         "Can't found mvbarcode.dmreader.dll file."},
        {BarcodePluginKind::DataMatrix, MVBARCODEDM_OLD_PATH, BarcodeReaderDataMatrixPluginNotLoaded,
         "Bad mvbarcode.dmreader.dll version."},
        // A file with a version that is not the plug-in of its kind: no message.
        {BarcodePluginKind::DataMatrix, MVBARCODE1D_PATH, BarcodeReaderDataMatrixPluginNotLoaded, ""},
    };
    // A blank 50 by 50 page: the plug-in has to fail before any pixel matters.
    const int32_t page = EngineImageOf(barcode::testing::WhitePage(50, 50), 300);
    for (const Case& c : cases) {
        shown.clear();
        SetBarcodePluginFile(c.kind, c.file);
        // Fresh readers each round, so a plug-in loaded in an earlier case cannot carry over into
        // this one.
        Barcode1DReader linear;
        BarcodeDMReader matrix;
        // Only the reader of the case's kind scans; the other just exists beside it.
        BarcodeReader& reader = c.kind == BarcodePluginKind::Linear ? static_cast<BarcodeReader&>(linear) : matrix;
        EXPECT_EQ(scanWhole(reader, page), c.status) << c.file;
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty()) << c.file;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.file;
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].title, "Error");
            // 0xF0 keeps only the icon bits of the message box style.
            EXPECT_EQ(shown[0].style & 0xF0, win::MB_ICONERROR);
        }
        // Resetting the file here means the next case's SetBarcodePluginFile starts from nothing.
        SetBarcodePluginFile(c.kind, "");
    }
}

TEST_F(BarcodeReadersTest, TwoOfFiveCodesAndAddOnsOnOnePageReadWithTheirTypes) {
    GreyImage page = barcode::testing::WhitePage(2480, 3508);
    // A multiset, because two cases may decode to the same text and type and both must be counted.
    std::multiset<std::pair<std::string, int32_t>> expected;
    int i = 0;
    for (const auto& c : TwoOfFiveCases()) {
        // Symbols go in two columns at x 650 and 1850, one row every 650 pixels for each pair.
        // Every third one, where i % 3 == 1, is turned 180 degrees. For example, i = 4 lands at
        // (650, 1650) upside down.
        barcode::testing::Stamp(page, symbol(c.symbology, c.data, 2, "--notext " + c.options), 650 + (i % 2) * 1200,
                                350 + (i / 2) * 650, i % 3 == 1 ? 180.0 : 0.0);
        expected.insert({c.text, c.type});
        ++i;
    }
    barcode::testing::Stamp(page, symbol("EANX", "590123412345+90210", 2), 1850, 1650, 0.0);
    // The EAN with its add-on is expected as two separate codes, each with its own type.
    expected.insert({"5901234123457", -32768});
    expected.insert({"90210", 524288});
    const int32_t id = EngineImageOf(page, 300);
    Barcode1DReader reader;
    // Both the fast and the careful mode must find exactly the same codes and types.
    for (int32_t mode : {kBarcodeBestSpeed, kBarcodeBestQuality}) {
        ASSERT_EQ(scanWhole(reader, id, mode), OK);
        std::multiset<std::pair<std::string, int32_t>> read;
        for (int32_t n = 1; n <= reader.GetBarcodeCount(); ++n)
            read.insert({reader.GetBarcodeValue(n), reader.GetBarcodeType(n)});
        EXPECT_EQ(read, expected) << "mode " << mode;
    }
}

TEST_F(BarcodeReadersTest, EveryLinearTypeOnOnePageReadsWithTextTypeAndPlace) {
    GreyImage page = barcode::testing::WhitePage(2480, 3508);
    // Keyed by decoded text, with the type and the stamp centre; the cases are taken to decode to
    // distinct texts.
    std::map<std::string, std::pair<int32_t, std::pair<double, double>>> expected;
    int i = 0;
    for (const auto& c : LinearCases()) {
        const double x = 650 + (i % 2) * 1200, y = 350 + (i / 2) * 650;
        // Alternating scale 2 and 3 checks symbols of two module widths on one page.
        barcode::testing::Stamp(page, symbol(c.symbology, c.data, 2 + i % 2), x, y, i % 3 == 1 ? 180.0 : 0.0);
        expected[c.text] = {c.type, {x, y}};
        ++i;
    }
    const int32_t id = EngineImageOf(page, 300);
    Barcode1DReader reader;
    ASSERT_EQ(scanWhole(reader, id), OK);
    ASSERT_EQ(reader.GetBarcodeCount(), int32_t(expected.size()));
    for (int32_t n = 1; n <= reader.GetBarcodeCount(); ++n) {
        const std::string value = reader.GetBarcodeValue(n);
        ASSERT_TRUE(expected.count(value)) << value;
        EXPECT_EQ(reader.GetBarcodeType(n), expected[value].first) << value;
        // The centre is taken from corners 1 and 3, the ends of one diagonal of the reported
        // quadrilateral.
        const double cx = (reader.GetBarcodeX1(n) + reader.GetBarcodeX3(n)) / 2.0;
        const double cy = (reader.GetBarcodeY1(n) + reader.GetBarcodeY3(n)) / 2.0;
        // The reading line lies somewhere across the bars.
        EXPECT_LT(std::hypot(cx - expected[value].second.first, cy - expected[value].second.second), 200) << value;
        // Erasing the entry means a second read of the same value fails at the count check above
        // rather than passing twice.
        expected.erase(value);
    }
    // Out of range: nothing, without asking the plug-in.
    for (int32_t n : {0, -1, reader.GetBarcodeCount() + 1}) {
        EXPECT_EQ(reader.GetBarcodeValue(n), "");
        EXPECT_EQ(reader.GetBarcodeType(n), 0);
        EXPECT_EQ(reader.GetBarcodeX1(n), 0);
        EXPECT_EQ(reader.GetBarcodeY4(n), 0);
        EXPECT_EQ(reader.GetBarcodeSkewAngle(n), 0.0);
        EXPECT_FALSE(reader.HasCheckSum(n));
    }
    // After ClearScanner even index 1 is out of range.
    reader.ClearScanner();
    EXPECT_EQ(reader.GetBarcodeCount(), 0);
    EXPECT_EQ(reader.GetBarcodeValue(1), "");
}

TEST_F(BarcodeReadersTest, DataMatrixSymbolsReadAnywhereWithRowsAndColumns) {
    // Five square symbols are turned by 0, 50, 100, 150 and 200 degrees. They alternate between x
    // 250 and 1350 and step down 420 pixels each.
    GreyImage page = barcode::testing::WhitePage(1654, 2339);  // A4 at 200 dpi
    std::set<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        const std::string data = "Voucher " + std::to_string(100 + i);
        barcode::testing::Stamp(page, symbol("DATAMATRIX", data, 2 + i % 2, "--square"), 250 + (i % 2) * 1100, 300 + i * 420,
                                i * 50.0);
        expected.insert(data);
    }
    // 32 bits a pixel: converted to 24 before the scan.
    const int32_t id = EngineImageOf(page, 200, gdiplus::PixelFormat32bppARGB);
    BarcodeDMReader reader;
    ASSERT_EQ(scanWhole(reader, id), OK);
    std::set<std::string> read;
    for (int32_t n = 1; n <= reader.GetBarcodeCount(); ++n) {
        read.insert(reader.GetBarcodeValue(n));
        // Square symbols have as many rows as columns, and no square DataMatrix is smaller than 10
        // by 10.
        EXPECT_GE(reader.GetBarcodeRows(n), 10);
        EXPECT_EQ(reader.GetBarcodeRows(n), reader.GetBarcodeColumns(n));
    }
    EXPECT_EQ(read, expected);
    // Index 0 and count + 1 give 0 rows and columns.
    EXPECT_EQ(reader.GetBarcodeRows(0), 0);
    EXPECT_EQ(reader.GetBarcodeColumns(reader.GetBarcodeCount() + 1), 0);
}

TEST_F(BarcodeReadersTest, ARegionIsScannedAloneAndAnswersInItsOwnPixels) {
    GreyImage page = barcode::testing::WhitePage(1200, 900);
    barcode::testing::Stamp(page, symbol("CODE128", "LEFT", 2), 300, 300, 0);
    const GreyImage right = symbol("CODE128", "RIGHT", 2);
    barcode::testing::Stamp(page, right, 900, 600, 0);
    const int32_t id = EngineImageOf(page, 300);
    Barcode1DReader reader;
    ASSERT_EQ(scanWhole(reader, id), OK);
    ASSERT_EQ(reader.GetBarcodeCount(), 2);
    // Finds which of the two whole-page results is RIGHT, whatever order the reader returned them
    // in.
    const int32_t n = reader.GetBarcodeValue(1) == "RIGHT" ? 1 : 2;
    const int32_t x1 = reader.GetBarcodeX1(n), y1 = reader.GetBarcodeY1(n);

    // The region spans x 620..1170 and y 400..850. It holds RIGHT, stamped at (900, 600), and
    // leaves out LEFT at (300, 300).
    int32_t top = 400, width = 550, height = 450;
    ASSERT_EQ(reader.ReadBarcodes(id, 620, top, width, height, kBarcodeBestSpeed, false), OK);
    ASSERT_EQ(reader.GetBarcodeCount(), 1);
    EXPECT_EQ(reader.GetBarcodeValue(1), "RIGHT");
    // Region coordinates: the whole-page X1 less the region's left of 620.
    EXPECT_NEAR(reader.GetBarcodeX1(1), x1 - 620, 2);
    // The line it was read along may be another one across the bars.
    EXPECT_LE(std::abs(reader.GetBarcodeY1(1) - 200), right.height / 2 + 2);
    EXPECT_LE(std::abs(y1 - 600), right.height / 2 + 2);

    // The same region enlarged: corners come back in the region's pixels,
    // divided by the scale once.
    ASSERT_EQ(reader.ReadBarcodes(id, 620, top, width, height, kBarcodeBestSpeed, true), OK);
    // The enlarging flag doubles the region before it is decoded.
    EXPECT_EQ(reader.scale(), 2.0);
    ASSERT_EQ(reader.GetBarcodeCount(), 1);
    EXPECT_NEAR(reader.GetBarcodeX1(1), x1 - 620, 3);
    // X3 must stay within the region's width, not twice it, to show the scale was divided out.
    EXPECT_LT(reader.GetBarcodeX3(1), width);
}

TEST_F(BarcodeReadersTest, EveryPixelFormatIsRead) {
    GreyImage page = barcode::testing::WhitePage(900, 700);
    barcode::testing::Stamp(page, symbol("CODE128", "Formats", 2), 450, 200, 0);
    barcode::testing::Stamp(page, symbol("DATAMATRIX", "Formats", 3, "--square"), 450, 520, 0);
    const int32_t page24 = EngineImageOf(page, 300);
    // The count of live global memory blocks before the loop, compared after it to show the scans
    // leave none behind.
    const size_t blocks = win::LiveGlobalBlockCount();
    // 1 and 24 bits go to the reader as they are, others converted to 24.
    for (int32_t format : {gdiplus::PixelFormat1bppIndexed, gdiplus::PixelFormat8bppIndexed,
                           gdiplus::PixelFormat24bppRGB, gdiplus::PixelFormat32bppARGB,
                           gdiplus::PixelFormat48bppRGB}) {
        int32_t id = 0;
        // Each format is a converted copy of the 24-bit page, released at the end of its round.
        ASSERT_EQ(ConvertPixelFormat(page24, format, true, id), OK) << format;
        Barcode1DReader linear;
        BarcodeDMReader matrix;
        ASSERT_EQ(scanWhole(linear, id), OK) << format;
        ASSERT_EQ(scanWhole(matrix, id), OK) << format;
        ASSERT_EQ(linear.GetBarcodeCount(), 1) << format;
        ASSERT_EQ(matrix.GetBarcodeCount(), 1) << format;
        EXPECT_EQ(linear.GetBarcodeValue(1), "Formats");
        EXPECT_EQ(matrix.GetBarcodeValue(1), "Formats");
        ReleaseImage(id);
    }
    // The scratch images and DIB blocks of the scans are gone.
    EXPECT_EQ(testing_support::RegisteredImageCount(), 1);
    EXPECT_EQ(win::LiveGlobalBlockCount(), blocks);
}

TEST_F(BarcodeReadersTest, TheSkewIsTheClockwiseLeanOfTheCode) {
    const GreyImage code = symbol("CODE93", "SKEW", 3);
    // 185 and 352 check angles past 180 and just short of a full turn.
    for (double clockwise : {0.0, 7.0, 90.0, 185.0, 352.0}) {
        GreyImage page = barcode::testing::WhitePage(1000, 1000);
        barcode::testing::Stamp(page, code, 500, 500, clockwise);
        Barcode1DReader reader;
        ASSERT_EQ(scanWhole(reader, EngineImageOf(page, 300)), OK);
        ASSERT_EQ(reader.GetBarcodeCount(), 1) << clockwise;
        const double skew = reader.GetBarcodeSkewAngle(1);
        EXPECT_GE(skew, 0.0);
        EXPECT_LT(skew, 360.0);
        // The difference is measured around the circle. For example, at 0 degrees a reading of
        // 359.4 gives min(359.4, 0.6) = 0.6, which is within 1.5.
        EXPECT_LT(std::min(std::fabs(skew - clockwise), 360 - std::fabs(skew - clockwise)), 1.5) << clockwise;
        // A CODE93 symbol from the generator carries check characters, and the reader reports
        // them.
        EXPECT_TRUE(reader.HasCheckSum(1));
    }
}

TEST_F(BarcodeReadersTest, APageWithoutCodesGivesNoneAndImageZeroGivesTwo) {
    const int32_t id = EngineImageOf(barcode::testing::WhitePage(1000, 800), 300);
    Barcode1DReader linear;
    BarcodeDMReader matrix;
    EXPECT_EQ(scanWhole(linear, id), OK);
    EXPECT_EQ(linear.GetBarcodeCount(), 0);
    EXPECT_EQ(scanWhole(matrix, id), OK);
    EXPECT_EQ(matrix.GetBarcodeCount(), 0);
    // Image id 0 is rejected as InvalidParameter without any plug-in message.
    EXPECT_EQ(scanWhole(linear, 0), InvalidParameter);
    EXPECT_EQ(scanWhole(matrix, 0), InvalidParameter);
    // A region outside the image: the copy's status.
    int32_t top = 700, width = 500, height = 500;
    EXPECT_EQ(linear.ReadBarcodes(id, 800, top, width, height, kBarcodeBestSpeed, false), InvalidParameter);
    // None of these outcomes raises a message box.
    EXPECT_TRUE(shown.empty());
}

TEST_F(BarcodeReadersTest, ACarefulScanThatFindsNothingLooksAgainEnlargedWhenTheAreaIsSmall) {
    struct Case {
        const char* what;
        int32_t imageWidth, imageHeight;
        float dpi;
        int32_t left, top, width, height;
        double scale;
    };
    // Zeros mean the whole image. The expected scale follows each case's area and resolution: the
    // small whole image is enlarged 2 times at 200 dpi and 3 times at 50 dpi.
    const Case cases[] = {
        {"small whole image at 200 dpi", 600, 500, 200, 0, 0, 0, 0, 2.0},
        {"small whole image at 50 dpi", 600, 500, 50, 0, 0, 0, 0, 3.0},
        {"large whole image", 700, 600, 200, 0, 0, 0, 0, 1.0},
        {"small region of a low-resolution image", 1000, 1000, 100, 600, 0, 200, 200, 2.0},
        // At the top edge the region's own area counts, not its top.
        {"large region at the top", 1000, 1000, 100, 0, 0, 900, 900, 1.0},
        {"small region of a high-resolution image", 1000, 1000, 300, 600, 0, 200, 200, 1.0},
    };
    for (const Case& c : cases) {
        const int32_t id = EngineImageOf(barcode::testing::WhitePage(c.imageWidth, c.imageHeight), c.dpi);
        Barcode1DReader reader;
        int32_t top = c.top, width = c.width, height = c.height;
        // A blank page means the careful scan always finds nothing, so only the area and
        // resolution decide whether it looks again.
        ASSERT_EQ(reader.ReadBarcodes(id, c.left, top, width, height, kBarcodeBestQuality, false), OK) << c.what;
        EXPECT_EQ(reader.scale(), c.scale) << c.what;
        // A zero region is filled in with the image's size by the enlarged scan.
        if (c.width == 0 && c.scale != 1.0) {
            EXPECT_EQ(width, c.imageWidth) << c.what;
        }
        // Speed mode never looks again.
        ASSERT_EQ(reader.ReadBarcodes(id, c.left, top = c.top, width = c.width, height = c.height, kBarcodeBestSpeed,
                                      false),
                  OK);
        EXPECT_EQ(reader.scale(), 1.0) << c.what;
        ReleaseImage(id);
    }
}

TEST_F(BarcodeReadersTest, TheControlScansItsRegion) {
    GreyImage page = barcode::testing::WhitePage(1200, 900);
    barcode::testing::Stamp(page, symbol("CODE39", "ONE", 2), 300, 250, 0);
    barcode::testing::Stamp(page, symbol("DATAMATRIX", "TWO", 3), 900, 650, 20);
    TwainControl control;
    // With no current image the control's scan answers InvalidParameter.
    EXPECT_EQ(Barcode1DReaderDoScan(control, kBarcodeBestQuality), InvalidParameter);
    control.setCurrentImage(EngineImageOf(page, 300));
    // Clears the status left by the failed scan, so the GetStat check at the end reflects only the
    // scans that follow.
    control.setLastStatus(OK);
    EXPECT_EQ(Barcode1DReaderDoScan(control, kBarcodeBestQuality), OK);
    EXPECT_EQ(control.linearReader().GetBarcodeCount(), 1);
    EXPECT_EQ(control.linearReader().GetBarcodeValue(1), "ONE");
    EXPECT_EQ(BarcodeDataMatrixReaderDoScan(control, kBarcodeBestSpeed), OK);
    EXPECT_EQ(control.dataMatrixReader().GetBarcodeCount(), 1);
    // The region is x 600..1200, y 400..900. It holds TWO at (900, 650) and leaves out ONE at
    // (300, 250).
    control.SetROI(600, 400, 600, 500);
    EXPECT_EQ(Barcode1DReaderDoScan(control, kBarcodeBestQuality), OK);
    EXPECT_EQ(control.linearReader().GetBarcodeCount(), 0);
    EXPECT_EQ(BarcodeDataMatrixReaderDoScan(control, kBarcodeBestSpeed), OK);
    ASSERT_EQ(control.dataMatrixReader().GetBarcodeCount(), 1);
    EXPECT_EQ(control.dataMatrixReader().GetBarcodeValue(1), "TWO");
    // TWO's centre is 300 pixels into the region. The loose bound allows for its 20-degree turn
    // and the distance from corner to centre.
    EXPECT_LT(std::abs(control.dataMatrixReader().GetBarcodeX1(1) - 300), 80);
    EXPECT_EQ(control.GetStat(), OK);
}

// The control as a late-bound host reaches it: its members by dispatch ID only.
struct DispatchHost {
    using DISPID = com::DISPID;
    using VARIANT = com::VARIANT;
    // The control is created asking for its IDispatch interface. Every later call in this host
    // goes through Invoke, as a late-bound client would make it.
    DispatchHost() {
        EXPECT_EQ(TwainObject::Create(com::IID_IDispatch, reinterpret_cast<void**>(&twain)), com::S_OK);
    }
    ~DispatchHost() {
        if (twain) twain->Release();
    }
    // The last reference let go: 0 when nothing else holds the control.
    uint32_t release() { return std::exchange(twain, nullptr)->Release(); }
    // Arguments are given last-first, as DISPPARAMS expects them. No named arguments are passed,
    // and the result starts empty through VariantInit.
    VARIANT call(DISPID id, std::vector<VARIANT> reversed) {
        com::DISPPARAMS params{reversed.data(), nullptr, uint32_t(reversed.size()), 0};
        VARIANT result;
        com::VariantInit(&result);
        EXPECT_EQ(twain->Invoke(id, com::IID_IUnknown, 0, com::DISPATCH_METHOD, &params, &result, nullptr, nullptr),
                  com::S_OK)
            << std::hex << id;
        return result;
    }
    // Asks for string member n and returns it as UTF-8, or "" when no BSTR comes back. Clearing
    // the variant frees the returned string.
    std::string text(DISPID id, int32_t n) {
        VARIANT v = call(id, {com::MakeI4(n)});
        EXPECT_EQ(v.vt, com::VT_BSTR);
        std::string s = v.vt == com::VT_BSTR && v.bstrVal ? win::Utf16ToUtf8(v.bstrVal) : "";
        com::VariantClear(&v);
        return s;
    }
    // Sets the current image straight on the control, with no dispatch call.
    void show(int32_t image) { static_cast<TwainObject*>(twain)->control().setCurrentImage(image); }
    com::IDispatch* twain = nullptr;
};

// Linear reader: DoScan 0x60030143, count 0x60030144, type 0x60030145, value 0x60030146;
// DataMatrix reader: DoScan 0x60030155, count 0x60030156, value 0x60030157.
constexpr com::DISPID kLinearDoScan = 0x60030143, kLinearCount = 0x60030144, kLinearType = 0x60030145,
                 kLinearValue = 0x60030146, kMatrixDoScan = 0x60030155, kMatrixCount = 0x60030156;

// A scan whose decoder ran out of memory (a reader that lost every region
// it found for want of memory) is no scan: the reader keeps no codes, frees
// the picture it handed over and raises the lack of memory, which its
// member answers as OutOfMemory, with GetStat saying so too.
TEST_F(BarcodeReadersTest, ADataMatrixScanThatRanOutOfMemoryAnswersOutOfMemory) {
    GreyImage page = barcode::testing::WhitePage(600, 400);
    // The first scan uses the working plug-in, so the reader holds one code before the failing one
    // is chosen.
    barcode::testing::Stamp(page, symbol("DATAMATRIX", "Short 1", 3, "--square"), 300, 200, 0);
    const int32_t id = EngineImageOf(page, 300);
    BarcodeDMReader matrix;
    EXPECT_EQ(scanWhole(matrix, id), OK);
    EXPECT_EQ(matrix.GetBarcodeCount(), 1);

    SetBarcodePluginFile(BarcodePluginKind::DataMatrix, MVBARCODEDM_SHORT_PATH);
    const size_t blocks = win::LiveGlobalBlockCount();
    // Called directly, the reader lets bad_alloc escape instead of returning a status.
    EXPECT_THROW(scanWhole(matrix, id), std::bad_alloc);
    // The failed scan leaves the reader with no codes, not the previous scan's one.
    EXPECT_EQ(matrix.GetBarcodeCount(), 0);
    EXPECT_EQ(win::LiveGlobalBlockCount(), blocks);

    DispatchHost host;
    ASSERT_NE(host.twain, nullptr);
    host.show(id);
    // Through dispatch the same failure becomes the OutOfMemory status.
    EXPECT_EQ(host.call(kMatrixDoScan, {com::MakeI4(kBarcodeBestSpeed)}).lVal, OutOfMemory);
    EXPECT_EQ(host.call(kMatrixCount, {}).lVal, 0);
    EXPECT_EQ(static_cast<TwainObject*>(host.twain)->control().GetStat(), OutOfMemory);
    EXPECT_EQ(win::LiveGlobalBlockCount(), blocks);
    // The control is left without a current image before the host releases it.
    host.show(0);
}

// The members as a late-bound host reaches them: by dispatch ID only.
TEST_F(BarcodeReadersTest, TheMembersAnswerByDispatchId) {
    using namespace com;
    GreyImage page = barcode::testing::WhitePage(1000, 800);
    const GreyImage ean = symbol("EANX", "400638133393", 2), matrix = symbol("DATAMATRIX", "Matrix 7", 3, "--square");
    barcode::testing::Stamp(page, ean, 300, 200, 0);
    barcode::testing::Stamp(page, matrix, 700, 550, 0);
    DispatchHost host;
    ASSERT_NE(host.twain, nullptr);
    auto call = [&](DISPID id, std::vector<VARIANT> reversed) { return host.call(id, std::move(reversed)); };
    auto text = [&](DISPID id, int32_t n) { return host.text(id, n); };
    host.show(EngineImageOf(page, 300));

    // Linear: DoScan 0x60030143, count, type, value, skew, check digit, X1 0x60030149, clear 0x60030151.
    EXPECT_EQ(call(0x60030143, {MakeI4(kBarcodeBestQuality)}).lVal, 0);
    EXPECT_EQ(call(0x60030144, {}).lVal, 1);
    // The type code the reader reports for a plain EAN symbol, the same value expected in the
    // 2-of-5 page test.
    EXPECT_EQ(call(0x60030145, {MakeI4(1)}).lVal, -32768);
    // Twelve digits go into the generator; the reading has thirteen, ending in the check digit 1.
    EXPECT_EQ(text(0x60030146, 1), "4006381333931");
    EXPECT_EQ(text(0x60030146, 2), "");
    VARIANT skew = call(0x60030147, {MakeI4(1)});
    EXPECT_EQ(skew.vt, VT_R8);
    EXPECT_EQ(skew.dblVal, 0.0);
    EXPECT_EQ(call(0x60030148, {MakeI4(1)}).boolVal, VARIANT_TRUE);
    const int32_t x1 = call(0x60030149, {MakeI4(1)}).lVal, x2 = call(0x6003014b, {MakeI4(1)}).lVal;
    // Between the guard bars, inside the generator's quiet zones.
    EXPECT_GE(x1, 300 - ean.width / 2);
    EXPECT_LE(x2, 300 + ean.width / 2);
    // The span between X1 and X2 must cover more than seven tenths of the symbol's width.
    EXPECT_GT(x2 - x1, ean.width * 7 / 10);
    // The clear member; the count that follows must be zero.
    call(0x60030151, {});
    EXPECT_EQ(call(0x60030144, {}).lVal, 0);

    // DataMatrix: DoScan 0x60030155, count, value, X1 0x60030158 .. Y4 0x6003015f, rows, columns, clear.
    EXPECT_EQ(call(0x60030155, {MakeI4(kBarcodeBestSpeed)}).lVal, 0);
    EXPECT_EQ(call(0x60030156, {}).lVal, 1);
    EXPECT_EQ(text(0x60030157, 1), "Matrix 7");
    // The matrix was stamped unturned at (700, 550), so its corners lie half its size away from
    // there, within 4 pixels.
    EXPECT_NEAR(call(0x60030158, {MakeI4(1)}).lVal, 700 - matrix.width / 2, 4);   // top-left x
    EXPECT_NEAR(call(0x6003015f, {MakeI4(1)}).lVal, 550 + matrix.height / 2, 4);  // bottom-left y
    EXPECT_EQ(call(0x60030160, {MakeI4(1)}).lVal, call(0x60030161, {MakeI4(1)}).lVal);
    EXPECT_GE(call(0x60030160, {MakeI4(1)}).lVal, 10);
    // Row index 0 is out of range and gives 0.
    EXPECT_EQ(call(0x60030160, {MakeI4(0)}).lVal, 0);
    call(0x60030162, {});
    EXPECT_EQ(call(0x60030156, {}).lVal, 0);
    // 0 shows no other reference to the control was left behind by the calls.
    EXPECT_EQ(host.release(), 0u);
}

// A page of typed text holds no code: strokes and gaps of glyphs once read
// as a 2-of-5 code of one digit, and the DataMatrix search followed the
// edges of the glyphs for a minute. An A4 page at 300 dpi, grey as scanned.
TEST_F(BarcodeReadersTest, APageOfTypedTextGivesNoCodeAndItsScansEnd) {
    const int32_t width = 2480, height = 3508;
    std::vector<std::string> heading = {"Petty cash voucher 2026/12 for office supplies: 48.90 paid",
                                        "Received from Mrs. Hallworth, 3 Quarry Lane, Bexford 1187",
                                        "Taxi fares 12 and 14 March, receipts 8813 to 8820 attached",
                                        "Approved by the treasurer; balance carried 1,204.65 forward"};
    std::vector<std::string> body;
    for (int i = 0; i < 40; ++i)
        body.push_back("Receipt " + std::to_string(8813 + i) + ": taxi fare, stamps, paper and ink, paid 12." +
                       std::to_string(10 + i));
    // Two renderings of the same page size: a heading in large type and a body in small type, each
    // placed by its own offsets.
    const auto top = mvocr::testing::DrawTextPage(width, height, 300, heading, 24, 0.5, 0.5, "DejaVu Serif");
    const auto rest = mvocr::testing::DrawTextPage(width, height, 300, body, 12, 0.8, 2.6, "Liberation Serif");
    GreyImage page{width, height, std::vector<uint8_t>(size_t(width) * height)};
    for (size_t i = 0; i < page.pixels.size(); ++i)
        page.pixels[i] = uint8_t(40 + std::min(top.Bgr[3 * i + 1], rest.Bgr[3 * i + 1]) * 180 / 255);
    DispatchHost host;
    ASSERT_NE(host.twain, nullptr);
    host.show(EngineImageOf(page, 300));
    for (int32_t mode : {kBarcodeBestSpeed, kBarcodeBestQuality}) {
        EXPECT_EQ(host.call(kLinearDoScan, {com::MakeI4(mode)}).lVal, 0);
        const int32_t count = host.call(kLinearCount, {}).lVal;
        EXPECT_EQ(count, 0) << "mode " << mode;
        // Any code read anyway is reported with its type and text, so a failure shows what was
        // misread.
        for (int32_t n = 1; n <= count; ++n)
            ADD_FAILURE() << "reads type " << host.call(kLinearType, {com::MakeI4(n)}).lVal << " '"
                          << host.text(kLinearValue, n) << "'";
    }
    // The DataMatrix reader has one search for both modes.
    EXPECT_EQ(host.call(kMatrixDoScan, {com::MakeI4(kBarcodeBestQuality)}).lVal, 0);
    EXPECT_EQ(host.call(kMatrixCount, {}).lVal, 0);
}

// Every row of a tall page is read: a code at the foot of an A4 page
// standing upright (here at 150 dpi), of a type the decoder library reads
// and of a 2-of-5 type read by rows of our own.
TEST_F(BarcodeReadersTest, ACodeAtTheFootOfATallPageReads) {
    // An A4 page at 150 dpi is 1240 by 1754 pixels.
    GreyImage page = barcode::testing::WhitePage(1240, 1754);
    const GreyImage code128 = symbol("CODE128", "Foot 128", 1), industrial = symbol("C25IND", "4471", 1);
    // Each symbol's bottom edge sits 8 pixels above the foot of the page.
    barcode::testing::Stamp(page, code128, 350, 1754 - code128.height / 2.0 - 8, 0);
    barcode::testing::Stamp(page, industrial, 900, 1754 - industrial.height / 2.0 - 8, 0);
    DispatchHost host;
    ASSERT_NE(host.twain, nullptr);
    host.show(EngineImageOf(page, 150));
    for (int32_t mode : {kBarcodeBestSpeed, kBarcodeBestQuality}) {
        EXPECT_EQ(host.call(kLinearDoScan, {com::MakeI4(mode)}).lVal, 0);
        std::set<std::pair<std::string, int32_t>> read;
        for (int32_t n = 1; n <= host.call(kLinearCount, {}).lVal; ++n)
            read.insert({host.text(kLinearValue, n), host.call(kLinearType, {com::MakeI4(n)}).lVal});
        // Each symbol must be read once, with its type, in both modes.
        const std::set<std::pair<std::string, int32_t>> expected{{"Foot 128", 4096}, {"4471", 1}};
        EXPECT_EQ(read, expected) << "mode " << mode;
    }
}

}  // namespace
}  // namespace scanvelt
