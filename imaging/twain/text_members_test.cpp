// The text, font, clipboard and display members against what the engine
// draws itself with the same objects.
#include "imaging/twain/text_members.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/engine/fonts_and_text.h"
#include "imaging/engine/graphics_on_image.h"
#include "imaging/engine/graphics_wrappers.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/twain/testing/ink.h"
#include "imaging/twain/testing/memory_clipboard.h"
#include "imaging/twain/twain_control.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics/object_handles.h"
#include "platform/gdiplus/graphics/testing/fontconfig_leak_suppression.h"
#include "platform/gdiplus/pixel_format.h"
#include "platform/win/clipboard.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/files/testing/allocation_watch.h"
#include "platform/files/testing/scratch_folder.h"

namespace scanvelt {
namespace {

using testing_support::Ink;
using testing_support::InkOf;
using testing_support::PixelsOf;
using testing_support::RegisterBitmap;
using testing_support::RegisteredImageCount;

// Opaque white in ARGB; in the texture test any pixel that differs from it counts as ink.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Registers a 32-bit ARGB page and paints every pixel white, so any later non-white pixel is ink;
// the dpi is set on the bitmap because point-sized fonts turn into pixels by it, e.g. 20 pt at 96
// dpi are about 26.7 pixels.
int32_t WhitePage(int32_t width, int32_t height, float dpi = 96) {
    const int32_t id = RegisterBitmap(width, height, gdiplus::PixelFormat32bppARGB);
    gdiplus::Bitmap* bitmap = NativeBitmapOf(id);
    bitmap->SetResolution(dpi, dpi);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) bitmap->SetPixel(x, y, kWhite);
    return id;
}

// How many objects the drawing layer holds now, of every kind the text members make.
size_t LiveDrawingObjects() {
    // Sums the sizes of six handle tables; comparing the sum before and after a run of failing
    // calls shows whether any object made on the way was left undeleted.
    return gdiplus::GraphicsHandles().size() + gdiplus::FontFamilyHandles().size() + gdiplus::FontHandles().size() +
           gdiplus::StringFormatHandles().size() + gdiplus::PenHandles().size() + gdiplus::BrushHandles().size();
}

// Each test gets a fresh control, whose constructor starts the imaging engine and whose destructor
// stops it.
class TextMembersTest : public ::testing::Test {
protected:
    TwainControl control;
};

// The engine's own drawing of a plain text, the way the member draws it.
void EngineDrawText(int32_t id, const std::u16string& text, float x, float y, float size, int32_t unit,
                    uint32_t argb) {
    // Value-initialised handles, filled by the Create calls below and deleted at the end in the
    // reverse order of their creation.
    gdiplus::GpFontFamily family{};
    gdiplus::GpGraphics graphics{};
    gdiplus::GpBrush brush{};
    gdiplus::GpFont font{};
    gdiplus::GpStringFormat format{};
    // ASSERT_EQ in this void helper returns from it at the first failure and marks the calling
    // test as failed.
    ASSERT_EQ(CreateGpFontFamily(u"Arial", 0, family), OK);
    ASSERT_EQ(GetImageGraphics(id, graphics, 0), OK);
    ASSERT_EQ(SetGpTextRenderingHint(graphics, 2), OK);
    ASSERT_EQ(CreateGpSolidBrush(argb, brush), OK);
    ASSERT_EQ(CreateGpFont(family, size, 0, unit, font), OK);
    ASSERT_EQ(CreateGpStringFormat(2048, 0, format), OK);
    // A layout rectangle of zero width and height leaves the string unbounded from (x, y); a
    // length of -1 draws up to the terminating null.
    ASSERT_EQ(DrawGpString(graphics, text, -1, font, gdiplus::RectF{x, y, 0, 0}, format, brush), OK);
    DeleteGpStringFormat(format);
    DeleteGpFont(font);
    DeleteGpBrush(brush);
    DeleteGpGraphics(graphics);
    DeleteGpFontFamily(family);
}

TEST_F(TextMembersTest, PlainAndRotatedTextAtAngleZeroDrawExactlyAsTheEngineDoes) {
    struct Case {
        int32_t color;
        uint32_t argb;
        int32_t unit;
    };
    // Each case pairs the colour the member takes with the ARGB the engine is given: 255 as
    // Windows RGB becomes opaque 0xFFFF0000, -16777216 is 0xFF000000, and an ARGB value with alpha
    // 0x80 passes through; the unit alternates between 3 and 2.
    const Case cases[] = {{255, 0xFFFF0000, 3}, {-16777216, 0xFF000000, 2}, {static_cast<int32_t>(0x80FF0000), 0x80FF0000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        // The control's font unit must match the unit handed to the reference drawing, or the two
        // texts would differ in size.
        control.setFontUnit(c.unit);
        // Three separate white pages, so the reference, the plain member and the angled member
        // each draw on untouched pixels.
        const int32_t expected = WhitePage(160, 60), plain = WhitePage(160, 60), rotated = WhitePage(160, 60);
        EngineDrawText(expected, u"Bill 42", 10, 12, 20, c.unit, c.argb);
        control.setCurrentImage(plain);
        EXPECT_EQ(DrawText(control, "Bill 42", 10, 12, 20, 0, c.color), OK);
        control.setCurrentImage(rotated);
        TextDrawing d;
        d.Text = "Bill 42", d.Left = 10, d.Top = 12, d.FontSize = 20, d.TextColor = c.color, d.Angle = 0.0f;
        // At Angle 0 the rotated path must give the very same pixels as the plain one.
        EXPECT_EQ(DrawTextWith(control, d), OK);
        EXPECT_EQ(PixelsOf(plain), PixelsOf(expected));
        EXPECT_EQ(PixelsOf(rotated), PixelsOf(expected));
        // Guards against all three pages staying white, which would make both equality checks pass
        // without any text drawn.
        EXPECT_TRUE(InkOf(plain).any());
    }
}

TEST_F(TextMembersTest, ColoursReadAsWindowsRgbAreOpaqueAndArgbKeepsItsAlpha) {
    // The pixel for 0x80FF0000 follows from blending half-opaque red over white: green and blue
    // become 255 × (1 − 128/255) = 127 = 0x7F, while red stays 0xFF.
    const struct {
        int32_t color;
        uint32_t pixel;  // a fully covered pixel on white
    } cases[] = {{255, 0xFFFF0000}, {0x00FF00, 0xFF00FF00}, {static_cast<int32_t>(0x80FF0000), 0xFFFF7F7F}};
    for (const auto& c : cases) {
        const int32_t id = WhitePage(40, 40);
        control.setCurrentImage(id);
        // A full block at size 30 covers the sample point (12, 20), so that pixel shows the fill
        // colour and not an antialiased edge.
        EXPECT_EQ(DrawText(control, "\u2588", 0, 0, 30, 0, c.color, "DejaVu Sans"), OK);
        uint32_t centre = 0;
        NativeBitmapOf(id)->GetPixel(12, 20, centre);
        // Each channel is compared within 1 to allow for rounding in the blend; alpha is not
        // checked.
        EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), static_cast<int>((c.pixel >> 16) & 0xFF), 1) << c.color;
        EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), static_cast<int>((c.pixel >> 8) & 0xFF), 1) << c.color;
        EXPECT_NEAR(static_cast<int>(centre & 0xFF), static_cast<int>(c.pixel & 0xFF), 1) << c.color;
    }
}

