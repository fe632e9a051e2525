/*
 * Exercises the drawing side of Graphics on small bitmaps, each pixel read back afterwards: Clear,
 * rectangle fills and outlines, lines, antialiasing, compositing, page units and transforms,
 * texture brushes, and the refusal of bad settings and coordinates. Each test builds a canvas with
 * the support helpers, wraps it in a Graphics, draws, then compares pixels or the inked bounds
 * with the exact expected values. Many tests loop over modes or formats with SCOPED_TRACE so a
 * failure names the case it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/gdiplus/graphics/graphics_test_support.h"

namespace gdiplus {
namespace {

using namespace testing_support;

class ShapesTest : public StartedTest {};

// The bounds member of what InkOf reports for the bitmap; tests compare it with the rectangle a
// drawing should cover.
Rect InkBounds(const Bitmap& bitmap) { return InkOf(bitmap).bounds; }

TEST_F(ShapesTest, ClearFillsEveryPixelInTheTargetsFormat) {
    // Indexed, 16-bit and 24-bit targets are included so that white must come back exact through
    // each pixel layout.
    for (PixelFormat format : {PixelFormat32bppARGB, PixelFormat24bppRGB, PixelFormat8bppIndexed,
                               PixelFormat1bppIndexed, PixelFormat16bppRGB565}) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        auto canvas = MakeBitmap(5, 3, format);
        ASSERT_EQ(GraphicsOn(*canvas)->Clear(kWhite), Ok);
        EXPECT_EQ(PixelsOf(*canvas), std::vector<ARGB>(15, kWhite));
        // Clear must write pixels in place, never replace the bitmap with one of another format.
        EXPECT_EQ(canvas->GetPixelFormat(), format);
    }
}

// Opaque colours in any 32-bit format and clear black where there is alpha
// are filled in without cairo: every pixel must read the colour whatever it held.
TEST_F(ShapesTest, ClearReplacesEveryPixelOfA32BitTarget) {
    struct Case {
        PixelFormat format;
        ARGB colour;
    };
    // Opaque colour in each 32-bit layout, transparent black in the two alpha layouts, and one
    // translucent colour in the premultiplied layout; each must read back unchanged.
    const Case cases[] = {{PixelFormat32bppRGB, 0xFF123456}, {PixelFormat32bppARGB, 0xFF123456},
                          {PixelFormat32bppPARGB, 0xFF123456}, {PixelFormat32bppARGB, 0},
                          {PixelFormat32bppPARGB, 0},          {PixelFormat32bppPARGB, 0x80402010}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.format << " " << c.colour);
        // The starting pixels mix opaque, translucent and transparent values, so a Clear that
        // blended over them instead of replacing them would leave some pixels different.
        auto canvas = BitmapOf(5, 3, c.format, {kRed, 0x80FFFFFF, 0, kBlue, kGreen, kWhite, 0x01020304, kBlack, kRed,
                                                kRed, kRed, kRed, kRed, kRed, 0x7F000000});
        ASSERT_EQ(GraphicsOn(*canvas)->Clear(c.colour), Ok);
        EXPECT_EQ(PixelsOf(*canvas), std::vector<ARGB>(15, c.colour));
    }
}

TEST_F(ShapesTest, AliasedRectanglesAtWholeCoordinatesCoverExactlyTheirPixels) {
    // Whole-coordinate edges must land on pixel boundaries in every offset mode, so the result is
    // the same for all three.
    for (PixelOffsetMode offset : {PixelOffsetModeDefault, PixelOffsetModeNone, PixelOffsetModeHalf}) {
        SCOPED_TRACE(offset);
        auto canvas = WhiteCanvas(8, 6);
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->SetPixelOffsetMode(offset), Ok);
        const RectF rects[] = {{1, 1, 2, 3}, {5, 0, 3, 1}};
        ASSERT_EQ(graphics->FillRectangles(SolidBrush(kRed), rects), Ok);
        for (std::int32_t y = 0; y < 6; ++y)
            for (std::int32_t x = 0; x < 8; ++x) {
                // {1,1,2,3} covers x 1–2 and y 1–3; {5,0,3,1} covers x 5–7 of row 0, the x < 8
                // bound of the loop ending it.
                const bool inside = (x >= 1 && x < 3 && y >= 1 && y < 4) || (x >= 5 && y == 0);
                ARGB c = 0;
                canvas->GetPixel(x, y, c);
                EXPECT_EQ(c, inside ? kRed : kWhite) << x << "," << y;
            }
    }
}

TEST_F(ShapesTest, OnePixelRectangleOutlineCoversBothEdgesWhenCentresLieOnWholeCoordinates) {
    auto canvas = WhiteCanvas(8, 8);
    auto graphics = GraphicsOn(*canvas);
    std::unique_ptr<Pen> pen;
    ASSERT_EQ(Pen::Create(kBlack, 1, UnitPixel, pen), Ok);
    // With a 1-pixel pen the edges at x = 1 and x = 5, y = 2 and y = 5 each ink one pixel column
    // or row, giving bounds x 1–5 and y 2–5.
    ASSERT_EQ(graphics->DrawRectangle(*pen, RectF{1, 2, 4, 3}), Ok);
    EXPECT_EQ(InkBounds(*canvas), (Rect{1, 2, 5, 4}));
    ARGB inside = 0;
    // (3,3) lies strictly inside the outline, so an outline that filled its rectangle would turn
    // it black.
    canvas->GetPixel(3, 3, inside);
    EXPECT_EQ(inside, kWhite);
}

TEST_F(ShapesTest, LinesOfPenWidthZeroAreOnePixelWide) {
    auto canvas = WhiteCanvas(8, 8);
    auto graphics = GraphicsOn(*canvas);
    ASSERT_EQ(graphics->SetPageUnit(UnitInch), Ok);
    std::unique_ptr<Pen> pen;
    // Width 0 must stay one device pixel even though the page unit is inches, where a width scaled
    // by 96 would otherwise appear.
    ASSERT_EQ(Pen::Create(kBlack, 0, UnitWorld, pen), Ok);
    // 3/96 inch: pixel row 3 at 96 dpi.
    ASSERT_EQ(graphics->DrawLine(*pen, PointF{0, 3 / 96.0f}, PointF{8 / 96.0f, 3 / 96.0f}), Ok);
    // Row 3 from x 0 to 7: exactly one pixel high.
    EXPECT_EQ(InkBounds(*canvas), (Rect{0, 3, 8, 1}));
}

TEST_F(ShapesTest, AntialiasingShadesPartlyCoveredPixels) {
    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        SCOPED_TRACE(mode);
        auto canvas = WhiteCanvas(4, 1);
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->SetSmoothingMode(mode), Ok);
        // With the half offset pixel 1 spans 1 to 2, so the rectangle's right edge at 1.5 covers
        // half of it.
        ASSERT_EQ(graphics->SetPixelOffsetMode(PixelOffsetModeHalf), Ok);
        const RectF half{0, 0, 1.5f, 1};
        ASSERT_EQ(graphics->FillRectangles(SolidBrush(kBlack), std::span(&half, 1)), Ok);
        ARGB partial = 0;
        canvas->GetPixel(1, 0, partial);
        if (mode == SmoothingModeAntiAlias) {
            // Half coverage of black over white: 255 × 0.5 ≈ 128 in each channel, allowed ±2 for
            // rounding.
            EXPECT_NEAR(RedOf(partial), 128, 2);
        } else {
            // Without antialiasing a pixel is all in or all out, never shaded.
            EXPECT_TRUE(partial == kWhite || partial == kBlack);
        }
    }
}

TEST_F(ShapesTest, SourceCopyReplacesWhereSourceOverBlends) {
    const ARGB halfRed = 0x80FF0000;
    for (CompositingMode mode : {CompositingModeSourceOver, CompositingModeSourceCopy}) {
        SCOPED_TRACE(mode);
        auto canvas = WhiteCanvas(1, 1);
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->SetCompositingMode(mode), Ok);
        const RectF all{0, 0, 1, 1};
        ASSERT_EQ(graphics->FillRectangles(SolidBrush(halfRed), std::span(&all, 1)), Ok);
        ARGB c = 0;
        canvas->GetPixel(0, 0, c);
        if (mode == CompositingModeSourceCopy) {
            // Source copy stores the brush colour as it is, alpha 0x80 included.
            EXPECT_EQ(AlphaOf(c), 0x80);
            EXPECT_EQ(RedOf(c), 0xFF);
            EXPECT_EQ(GreenOf(c), 0);
        } else {
            // Source over white: alpha becomes opaque and green is 255 × (1 − 0x80/255) = 127 =
            // 0x7F.
            EXPECT_EQ(AlphaOf(c), 0xFF);
            EXPECT_NEAR(GreenOf(c), 0x7F, 1);
        }
    }
}

TEST_F(ShapesTest, PageUnitsAndScaleTurnIntoDevicePixels) {
    struct Case {
        Unit unit;
        float scale;
        RectF rect;
    };
    // Each rectangle is 48 x 24 pixels at 96 dpi.
    const std::vector<Case> cases = {
        {UnitPixel, 1, {0, 0, 48, 24}},      {UnitDisplay, 1, {0, 0, 48, 24}},
        {UnitPixel, 2, {0, 0, 24, 12}},      {UnitInch, 1, {0, 0, 0.5f, 0.25f}},
        {UnitPoint, 1, {0, 0, 36, 18}},      {UnitDocument, 1, {0, 0, 150, 75}},
        {UnitMillimeter, 1, {0, 0, 12.7f, 6.35f}},
    };
    // For example 0.5 inch × 96 = 48, 36 pt × 96/72 = 48, 150 document units × 96/300 = 48, 12.7
    // mm × 96/25.4 = 48, and 24 pixels at scale 2 = 48; UnitDisplay counts as pixels here.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.unit << " scale " << c.scale);
        auto canvas = WhiteCanvas(64, 32);
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->SetPageUnit(c.unit), Ok);
        ASSERT_EQ(graphics->SetPageScale(c.scale), Ok);
        ASSERT_EQ(graphics->FillRectangles(SolidBrush(kBlack), std::span(&c.rect, 1)), Ok);
        EXPECT_EQ(InkBounds(*canvas), (Rect{0, 0, 48, 24}));
    }
}

TEST_F(ShapesTest, RotationTurnsClockwiseAndPointsConvertBothWays) {
    auto canvas = WhiteCanvas(4, 4);
    auto graphics = GraphicsOn(*canvas);
    ASSERT_EQ(graphics->SetPageUnit(UnitPixel), Ok);
    ASSERT_EQ(graphics->SetPageScale(2), Ok);
    // Appended to an identity world transform, so world → page is a plain 90° turn.
    ASSERT_EQ(graphics->RotateTransform(90, MatrixOrderAppend), Ok);
    PointF points[] = {{10, 0}};
    // The first argument is the space converted to: world (10,0) turns to (0,10) in page space,
    // then the page scale of 2 gives device (0,20).
    ASSERT_EQ(graphics->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, points), Ok);
    EXPECT_NEAR(points[0].X, 0, 1e-4);
    EXPECT_NEAR(points[0].Y, 20, 1e-4);
    // Converting back must undo both steps exactly and return (10,0).
    ASSERT_EQ(graphics->TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, points), Ok);
    EXPECT_NEAR(points[0].X, 10, 1e-4);
    EXPECT_NEAR(points[0].Y, 0, 1e-4);
    PointF page[] = {{10, 0}};
    // World to page applies the rotation alone, without the scale: (0,10).
    ASSERT_EQ(graphics->TransformPoints(CoordinateSpacePage, CoordinateSpaceWorld, page), Ok);
    EXPECT_NEAR(page[0].X, 0, 1e-4);
    EXPECT_NEAR(page[0].Y, 10, 1e-4);
}

TEST_F(ShapesTest, PrependedAndAppendedRotationsCompose) {
    auto canvas = WhiteCanvas(4, 4);
    auto graphics = GraphicsOn(*canvas);
    // 30° prepended and 60° appended make 90° in all, turning (1,0) to (0,1); rotations about the
    // origin commute, so the test checks that both orders are accepted and compose.
    ASSERT_EQ(graphics->RotateTransform(30, MatrixOrderPrepend), Ok);
    ASSERT_EQ(graphics->RotateTransform(60, MatrixOrderAppend), Ok);
    PointF points[] = {{1, 0}};
    ASSERT_EQ(graphics->TransformPoints(CoordinateSpacePage, CoordinateSpaceWorld, points), Ok);
    EXPECT_NEAR(points[0].X, 0, 1e-5);
    EXPECT_NEAR(points[0].Y, 1, 1e-5);
}

TEST_F(ShapesTest, SettingsOutsideTheirEnumerationsAreRefused) {
    auto canvas = WhiteCanvas(1, 1);
    auto graphics = GraphicsOn(*canvas);
    // Each value is one past the last of its enumeration, or negative, and must be refused rather
    // than stored.
    EXPECT_EQ(graphics->SetSmoothingMode(static_cast<SmoothingMode>(6)), InvalidParameter);
    EXPECT_EQ(graphics->SetInterpolationMode(static_cast<InterpolationMode>(-1)), InvalidParameter);
    EXPECT_EQ(graphics->SetCompositingQuality(static_cast<CompositingQuality>(5)), InvalidParameter);
    EXPECT_EQ(graphics->SetCompositingMode(static_cast<CompositingMode>(2)), InvalidParameter);
    EXPECT_EQ(graphics->SetPixelOffsetMode(static_cast<PixelOffsetMode>(5)), InvalidParameter);
    EXPECT_EQ(graphics->SetTextRenderingHint(static_cast<TextRenderingHint>(6)), InvalidParameter);
    // UnitWorld is refused as a page unit, and a page scale of 0 is refused.
    EXPECT_EQ(graphics->SetPageUnit(UnitWorld), InvalidParameter);
    EXPECT_EQ(graphics->SetPageScale(0), InvalidParameter);
    EXPECT_EQ(graphics->RotateTransform(1, static_cast<MatrixOrder>(2)), InvalidParameter);
    PointF point{};
    EXPECT_EQ(graphics->TransformPoints(static_cast<CoordinateSpace>(3), CoordinateSpaceWorld, std::span(&point, 1)),
              InvalidParameter);
    // An empty list of rectangles is refused as well.
    EXPECT_EQ(graphics->FillRectangles(SolidBrush(kRed), {}), InvalidParameter);
    // Refused values leave the settings as they were.
    EXPECT_EQ(graphics->GetSmoothingMode(), SmoothingModeNone);
    EXPECT_EQ(graphics->GetPageUnit(), UnitDisplay);
}

TEST_F(ShapesTest, TextureBrushesTileFromTheWorldOrigin) {
    struct Case {
        WrapMode mode;
        std::vector<ARGB> firstRow;
    };
    const std::vector<Case> cases = {
        {WrapModeTile, {kRed, kBlue, kRed, kBlue, kRed, kBlue}},
        {WrapModeTileFlipX, {kRed, kBlue, kBlue, kRed, kRed, kBlue}},
        {WrapModeClamp, {kRed, kBlue, kWhite, kWhite, kWhite, kWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto tile = BitmapOf(2, 1, PixelFormat24bppRGB, {kRed, kBlue});
        std::unique_ptr<TextureBrush> brush;
        ASSERT_EQ(TextureBrush::Create(*tile, c.mode, brush), Ok);
        auto canvas = WhiteCanvas(6, 2);
        auto graphics = GraphicsOn(*canvas);
        const RectF all{0, 0, 6, 1};
        ASSERT_EQ(graphics->FillRectangles(*brush, std::span(&all, 1)), Ok);
        EXPECT_EQ(PixelsIn(*canvas, Rect{0, 0, 6, 1}), c.firstRow);
    }
    auto tile = BitmapOf(1, 1, PixelFormat24bppRGB, {kRed});
    std::unique_ptr<TextureBrush> brush;
    // 5 is past the last wrap mode and must be refused.
    EXPECT_EQ(TextureBrush::Create(*tile, static_cast<WrapMode>(5), brush), InvalidParameter);
}

// A texture of a rectangle of an image, moved to where the rectangle lies,
// paints within it what the texture of the whole image paints.
TEST_F(ShapesTest, ATextureOfARectangleMovedWhereItLiesPaintsWhatTheWholeTexturePaints) {
    std::vector<ARGB> pixels;
    // Red 5i, green 3i and blue i never pass 255 for i < 48, so each of the 48 pixels gets its own
    // opaque colour; i = 10 gives 0xFF321E0A.
    for (std::uint32_t i = 0; i < 48; ++i) pixels.push_back(0xFF000000u | i * 0x050301u);
    const auto image = BitmapOf(8, 6, PixelFormat32bppARGB, pixels);
    const Rect area{2, 1, 4, 3};
    for (WrapMode mode : {WrapModeTile, WrapModeTileFlipXY, WrapModeClamp}) {
        SCOPED_TRACE(mode);
        const auto painted = [&](const TextureBrush& brush) {
            auto canvas = WhiteCanvas(12, 10);
            auto graphics = GraphicsOn(*canvas);
            const RectF inside{2, 1, 4, 3};
            EXPECT_EQ(graphics->FillRectangles(brush, std::span(&inside, 1)), Ok);
            return PixelsIn(*canvas, Rect{0, 0, 12, 10});
        };
        std::unique_ptr<TextureBrush> whole, part;
        ASSERT_EQ(TextureBrush::Create(*image, mode, whole), Ok);
        ASSERT_EQ(TextureBrush::Create(*image, area, mode, part), Ok);
        // The part's texture starts at the image's (2,1); moving it by (2,1) puts that texel back
        // where it lies in the image, so inside the area both brushes sample the same pixels.
        part->TranslateTransform(static_cast<float>(area.X), static_cast<float>(area.Y));
        // The whole 12 × 10 canvas is compared, so both brushes must also leave everything outside
        // the area white.
        EXPECT_EQ(painted(*part), painted(*whole));
    }
    std::unique_ptr<TextureBrush> brush;
    // Zero width, a negative X, and a rectangle running past the image's right and bottom edges (5
    // + 4 > 8, 4 + 3 > 6) are each refused.
    for (const Rect& outside : {Rect{0, 0, 0, 3}, Rect{-1, 0, 2, 2}, Rect{5, 4, 4, 3}})
        EXPECT_EQ(TextureBrush::Create(*image, outside, WrapModeTile, brush), InvalidParameter);
}

TEST_F(ShapesTest, AbsurdCoordinatesAreRefusedOrClippedNeverCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto canvas = WhiteCanvas(4, 4);
    auto graphics = GraphicsOn(*canvas);
    std::unique_ptr<Pen> pen;
    ASSERT_EQ(Pen::Create(kBlack, 1, UnitPixel, pen), Ok);
    std::unique_ptr<FontFamily> family;
    ASSERT_EQ(FontFamily::FromName("Liberation Sans", family), Ok);
    std::unique_ptr<Font> font;
    ASSERT_EQ(Font::Create(*family, 12, FontStyleRegular, UnitPixel, font), Ok);
    std::unique_ptr<Font> huge;
    // A font this large is accepted when created; the test below only asks that drawing with it
    // does not crash.
    ASSERT_EQ(Font::Create(*family, 3e38f, FontStyleRegular, UnitPixel, huge), Ok);
    const RectF notANumber{nan, 0, 1, 1};
    EXPECT_EQ(graphics->FillRectangles(SolidBrush(kRed), std::span(&notANumber, 1)), InvalidParameter);
    EXPECT_EQ(graphics->DrawRectangle(*pen, RectF{0, 0, inf, 1}), InvalidParameter);
    EXPECT_EQ(graphics->DrawLine(*pen, PointF{0, nan}, PointF{1, 1}), InvalidParameter);
    EXPECT_EQ(graphics->DrawString(u"x", *font, RectF{0, 0, nan, 0}, nullptr, SolidBrush(kRed)), InvalidParameter);
    // The image drawn here is the canvas itself; it is refused before drawing, so it stays white.
    EXPECT_EQ(graphics->DrawImage(*canvas, RectF{0, 0, inf, 4}), InvalidParameter);
    // Every refused call must leave all 16 pixels white.
    EXPECT_EQ(PixelsOf(*canvas), std::vector<ARGB>(16, kWhite));

    // Far outside the target but within reach: drawn as far as it lands on it.
    const RectF wide{-1e6f, -1e6f, 2e6f, 2e6f};
    EXPECT_EQ(graphics->FillRectangles(SolidBrush(kRed), std::span(&wide, 1)), Ok);
    // ±1e6 still fits the device coordinates, so the fill is clipped to the canvas and turns all
    // 16 pixels red.
    EXPECT_EQ(PixelsOf(*canvas), std::vector<ARGB>(16, kRed));
    EXPECT_EQ(graphics->DrawLine(*pen, PointF{-1e6f, 2}, PointF{1e6f, 2}), Ok);
    // Beyond what the device coordinates can hold: refused, never drawn wrongly.
    const RectF far{-1e38f, -1e38f, 3e38f, 3e38f};
    EXPECT_EQ(graphics->FillRectangles(SolidBrush(kRed), std::span(&far, 1)), ValueOverflow);
    EXPECT_EQ(graphics->DrawLine(*pen, PointF{-1e30f, 2}, PointF{1e30f, 2}), ValueOverflow);
    auto source = MakeBitmap(2, 2, PixelFormat24bppRGB);
    EXPECT_EQ(graphics->DrawImage(*source, RectF{1e30f, 1e30f, 1e30f, 1e30f}), ValueOverflow);
    EXPECT_EQ(graphics->DrawString(u"far", *font, RectF{1e30f, 0, 0, 0}, nullptr, SolidBrush(kRed)), ValueOverflow);
    // Laying out glyphs 3e38 pixels high may fail for lack of memory; either Ok or OutOfMemory is
    // accepted, any other status is not.
    const Status text = graphics->DrawString(u"big", *huge, RectF{}, nullptr, SolidBrush(kRed));
    EXPECT_TRUE(text == Ok || text == OutOfMemory) << text;
}

}  // namespace
}  // namespace gdiplus
