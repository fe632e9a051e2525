// Deskew, border cropping and cropping of the control's current image,
// measured again by the engine's own skew finder and held against the
// engine's own area copies.
#include "imaging/twain/deskew_members.h"

#include <gtest/gtest.h>

#include "imaging/engine/auto_deskew.h"
#include "imaging/engine/graphics_on_image.h"
#include "imaging/engine/graphics_wrappers.h"
#include "imaging/engine/image_creators.h"
#include "imaging/engine/image_palette.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/twain/pixel_conversion_members.h"
#include "imaging/twain/testing/scanned_page.h"
#include "imaging/twain/twain_control.h"

namespace scanvelt {
namespace {

using namespace testing_support;

// Reads the skew with the engine's finder directly rather than through MeasureSkewAngle, using the
// same 20-degree search range that the header gives as kDeskewSearchRange, so each member is
// checked against a separate reading.
double SkewOf(int32_t id) {
    cAutoDeskew finder;
    finder.MaxAngleOfResearch = 20;
    finder.GetSkewAngle(id);
    return finder.SkewAngle;
}

// Starts at 0, so the result is 0 when the query leaves it unset.
int32_t DepthOf(int32_t id) {
    int32_t depth = 0;
    GetImageBitDepth(id, depth);
    return depth;
}

// When greyPalette is set, format is ignored: the page is built as 24-bit RGB and then turned into
// 8-bit greyscale through the control.
struct DeskewCase {
    double degrees;
    int32_t format;
    bool greyPalette;
};

class DeskewedPages : public ::testing::TestWithParam<DeskewCase> {
protected:
    TwainControl control;
};

TEST_P(DeskewedPages, AreStraightWithinAFifthOfADegreeAndKeepSizeDepthAndMetadata) {
    const DeskewCase c = GetParam();
    ScannedPage page;
    page.degrees = c.degrees;
    page.format = c.greyPalette ? gdiplus::PixelFormat24bppRGB : c.format;
    const int32_t id = MakeScannedPage(page);
    control.setCurrentImage(id);
    // The conversion works on the control's current image, so the image has to be made current
    // first.
    if (c.greyPalette) ASSERT_EQ(ConvertTo8BppGrayScale(control), OK);
    const int32_t depth = DepthOf(id);
    // A precondition: the generated page must really lean by its angle, or a straight result
    // afterwards would prove nothing.
    ASSERT_NEAR(SkewOf(id), c.degrees, 0.2);

    // Every angle in these cases, from 2 to 6 degrees either way, is above the 0.3-degree
    // threshold, so the page is always turned.
    EXPECT_EQ(AutoDeskew(control), OK);
    EXPECT_EQ(control.currentImage(), id);
    EXPECT_NEAR(SkewOf(id), 0.0, 0.2);
    // The turn draws onto a canvas of the page's own size, so the width and height stay as they
    // were.
    EXPECT_EQ(SizeOf(id), std::make_pair(page.width, page.height));
    EXPECT_EQ(DepthOf(id), depth);
    if (c.greyPalette) EXPECT_TRUE(IsGreyscalePalette(id));
    ExpectPageMetadata(id, 300, 300);
    // The corners the turn uncovered are white.
    for (auto [x, y] : {std::pair{0, 0}, {page.width - 1, 0}, {0, page.height - 1}, {page.width - 1, page.height - 1}}) {
        uint32_t colour = 0;
        ASSERT_EQ(GetImagePixel(id, x, y, colour), OK);
        // Setting the alpha byte before comparing lets a 24-bit or indexed pixel count as white
        // whatever alpha it reads back with.
        EXPECT_EQ(colour | 0xFF000000u, 0xFFFFFFFFu) << x << "," << y;
    }
}

// The cases cover both directions of skew and the 24-bit, 1-bit, grey-palette 8-bit and 32-bit
// ARGB formats.
INSTANTIATE_TEST_SUITE_P(Pages, DeskewedPages,
                         ::testing::Values(DeskewCase{4.5, gdiplus::PixelFormat24bppRGB, false},
                                           DeskewCase{-3.0, gdiplus::PixelFormat24bppRGB, false},
                                           DeskewCase{4.5, gdiplus::PixelFormat1bppIndexed, false},
                                           DeskewCase{2.0, gdiplus::PixelFormat8bppIndexed, true},
                                           DeskewCase{-6.0, gdiplus::PixelFormat32bppARGB, false}));

// At 0 degrees the skew does not pass the 0.3-degree threshold, so no turn is made.
TEST(AutoDeskew, AStraightPageIsNotTouched) {
    TwainControl control;
    ScannedPage page;
    page.degrees = 0;
    const int32_t id = MakeScannedPage(page);
    control.setCurrentImage(id);
    const std::vector<uint32_t> before = PixelsOf(id);
    // A status other than OK is stored first, so the test can see that AutoDeskew returns the
    // stored status without writing a new one.
    control.setLastStatus(Aborted);
    EXPECT_EQ(AutoDeskew(control), Aborted);  // the last status as it was
    EXPECT_EQ(PixelsOf(id), before);
    EXPECT_EQ(MeasureSkewAngle(control), 0.0);
}

// The engine's own turn of an image, drawn the way RotateByAngle draws it.
std::vector<uint32_t> EngineTurn(int32_t source, float angle, uint32_t background) {
    // Builds the expected turn with the same engine steps: a canvas of the source's size and
    // format, cleared to the background, rotated, with the source drawn at an offset. At angle 0
    // the corner stays (width, height), so the offset is width/2 − width/2 = 0 and the page lands
    // in place.
    auto [width, height] = SizeOf(source);
    int32_t canvas = RegisterBitmap(width, height, PixelFormatOf(source));
    gdiplus::GpGraphics graphics{};
    EXPECT_EQ(GetImageGraphics(canvas, graphics, 0), OK);
    ClearGpGraphics(graphics, background);
    RotateGpWorldTransform(graphics, angle, 0);
    gdiplus::PointF corner{static_cast<float>(width), static_cast<float>(height)};
    TransformGpPoints(graphics, 0, 2, &corner, 1);
    // The offset is half the transformed corner less half the size, rounded to the nearest pixel.
    EXPECT_EQ(DrawGpImageRect(graphics, source, static_cast<int32_t>(std::nearbyint(corner.X / 2.0 - width / 2.0)),
                              static_cast<int32_t>(std::nearbyint(corner.Y / 2.0 - height / 2.0)), width, height),
              OK);
    // The graphics and the canvas are freed once the pixels are read, so each call leaves no extra
    // registered image.
    DeleteGpGraphics(graphics);
    std::vector<uint32_t> pixels = PixelsOf(canvas);
    ReleaseImage(canvas);
    return pixels;
}

// The background 255 has a zero alpha byte, so it is read as a Windows RGB value. Its low byte is
// red, which gives opaque red 0xFFFF0000.
TEST(RotateByAngle, TurnsAboutTheCentreAsTheEngineDrawsItWithTheBackgroundInTheCorners) {
    const struct {
        float angle;
        int32_t background;
        uint32_t argb;
    } cases[] = {{-4.5f, static_cast<int32_t>(0xFFFFFFFF), 0xFFFFFFFF},
                 {30.0f, 255, 0xFFFF0000},  // Windows RGB red: opaque
                 {90.0f, static_cast<int32_t>(0xFF00FF00), 0xFF00FF00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        TwainControl control;
        const int32_t id = MakePage(60, 40);
        // A second, untouched page of the same size supplies the engine's expected result, because
        // RotateByAngle replaces the image under id.
        const int32_t copy = MakePage(60, 40);
        const std::vector<uint32_t> expected = EngineTurn(copy, c.angle, c.argb);
        control.setCurrentImage(id);
        EXPECT_EQ(RotateByAngle(control, c.angle, c.background), OK);
        EXPECT_EQ(control.currentImage(), id);
        EXPECT_EQ(PixelsOf(id), expected);
        ExpectPageMetadata(id);
        uint32_t corner = 0;
        GetImagePixel(id, 0, 0, corner);
        // Corner (0,0) lies outside the turned page at each of these angles, so it shows the
        // background. At 90 degrees, for example, the 40-wide turned page spans x 10..49 of the
        // 60-pixel canvas.
        EXPECT_EQ(corner, c.argb);
    }
}

// Each expected rectangle is in the page's own terms. On a 30 by 20 page, CropTop 5 keeps rows
// 5..19, giving 30 by 15, and CropLeft 7 keeps columns 7..29, giving 23 by 20.
TEST(CropMembers, KeepTheRectangleTheEngineCopiesAndTheImagesIdAndMetadata) {
    const struct {
        const char* name;
        MorvalenStatus (*crop)(TwainControl&);
        int32_t left, top, width, height;
    } cases[] = {
        {"Crop", [](TwainControl& c) { return Crop(c, 3, 4, 20, 10); }, 3, 4, 20, 10},
        {"CropTop", [](TwainControl& c) { return CropTop(c, 5); }, 0, 5, 30, 15},
        {"CropBottom", [](TwainControl& c) { return CropBottom(c, 5); }, 0, 0, 30, 15},
        {"CropLeft", [](TwainControl& c) { return CropLeft(c, 7); }, 7, 0, 23, 20},
        {"CropRight", [](TwainControl& c) { return CropRight(c, 7); }, 0, 0, 23, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwainControl control;
        const int32_t id = MakePage(30, 20);
        int32_t expected = 0;
        // The engine's copy is taken before the crop, while id still holds the whole page.
        ASSERT_EQ(CloneImageArea(c.left, c.top, c.width, c.height, 0, id, expected), OK);
        control.setCurrentImage(id);
        EXPECT_EQ(c.crop(control), OK);
        EXPECT_EQ(control.GetStat(), OK);
        EXPECT_EQ(control.currentImage(), id);
        EXPECT_EQ(PixelsOf(id), PixelsOf(expected));
        ExpectPageMetadata(id);
    }
}

// Each call asks for an area that does not fit: 25 + 10 is past the width of 30, 20 top lines
// leave no row, and a negative count is refused.
TEST(CropMembers, ARectangleOutsideTheImageFailsAndLeavesItAsItWas) {
    TwainControl control;
    const int32_t id = MakePage(30, 20);
    const std::vector<uint32_t> before = PixelsOf(id);
    control.setCurrentImage(id);
    // Counting the registered images shows that a refused crop leaves no half-made image behind.
    const int32_t images = RegisteredImageCount();
    EXPECT_EQ(Crop(control, 25, 0, 10, 10), InvalidParameter);
    EXPECT_EQ(CropTop(control, 20), InvalidParameter);
    EXPECT_EQ(CropLeft(control, -3), InvalidParameter);
    EXPECT_EQ(control.GetStat(), InvalidParameter);
    EXPECT_EQ(PixelsOf(id), before);
    EXPECT_EQ(RegisteredImageCount(), images);
}

// A grey page with pixels set where `white` says.
int32_t GreyPage(int32_t width, int32_t height, bool (*white)(int32_t x, int32_t y)) {
    const int32_t id = RegisterBitmap(width, height, gdiplus::PixelFormat24bppRGB);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels.push_back(white(x, y) ? 0xFFFFFFFF : 0xFF808080);
    SetPixels(id, pixels);
    return id;
}

// In "single pixel", rows 0..11 are white and are cut. Every row below 12 is white and every
// column except 7 is white, so only the dark pixel is left: 1 by 1. In "skipped", row 3 is the
// first row behind the three skipped rows and it is white. The band and the skipped rows are cut
// together, 10 rows in all, leaving 30 by 30.
TEST(CropBorders, BandsAreFoundBehindTheSkippedLinesOnlyWhenTheFirstLineBehindThemMatches) {
    const struct {
        const char* name;
        bool (*white)(int32_t, int32_t);
        int32_t confidence, skip;
        std::pair<int32_t, int32_t> size;
    } cases[] = {
        // A white band of 12 rows; row 13 holds one dark pixel in an otherwise white page.
        {"single pixel", [](int32_t x, int32_t y) { return !(y == 12 && x == 7); }, 100, 0, {1, 1}},
        // Three grey rows, then white rows 4-10, then grey.
        {"skipped", [](int32_t, int32_t y) { return y >= 3 && y < 10; }, 100, 3, {30, 30}},
        // Row 4 is grey: nothing is removed at the top.
        {"row 4 grey", [](int32_t, int32_t y) { return y >= 4 && y < 10; }, 100, 3, {30, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwainControl control;
        const int32_t id = GreyPage(30, 40, c.white);
        control.setCurrentImage(id);
        EXPECT_EQ(CropWhiteBorders(control, c.confidence, c.skip), OK);
        EXPECT_EQ(SizeOf(id), c.size);
        uint32_t colour = 0;
        GetImagePixel(id, 0, 0, colour);
        EXPECT_EQ(colour, 0xFF808080u);  // the first row kept is the first that is not white
    }
}

// A negative count skips nothing, so the 5 white rows go and 35 rows remain. A count of 39 leaves
// only the grey last row to test, and INT32_MAX leaves none, so nothing goes.
TEST(CropBorders, ASkipCountBelowZeroOrBeyondThePageNeverReadsOutsideIt) {
    // A white band of 5 rows on a grey page: a negative count skips nothing,
    // one beyond the page leaves no line to test.
    const struct {
        int32_t skip;
        std::pair<int32_t, int32_t> size;
    } cases[] = {{-1, {30, 35}}, {-5, {30, 35}}, {INT32_MIN, {30, 35}}, {INT32_MAX, {30, 40}}, {39, {30, 40}}};
    for (const auto& c : cases) {
        for (auto crop : {CropWhiteBorders, CropBlackBorders}) {
            SCOPED_TRACE(c.skip);
            TwainControl control;
            const int32_t id = GreyPage(30, 40, [](int32_t, int32_t y) { return y < 5; });
            control.setCurrentImage(id);
            EXPECT_EQ(crop(control, 100, c.skip), OK);
            // The page holds no black, so the black crop never changes its size.
            EXPECT_EQ(SizeOf(id), crop == CropWhiteBorders ? c.size : std::make_pair(30, 40));
        }
    }
}

// Above 100 percent no line can match, so nothing is cut and OK is returned. At or below 0 every
// line matches, the whole page is border, and no rectangle is left, which gives InvalidParameter.
TEST(CropBorders, AnyConfidenceGivesATolerance) {
    // Not limited, and never an overflow: far above 100 nothing matches, far below everything does.
    for (const int32_t confidence : {INT32_MIN, -1, 101, INT32_MAX}) {
        TwainControl control;
        const int32_t id = GreyPage(30, 40, [](int32_t, int32_t y) { return y < 5; });
        control.setCurrentImage(id);
        EXPECT_EQ(CropWhiteBorders(control, confidence, 0), confidence > 100 ? OK : InvalidParameter) << confidence;
    }
}

// A negative count, or one too large to leave a line, is refused before any size arithmetic. For
// example, INT32_MIN + 1 or INT32_MAX taken from a size of 30 would overflow.
TEST(CropMembers, ALineCountThatOverflowsTheSizeIsRefusedAndLeavesTheImage) {
    for (int32_t lines : {INT32_MIN, INT32_MIN + 1, INT32_MAX, -1}) {
        for (auto crop : {CropTop, CropBottom, CropLeft, CropRight}) {
            SCOPED_TRACE(lines);
            TwainControl control;
            const int32_t id = MakePage(30, 20);
            control.setCurrentImage(id);
            EXPECT_EQ(crop(control, lines), InvalidParameter);
            EXPECT_EQ(control.GetStat(), InvalidParameter);
            EXPECT_EQ(SizeOf(id), std::make_pair(30, 20));
        }
    }
}

// When every line matches, nothing is left to keep, so there is no rectangle. The same holds with
// the bottom-right corner, white here, as the reference.
TEST(CropBorders, AWhitePageGivesNoRectangleAndStaysAsItWas) {
    TwainControl control;
    const int32_t id = GreyPage(20, 20, [](int32_t, int32_t) { return true; });
    control.setCurrentImage(id);
    EXPECT_EQ(CropWhiteBorders(control), InvalidParameter);
    EXPECT_EQ(SizeOf(id), std::make_pair(20, 20));
    EXPECT_EQ(CropBordersEX(control, 100, 3), InvalidParameter);
    EXPECT_EQ(SizeOf(id), std::make_pair(20, 20));
}

// Cutting a frame of width b from each side leaves 300 − 2b by 400 − 2b. CropBlackBorders at full
// confidence, run on an identical page, must produce the same pixels.
TEST(CropBorders, TheBlackFrameOfAScannedPageIsCutAway) {
    for (int32_t border : {7, 30}) {
        TwainControl control;
        ScannedPage page;
        page.degrees = 0, page.border = border, page.width = 300, page.height = 400;
        const int32_t id = MakeScannedPage(page);
        control.setCurrentImage(id);
        EXPECT_EQ(CropBorders(control), OK);
        EXPECT_EQ(SizeOf(id), std::make_pair(300 - 2 * border, 400 - 2 * border));
        ExpectPageMetadata(id, 300, 300);
        const int32_t black = MakeScannedPage(page);
        control.setCurrentImage(black);
        EXPECT_EQ(CropBlackBorders(control, 100, 0), OK);
        EXPECT_EQ(PixelsOf(black), PixelsOf(id));
    }
}

// The page has 3 white columns on the left, 5 white rows on the top, and one white pixel at
// (15,15). That pixel is 1 of 30 in its row, too few for 98 percent. 150 falls back to 98 and 9
// falls back to the top-left reference, so the result must equal the 27 by 25 crop made with the
// fallback values.
TEST(CropBorders, OutOfRangeArgumentsTakeTheFallbacks) {
    const auto page = [](int32_t x, int32_t y) { return x < 3 || y < 5 || (x == 15 && y == 15); };
    TwainControl control;
    const int32_t fallback = GreyPage(30, 30, page), outOfRange = GreyPage(30, 30, page);
    control.setCurrentImage(fallback);
    EXPECT_EQ(CropBordersEX(control, 98, 1), OK);
    control.setCurrentImage(outOfRange);
    EXPECT_EQ(CropBordersEX(control, 150, 9), OK);
    EXPECT_EQ(SizeOf(outOfRange), std::make_pair(27, 25));
    EXPECT_EQ(PixelsOf(outOfRange), PixelsOf(fallback));
}

// On the 1-bit page the light rows are compared exactly with white and none matches, so it stays
// 20 by 20. On the 24-bit copy at 90 percent the 4 light top rows count as white, giving 20 by 16.
// Column 10 is light in every row but lies inside the page, not at a border.
TEST(CropBorders, AOneBitPageIsComparedExactlyWhateverTheConfidence) {
    TwainControl control;
    // Entry 1 is a light grey that a colour page would take for white at 90 %.
    const int32_t oneBit = RegisterBitmap(20, 20, gdiplus::PixelFormat1bppIndexed);
    gdiplus::ColorPalette palette;
    palette.Count = 2;
    palette.Entries[0] = 0xFF000000;
    palette.Entries[1] = 0xFFF0F0F0;
    ASSERT_EQ(SetImagePaletteUnmarked(oneBit, palette), OK);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) pixels.push_back(y < 4 || x == 10 ? 0xFFF0F0F0 : 0xFF000000);
    SetPixels(oneBit, pixels);
    control.setCurrentImage(oneBit);
    EXPECT_EQ(CropWhiteBorders(control, 90, 0), OK);
    EXPECT_EQ(SizeOf(oneBit), std::make_pair(20, 20));

    const int32_t colour = RegisterBitmap(20, 20, gdiplus::PixelFormat24bppRGB);
    SetPixels(colour, pixels);
    control.setCurrentImage(colour);
    EXPECT_EQ(CropWhiteBorders(control, 90, 0), OK);
    EXPECT_EQ(SizeOf(colour), std::make_pair(20, 16));
}

TEST(DeskewMembers, WithoutAnImageOrOnASmallOneNothingHappens) {
    TwainControl control;
    MorvalenStatus (*members[])(TwainControl&) = {
        AutoDeskew, CropBorders, [](TwainControl& c) { return CropWhiteBorders(c); },
        [](TwainControl& c) { return CropBlackBorders(c); }, [](TwainControl& c) { return CropBordersEX(c, 90); },
        [](TwainControl& c) { return Crop(c, 0, 0, 1, 1); }, [](TwainControl& c) { return CropTop(c, 1); },
        [](TwainControl& c) { return RotateByAngle(c, 5, -1); }};
    for (auto member : members) {
        // The status is reset to OK before each call, so a stored GenericError can only come from
        // the member itself.
        control.setLastStatus(OK);
        EXPECT_EQ(member(control), GenericError);
        EXPECT_EQ(control.GetStat(), GenericError);
    }
    // A width of 9 is below kSmallestCroppableSize, so the border members search nothing, report
    // OK, and leave the size alone.
    const int32_t small = GreyPage(9, 30, [](int32_t, int32_t y) { return y < 5; });
    control.setCurrentImage(small);
    EXPECT_EQ(CropWhiteBorders(control), OK);
    EXPECT_EQ(CropBorders(control), OK);
    EXPECT_EQ(SizeOf(small), std::make_pair(9, 30));
}

}  // namespace
}  // namespace scanvelt