TEST_F(TextMembersTest, TheFontUnitDecidesWhatTheSizeCounts) {
    control.setCurrentImage(WhitePage(300, 100, 96));
    control.setFontUnit(2);  // pixels
    const float pixels = GetTextHeight(control, "Hg", "Arial", 20);
    control.setFontUnit(3);  // points: 20 pt at 96 dpi are 26.7 pixels
    const float points = GetTextHeight(control, "Hg", "Arial", 20);
    EXPECT_EQ(control.GetStat(), OK);
    EXPECT_GT(pixels, 0.0f);
    // Heights in points over heights in pixels should be 96/72 ≈ 1.333, the page's dpi over 72
    // points per inch; 0.02 allows for rounding in the measured heights.
    EXPECT_NEAR(points / pixels, 96.0 / 72.0, 0.02);
    // A longer string must measure wider than its own prefix.
    EXPECT_GT(GetTextWidth(control, "Hello world", "Arial", 20), GetTextWidth(control, "Hello", "Arial", 20));
}

TEST_F(TextMembersTest, ABoxAlignsItsTextAndDrawsItsOutline) {
    control.setFontUnit(2);
    // Alignment 0 keeps the ink away from the right and bottom of the box at 10,10 sized 180 x 80;
    // alignment 2 pushes it past x 150 and y 70.
    const struct {
        int32_t alignment;
        bool nearRight, nearBottom;
    } cases[] = {{0, false, false}, {2, true, true}};
    for (const auto& c : cases) {
        const int32_t id = WhitePage(200, 100);
        control.setCurrentImage(id);
        EXPECT_EQ(DrawTextBox(control, "ab", 10, 10, 180, 80, 16, c.alignment), OK);
        const Ink ink = InkOf(id);
        ASSERT_TRUE(ink.any());
        EXPECT_EQ(ink.right > 150, c.nearRight) << c.alignment;
        EXPECT_EQ(ink.bottom > 70, c.nearBottom) << c.alignment;
    }
    const int32_t boxed = WhitePage(200, 100);
    control.setCurrentImage(boxed);
    // Empty text with the last argument true leaves only the outline, so the ink is the box
    // itself: left 10, top 10, right 10 + 180 = 190 and bottom 10 + 80 = 90, the last two within 1
    // pixel.
    EXPECT_EQ(DrawTextBox(control, "", 10, 10, 180, 80, 16, 1, 0, -16777216, "Arial", true), OK);
    const Ink outline = InkOf(boxed);
    EXPECT_EQ(outline.left, 10);
    EXPECT_EQ(outline.top, 10);
    EXPECT_NEAR(outline.right, 190, 1);
    EXPECT_NEAR(outline.bottom, 90, 1);
}

TEST_F(TextMembersTest, AGradientFromAWindowsRgbColourStartsTransparent) {
    control.setFontUnit(2);
    const int32_t id = WhitePage(300, 60);
    control.setCurrentImage(id);
    TextDrawing d;
    // Six full blocks give one wide solid run along which the gradient can be sampled.
    d.Text = "\u2588\u2588\u2588\u2588\u2588\u2588", d.Left = 0, d.Top = 0, d.FontSize = 40, d.FontName = "DejaVu Sans";
    d.Gradient = std::make_pair(0x000000FF, static_cast<int32_t>(0xFF0000FF));  // RGB red (alpha 0) to ARGB blue
    EXPECT_EQ(DrawTextWith(control, d), OK);
    const Ink ink = InkOf(id);
    ASSERT_TRUE(ink.any());
    uint32_t start = 0, end = 0;
    // Samples 2 pixels inside each end of the ink on row 25, inside the 40-pixel blocks; the start
    // must stay near white because the RGB colour carries alpha 0.
    NativeBitmapOf(id)->GetPixel(ink.left + 2, 25, start);
    NativeBitmapOf(id)->GetPixel(ink.right - 2, 25, end);
    EXPECT_GT(start & 0xFF, 0xE0u);               // nearly the white page
    EXPECT_LT((end >> 16) & 0xFF, 0x30u);         // nearly blue
}

TEST_F(TextMembersTest, TexturesComeFromAFileOrAnotherImageWhichStaysTheCallers) {
    files::testing::ScratchFolder folder;
    control.setFontUnit(2);
    // A 4 x 4 24-bit image, used directly and, once saved as PNG, as a file.
    const int32_t texture = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);  // black
    const std::string file = (folder.path() / "texture.png").string();
    ASSERT_EQ(SaveImageAsPng(texture, file), OK);

    const int32_t fromImage = WhitePage(120, 50), fromFile = WhitePage(120, 50);
    TextDrawing d;
    d.Text = "Tx", d.Left = 5, d.Top = 5, d.FontSize = 30;
    control.setCurrentImage(fromImage);
    d.TextureImage = texture;
    // Counted after the pages exist, so any later change can only come from the texture handling.
    const int32_t images = RegisteredImageCount();
    EXPECT_EQ(DrawTextWith(control, d), OK);
    // Clears the image texture so that only the file texture applies to the second drawing.
    d.TextureImage.reset();
    d.TextureFile = file;
    control.setCurrentImage(fromFile);
    EXPECT_EQ(DrawTextWith(control, d), OK);
    EXPECT_EQ(RegisteredImageCount(), images);  // the loaded texture is released
    // The caller's texture image stays registered after serving as a brush.
    EXPECT_NE(FindImageEntry(texture), nullptr);
    EXPECT_TRUE(InkOf(fromFile).any());
    // The same texture taken from an image or from its PNG file must give identical text pixels.
    EXPECT_EQ(PixelsOf(fromFile), PixelsOf(fromImage));

    // A texture that cannot be loaded: its status, nothing drawn.
    const int32_t untouched = WhitePage(120, 50);
    control.setCurrentImage(untouched);
    d.TextureFile = (folder.path() / "missing.png").string();
    // The load failure is both returned and stored as the control's status.
    EXPECT_EQ(DrawTextWith(control, d), FileNotFound);
    EXPECT_EQ(control.GetStat(), FileNotFound);
    // An empty path is a missing file too: a drawing member never opens a file dialog.
    d.TextureFile = "";
    EXPECT_EQ(DrawTextWith(control, d), FileNotFound);
    EXPECT_FALSE(InkOf(untouched).any());
    EXPECT_EQ(RegisteredImageCount(), images + 1);  // only the page made here
}

// A texture far larger than the text paints it from where the text lies on
// it, as the whole texture does, and only the part under the text is
// copied for the brush; a text reaching past the texture's first tile is
// painted from the tiles repeated.
TEST_F(TextMembersTest, ALargeTexturePaintsTheTextFromWhereItLiesWithoutACopyOfIt) {
    constexpr int32_t kWidth = 600, kHeight = 400;
    // Each pixel's colour depends on its own coordinates, so a painted pixel shows which texture
    // pixel it came from.
    const auto colourAt = [](int32_t x, int32_t y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 37 % 256) << 16 | static_cast<uint32_t>(y * 53 % 256) << 8 |
               static_cast<uint32_t>((x + y) % 256);
    };
    const int32_t texture = RegisterBitmap(kWidth, kHeight, gdiplus::PixelFormat32bppARGB);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) NativeBitmapOf(texture)->SetPixel(x, y, colourAt(x, y));
    control.setFontUnit(2);
    struct Case {
        const char* what;
        int32_t left, top;
        bool copiedWhole;
    };
    // The third case starts 40 pixels from the texture's right edge and 20 from its bottom, so a
    // 30-pixel text runs into the repeated tiles; only the first case is held to the allocation
    // limit.
    const Case cases[] = {{"inside the first tile", 200, 150, false}, {"at the world origin", 0, 0, true},
                          {"past the first tile", 560, 380, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is 100 pixels larger than the texture each way, leaving room for text beyond
        // its first tile.
        const int32_t page = WhitePage(kWidth + 100, kHeight + 100);
        control.setCurrentImage(page);
        TextDrawing d;
        d.Text = "Tx", d.Left = c.left, d.Top = c.top, d.FontSize = 30, d.TextureImage = texture;
        // The watch records allocations only around DrawTextWith; Stop returns the largest single
        // one.
        files::testing::AllocationWatch watch;
        ASSERT_EQ(DrawTextWith(control, d), OK);
        const std::size_t largest = watch.Stop();
        const std::vector<uint32_t> pixels = PixelsOf(page);
        std::size_t inked = 0;
        for (int32_t y = 0; y < kHeight + 100; ++y)
            for (int32_t x = 0; x < kWidth + 100; ++x)
                if (const uint32_t p = pixels[static_cast<std::size_t>(y) * (kWidth + 100) + x]; p != kWhite) {
                    ++inked;
                    // Every non-white pixel must be the texture pixel at the same page position
                    // wrapped by the texture's size, e.g. page pixel (610, 410) must equal texture
                    // pixel (10, 10); so the brush lies at the page origin and repeats.
                    ASSERT_EQ(p, colourAt(x % kWidth, y % kHeight)) << x << ", " << y;
                }
        // More than 100 inked pixels ensures the comparison covered real text.
        EXPECT_GT(inked, 100u);
        // Only where allocations can be watched and only for the case inside the texture: the
        // largest block must stay below 600 × 400 × 4 = 960,000 bytes, the size of a whole 32-bit
        // copy.
        if (files::testing::AllocationWatch::Watched() && !c.copiedWhole)
            EXPECT_LT(largest, std::size_t{kWidth} * kHeight * 4) << "the texture was copied whole";
        // The control lets go of the page before it is released, so it never holds the id of a
        // released image.
        control.setCurrentImage(0);
        ReleaseImage(page);
    }
    ReleaseImage(texture);
}

TEST_F(TextMembersTest, FailuresAnswerTheirStatusAndLeaveNoDrawingObjectBehind) {
    // A snapshot taken before any failure and compared at the end.
    const size_t live = LiveDrawingObjects();
    control.setCurrentImage(0);
    // With no current image, drawing answers GenericError, and measuring answers 0 while storing
    // GenericError.
    EXPECT_EQ(DrawText(control, "x", 0, 0, 10), GenericError);
    EXPECT_EQ(GetTextWidth(control, "x", "Arial", 10), 0.0f);
    EXPECT_EQ(control.GetStat(), GenericError);

    const int32_t id = WhitePage(50, 50);
    control.setCurrentImage(id);
    EXPECT_EQ(DrawText(control, "x", 0, 0, 10, 0, -16777216, "No Such Family 4711"), FontFamilyNotFound);
    EXPECT_EQ(control.GetStat(), FontFamilyNotFound);
    EXPECT_EQ(DrawTextBox(control, "x", 0, 0, 50, 50, 10, 7), InvalidParameter);  // alignment outside 0-2
    TextDrawing d;
    // 4711 is not a registered image id here, so the texture is rejected with InvalidParameter.
    d.Text = "x", d.FontSize = 10, d.TextureImage = 4711;
    EXPECT_EQ(DrawTextWith(control, d), InvalidParameter);
    d.TextureImage.reset();
    d.FontSize = -3;
    // A negative size only has to fail, whatever status it gives.
    EXPECT_NE(DrawTextWith(control, d), OK);
    // None of the failing calls may have drawn on the page.
    EXPECT_FALSE(InkOf(id).any());
    EXPECT_EQ(LiveDrawingObjects(), live);
}

TEST(TextMembersFonts, TheFontListIsTheInstalledFamiliesCountedFromOne) {
    // The list must not be empty, since the checks below read its first and last names.
    const std::vector<std::string> names = InstalledFontNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(FontGetCount(), static_cast<int16_t>(names.size()));
    // Indices run from 1 to the count: 1 gives the first name and the count the last, while 0 and
    // count + 1 give an empty string.
    EXPECT_EQ(FontGetName(1), names.front());
    EXPECT_EQ(FontGetName(FontGetCount()), names.back());
    EXPECT_EQ(FontGetName(0), "");
    EXPECT_EQ(FontGetName(FontGetCount() + 1), "");
    TwainControl control;
    // A stale Aborted is stored first, so OK afterwards shows that the member stores its own
    // status on success.
    control.setLastStatus(Aborted);
    EXPECT_TRUE(FontIsStyleAvailable(control, "Arial", 1));
    EXPECT_EQ(control.GetStat(), OK);
    EXPECT_FALSE(FontIsStyleAvailable(control, "No Such Family 4711", 0));
    EXPECT_EQ(control.GetStat(), FontFamilyNotFound);
}

// An in-memory clipboard standing in for the host's.
class ClipboardTest : public TextMembersTest {
protected:
    // Installed before each test and removed after it, and constructed fresh for each test, so
    // held starts empty every time.
    void SetUp() override { clipboard.install(); }
    void TearDown() override { testing::MemoryClipboard::remove(); }
    testing::MemoryClipboard clipboard;
};

TEST_F(ClipboardTest, TheImageOrARegionOfItGoesToTheClipboardAndNoCopyStaysBehind) {
    const int32_t id = WhitePage(40, 30);
    control.setCurrentImage(id);
    // The image and bitmap counts taken here must be unchanged at the end, showing that no copy
    // stays behind.
    const int32_t images = RegisteredImageCount();
    const size_t bitmaps = win::LiveBitmapCount();
    EXPECT_EQ(CopyToClipboard(control), OK);
    ASSERT_TRUE(clipboard.held);
    EXPECT_EQ(clipboard.held->width, 40);
    // A region 10 wide and 20 tall at (5, 5) gives a clipboard bitmap of those sizes; the height
    // is compared by magnitude, so either sign passes.
    EXPECT_EQ(CopyRegionToClipboard(control, 5, 5, 10, 20), OK);
    ASSERT_TRUE(clipboard.held);
    EXPECT_EQ(clipboard.held->width, 10);
    EXPECT_EQ(std::abs(clipboard.held->height), 20);
    EXPECT_EQ(RegisteredImageCount(), images);
    // x 35 plus width 10 reaches 45, past the image's width of 40.
    EXPECT_EQ(CopyRegionToClipboard(control, 35, 5, 10, 20), InvalidParameter);  // outside the image
    EXPECT_EQ(RegisteredImageCount(), images);
    EXPECT_EQ(win::LiveBitmapCount(), bitmaps);
    // Deleting the clipboard data empties the memory clipboard.
    DeleteClipboardData();
    EXPECT_FALSE(clipboard.held);
    control.setCurrentImage(0);
    EXPECT_EQ(CopyRegionToClipboard(control, 0, 0, 1, 1), GenericError);
    // An empty service leaves no clipboard, so copying must fail without leaving a registered
    // copy.
    win::SetClipboardService({});
    control.setCurrentImage(id);
    EXPECT_NE(CopyToClipboard(control), OK);  // no clipboard installed
    EXPECT_EQ(RegisteredImageCount(), images);
}

TEST_F(TextMembersTest, TheImageIsDrawnOnAHostsDeviceContextAndNotOnAnUnregisteredWindow) {
    // An 8 x 4 32-bit DIB section; the negative height makes it top-down, so bits[0] is the
    // top-left pixel and each row holds 8 pixels.
    win::BitmapInfoHeader header;
    header.width = 8;
    header.height = -4;
    header.bitCount = 32;
    void* bits = nullptr;
    const win::HBITMAP section = win::CreateDIBSection(win::HDC{}, header, {}, &bits);
    const win::HDC dc = win::CreateCompatibleDC(win::HDC{});
    const win::HBITMAP previous = win::SelectObject(dc, section);
    // A 2 x 1 source image: red on the left, blue on the right.
    const int32_t id = RegisterBitmap(2, 1, gdiplus::PixelFormat32bppARGB);
    NativeBitmapOf(id)->SetPixel(0, 0, 0xFFFF0000);
    NativeBitmapOf(id)->SetPixel(1, 0, 0xFF0000FF);
    control.setCurrentImage(id);
    // Stretched into 4 x 4 at (0, 0), columns 0 and 1 are red and columns 2 and 3 blue, so pixel 0
    // is red and pixel 3 blue.
    EXPECT_EQ(DisplayImageOnHDC(control, win::handleValue(dc), 0, 0, 4, 4, 5), OK);
    // The source rectangle (1, 0, 1, 1) is the blue pixel alone, drawn into 4 x 4 at x 4, so pixel
    // 4 is blue.
    EXPECT_EQ(DisplayImageRectOnHDC(control, win::handleValue(dc), 4, 0, 4, 4, 1, 0, 1, 1, 5), OK);
    const auto* pixels = static_cast<const uint32_t*>(bits);
    // Only the colour bytes are compared; the top byte of each DIB pixel is masked out.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[3] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pixels[4] & 0xFFFFFF, 0x0000FFu);
    // 12345 is not a registered window, so Win32Error is returned and stored.
    EXPECT_EQ(DisplayImageOnHwnd(control, 12345, 0, 0, 4, 4), Win32Error);
    EXPECT_EQ(control.GetStat(), Win32Error);
    control.setCurrentImage(0);
    // With no current image the call answers InvalidParameter.
    EXPECT_EQ(DisplayImageOnHDC(control, win::handleValue(dc), 0, 0, 4, 4), InvalidParameter);
    // The previous bitmap is selected back first, so the section is no longer selected into the DC
    // when both are deleted.
    win::SelectObject(dc, previous);
    win::DeleteDC(dc);
    win::DeleteObject(section);
}

}  // namespace
}  // namespace scanvelt
