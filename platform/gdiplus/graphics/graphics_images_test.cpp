/*
 * Tests Graphics::DrawImage on small bitmaps from the test helpers, comparing each canvas pixel
 * for pixel with what the drawing should give. The tests cover nearest-neighbour scaling at whole
 * factors, clipping to the destination, smoothing filters, source rectangles and flips, indexed
 * targets, drawing an image onto itself, attributes, refusals, a vanished target and unit
 * conversion. The straight-ARGB tests check that a picture drawn from its own locked rows gives
 * the same pixels as one drawn through a premultiplied copy. They also check that the lock is let
 * go afterwards and that the opaque-or-clear finding follows pixel changes.
 */
#include <gtest/gtest.h>

#include "platform/files/testing/allocation_watch.h"
#include "platform/gdiplus/graphics/graphics_test_support.h"

namespace gdiplus {
namespace {

using namespace testing_support;

class DrawImageTest : public StartedTest {};

// A picture in row-major order: `pixels` holds whole rows of `width` entries, so the height is
// pixels.size() / width (e.g. "checker" has 4 entries of width 2, so 2 rows; "single column" has 4
// rows).
struct Pattern {
    const char* name;
    std::int32_t width;
    std::vector<ARGB> pixels;
};

// Built once, on first use, and shared by every test that loops over it.
const std::vector<Pattern>& Patterns() {
    static const std::vector<Pattern> patterns = {
        {"single pixel", 1, {kRed}},
        {"checker", 2, {kBlack, kWhite, kWhite, kBlack}},
        {"vertical stripes", 3, {kRed, kGreen, kBlue, kRed, kGreen, kBlue}},
        {"odd colours", 3, {0xFF102030, 0xFFF0E0D0, 0xFF7F7F7F, 0xFF010203, 0xFFFEFDFC, 0xFF808080}},
        {"single row", 5, {kWhite, kBlack, kBlack, kWhite, kRed}},
        {"single column", 1, {kBlue, kBlack, kWhite, kGreen}},
    };
    return patterns;
}

// Whatever the pixel offset mode, images keep pixel areas on whole coordinates, so each source
// pixel must become exactly one factor x factor block (e.g. a 3 x 2 pattern at x3 fills a 9 x 6
// canvas with 3 x 3 blocks). There is no blend at block edges in any target format.
TEST_F(DrawImageTest, NearestNeighbourAtWholeFactorsIsPixelExact) {
    for (const Pattern& pattern : Patterns()) {
        const auto height = static_cast<std::int32_t>(pattern.pixels.size()) / pattern.width;
        for (std::int32_t factor : {2, 3, 4}) {
            for (PixelOffsetMode offset : {PixelOffsetModeDefault, PixelOffsetModeNone, PixelOffsetModeHalf}) {
                for (PixelFormat target : {PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat24bppRGB}) {
                    SCOPED_TRACE(::testing::Message() << pattern.name << " x" << factor << " offset " << offset
                                                      << " target " << std::hex << target);
                    // The source is 24-bit RGB and so wholly opaque; the canvas format is what
                    // varies.
                    auto source = BitmapOf(pattern.width, height, PixelFormat24bppRGB, pattern.pixels);
                    auto canvas = MakeBitmap(pattern.width * factor, height * factor, target);
                    auto graphics = GraphicsOn(*canvas);
                    ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
                    ASSERT_EQ(graphics->SetPixelOffsetMode(offset), Ok);
                    const RectF destination{0, 0, static_cast<float>(pattern.width * factor),
                                            static_cast<float>(height * factor)};
                    ASSERT_EQ(graphics->DrawImage(*source, destination), Ok);
                    EXPECT_EQ(PixelsOf(*canvas), ScaledUp(pattern.pixels, pattern.width, factor));
                }
            }
        }
    }
}

// The destination {1, 1, 4, 2} scales the 2 x 1 source by 2 on each axis: red fills columns 1-2
// and blue columns 3-4 of rows 1-2, and the border pixels stay white.
TEST_F(DrawImageTest, DrawsOnlyIntoTheDestinationRectangle) {
    auto source = BitmapOf(2, 1, PixelFormat32bppARGB, {kRed, kBlue});
    auto canvas = BitmapOf(6, 4, PixelFormat32bppARGB, std::vector<ARGB>(24, kWhite));
    auto graphics = GraphicsOn(*canvas);
    ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
    ASSERT_EQ(graphics->DrawImage(*source, RectF{1, 1, 4, 2}), Ok);
    const std::vector<ARGB> expected = {
        kWhite, kWhite, kWhite, kWhite, kWhite,              kWhite,  //
        kWhite, kRed,   kRed,   kBlue,  kBlue,              kWhite,  //
        kWhite, kRed,   kRed,   kBlue,  kBlue,              kWhite,  //
        kWhite, kWhite, kWhite, kWhite, kWhite,             kWhite,
    };
    EXPECT_EQ(PixelsOf(*canvas), expected);
}

// Two pixels stretched over 16 give a scale of 8. Every filter but nearest must leave at least two
// pixels strictly between black and white. Because the pattern pads its edges, the first pixel
// stays near black and the last near white instead of fading.
TEST_F(DrawImageTest, SmoothingModesInterpolateBetweenPixels) {
    for (InterpolationMode mode : {InterpolationModeDefault, InterpolationModeBilinear, InterpolationModeBicubic,
                                   InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBicubic}) {
        SCOPED_TRACE(mode);
        auto source = BitmapOf(2, 1, PixelFormat24bppRGB, {kBlack, kWhite});
        auto canvas = MakeBitmap(16, 1, PixelFormat24bppRGB);
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->SetInterpolationMode(mode), Ok);
        ASSERT_EQ(graphics->DrawImage(*source, RectF{0, 0, 16, 1}), Ok);
        const auto pixels = PixelsOf(*canvas);
        const auto between = std::count_if(pixels.begin(), pixels.end(), [](ARGB c) {
            return RedOf(c) > 10 && RedOf(c) < 245;
        });
        EXPECT_GE(between, 2);
        EXPECT_LT(RedOf(pixels.front()), 10);
        EXPECT_GT(RedOf(pixels.back()), 245);
    }
}

// "destination mirrored" gives a scale of -2 / 2 = -1, so source x 0 lands at destination x 2 and
// red ends at the right. "source mirrored" is turned by Span into the same spans. For the source
// {-1, 0, 2, 1} only x 0..1 lies inside the image, and it lands at destination x 1, so column 0
// stays white.
TEST_F(DrawImageTest, SourceRectangleSelectsAndFlips) {
    struct Case {
        const char* name;
        RectF destination;
        RectF source;
        std::vector<ARGB> expected;
    };
    const std::vector<Case> cases = {
        {"right pixel only", {0, 0, 2, 1}, {1, 0, 1, 1}, {kBlue, kBlue}},
        {"destination mirrored", {2, 0, -2, 1}, {0, 0, 2, 1}, {kBlue, kRed}},
        {"source mirrored", {0, 0, 2, 1}, {2, 0, -2, 1}, {kBlue, kRed}},
        {"source partly left of the image", {0, 0, 2, 1}, {-1, 0, 2, 1}, {kWhite, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = BitmapOf(2, 1, PixelFormat24bppRGB, {kRed, kBlue});
        auto canvas = BitmapOf(2, 1, PixelFormat24bppRGB, {kWhite, kWhite});
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
        ASSERT_EQ(graphics->DrawImage(*source, c.destination, c.source, UnitPixel, nullptr), Ok);
        EXPECT_EQ(PixelsOf(*canvas), c.expected);
    }
}

// The canvas must stay 8bpp indexed, and the near-red 0xFFFE0101 must come back as kRed, the
// palette entry nearest to it.
TEST_F(DrawImageTest, IndexedTargetKeepsItsFormatAndTakesTheNearestEntries) {
    auto source = BitmapOf(2, 1, PixelFormat24bppRGB, {kRed, 0xFFFE0101});
    auto canvas = MakeBitmap(4, 2, PixelFormat8bppIndexed);
    auto graphics = GraphicsOn(*canvas);
    ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
    ASSERT_EQ(graphics->DrawImage(*source, RectF{0, 0, 4, 2}), Ok);
    EXPECT_EQ(canvas->GetPixelFormat(), PixelFormat8bppIndexed);
    EXPECT_EQ(PixelsOf(*canvas), std::vector<ARGB>(8, kRed));
}

// The left half is drawn over the right half of the same image. The result must show the pixels as
// they were before the drawing, because a source that is the target is copied first.
TEST_F(DrawImageTest, AnImageCanBeDrawnOntoItself) {
    auto image = BitmapOf(4, 1, PixelFormat32bppARGB, {kRed, kGreen, kWhite, kWhite});
    auto graphics = GraphicsOn(*image);
    ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
    ASSERT_EQ(graphics->DrawImage(*image, RectF{2, 0, 2, 1}, RectF{0, 0, 2, 1}, UnitPixel, nullptr), Ok);
    EXPECT_EQ(PixelsOf(*image), (std::vector<ARGB>{kRed, kGreen, kRed, kGreen}));
}

// A premultiplied source is drawn from its own rows; the result is the one of
// the same pixels in straight ARGB, which is copied first, and the source is
// free again afterwards.
TEST_F(DrawImageTest, PremultipliedSourcesDrawAsTheirStraightTwins) {
    // The colours include half-transparent, wholly clear and quarter-opaque pixels. The straight
    // bitmap therefore fails the opaque-or-clear test and goes through the copy, while the
    // premultiplied one is drawn from its own rows.
    const std::vector<ARGB> colours = {kRed, 0x80FF0000, 0x00000000, 0xFF102030, 0x40FFFFFF, kBlue};
    auto straight = BitmapOf(3, 2, PixelFormat32bppARGB, colours);
    auto premultiplied = BitmapOf(3, 2, PixelFormat32bppPARGB, colours);
    // The second source rectangle locks only part of the image, so the row surface starts at the
    // area's offset (1, 1), and the scale becomes 3 across and 4 down instead of 2 and 2.
    for (const RectF& source : {RectF{0, 0, 3, 2}, RectF{1, 1, 2, 1}}) {
        for (InterpolationMode mode : {InterpolationModeNearestNeighbor, InterpolationModeHighQualityBicubic}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " source x " << source.X);
            auto expected = BitmapOf(7, 5, PixelFormat32bppARGB, std::vector<ARGB>(35, kWhite));
            auto drawn = BitmapOf(7, 5, PixelFormat32bppARGB, std::vector<ARGB>(35, kWhite));
            // One drawing from each source onto a fresh white canvas; the pointer comparison picks
            // the straight source for `expected`.
            for (auto* pair : {&expected, &drawn}) {
                auto graphics = GraphicsOn(**pair);
                ASSERT_EQ(graphics->SetInterpolationMode(mode), Ok);
                const Bitmap& from = pair == &expected ? *straight : *premultiplied;
                ASSERT_EQ(graphics->DrawImage(from, RectF{1, 1, 6, 4}, source, UnitPixel, nullptr), Ok);
            }
            EXPECT_EQ(PixelsOf(*drawn), PixelsOf(*expected));
        }
    }
    // A write lock succeeding here shows that no read lock from the drawings is still held:
    // HeldRows must have unlocked the rows when it went.
    BitmapData data;
    ASSERT_EQ(premultiplied->LockBits(Rect{0, 0, 3, 2}, ImageLockModeWrite, PixelFormat32bppPARGB, data), Ok);
    EXPECT_EQ(premultiplied->UnlockBits(data), Ok);
    // Drawn onto itself, it is still copied first.
    auto self = BitmapOf(4, 1, PixelFormat32bppPARGB, {kRed, kGreen, kWhite, kWhite});
    auto graphics = GraphicsOn(*self);
    ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
    ASSERT_EQ(graphics->DrawImage(*self, RectF{2, 0, 2, 1}, RectF{0, 0, 2, 1}, UnitPixel, nullptr), Ok);
    EXPECT_EQ(PixelsOf(*self), (std::vector<ARGB>{kRed, kGreen, kRed, kGreen}));
}

// Gamma 0.5 takes 0x40 to 0x80: 64 / 255 = 0.251, its square root is 0.501, and 0.501 x 255 =
// 127.8, which rounds to 128. Red keeps its channels of 0 and 255, which gamma leaves in place. A
// remap set for ColorAdjustTypeDefault must reach bitmaps too.
TEST_F(DrawImageTest, AttributesRemapAndCorrectGamma) {
    const ColorMap redToGreen{kRed, kGreen};
    ImageAttributes remap;
    ASSERT_EQ(remap.SetRemapTable(ColorAdjustTypeDefault, true, std::span(&redToGreen, 1)), Ok);
    ImageAttributes gamma;
    ASSERT_EQ(gamma.SetGamma(ColorAdjustTypeBitmap, true, 0.5f), Ok);
    ImageAttributes cleared;
    ASSERT_EQ(cleared.SetGamma(ColorAdjustTypeBitmap, true, 0.5f), Ok);
    // Setting the gamma again with false clears it, so `cleared` must draw like no attributes at
    // all.
    ASSERT_EQ(cleared.SetGamma(ColorAdjustTypeBitmap, false, 0), Ok);
    struct Case {
        const char* name;
        const ImageAttributes* attributes;
        std::vector<ARGB> expected;
    };
    const std::vector<Case> cases = {
        {"remap through the default type", &remap, {kGreen, 0xFF404040}},
        {"gamma 0.5 lightens", &gamma, {kRed, 0xFF808080}},
        {"cleared gamma changes nothing", &cleared, {kRed, 0xFF404040}},
        {"no attributes", nullptr, {kRed, 0xFF404040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = BitmapOf(2, 1, PixelFormat32bppARGB, {kRed, 0xFF404040});
        auto canvas = MakeBitmap(2, 1, PixelFormat32bppARGB);
        auto graphics = GraphicsOn(*canvas);
        ASSERT_EQ(graphics->DrawImage(*source, RectF{0, 0, 2, 1}, RectF{0, 0, 2, 1}, UnitPixel, c.attributes), Ok);
        EXPECT_EQ(PixelsOf(*canvas), c.expected);
    }
}

// A source width of 0 and a unit outside the enumeration are InvalidParameter; a source locked by
// someone else is ObjectBusy.
TEST_F(DrawImageTest, RefusesWhatCannotBeDrawn) {
    auto source = BitmapOf(2, 2, PixelFormat24bppRGB, {});
    auto canvas = MakeBitmap(2, 2, PixelFormat24bppRGB);
    auto graphics = GraphicsOn(*canvas);
    EXPECT_EQ(graphics->DrawImage(*source, RectF{0, 0, 2, 2}, RectF{0, 0, 0, 2}, UnitPixel, nullptr), InvalidParameter);
    EXPECT_EQ(graphics->DrawImage(*source, RectF{0, 0, 2, 2}, RectF{0, 0, 2, 2}, static_cast<Unit>(9), nullptr),
              InvalidParameter);
    BitmapData data;
    // The test holds the read lock itself for the drawing and gives it back after the check.
    ASSERT_EQ(source->LockBits(Rect{0, 0, 2, 2}, ImageLockModeRead, PixelFormat24bppRGB, data), Ok);
    EXPECT_EQ(graphics->DrawImage(*source, RectF{0, 0, 2, 2}), ObjectBusy);
    ASSERT_EQ(source->UnlockBits(data), Ok);
}

// The resolver returns whatever `current` points at. Once it returns null, both drawing and
// clearing fail through Acquire with InvalidParameter.
TEST_F(DrawImageTest, AGraphicsWhoseImageIsGoneRefusesToDraw) {
    auto canvas = MakeBitmap(2, 2, PixelFormat24bppRGB);
    Bitmap* current = canvas.get();
    std::unique_ptr<Graphics> graphics;
    ASSERT_EQ(Graphics::FromImage([&current] { return current; }, graphics), Ok);
    auto source = MakeBitmap(1, 1, PixelFormat24bppRGB);
    current = nullptr;
    EXPECT_EQ(graphics->DrawImage(*source, RectF{0, 0, 2, 2}), InvalidParameter);
    EXPECT_EQ(graphics->Clear(kRed), InvalidParameter);
}

TEST_F(DrawImageTest, SourceUnitsConvertAtTheImageResolution) {
    auto source = BitmapOf(2, 1, PixelFormat24bppRGB, {kRed, kBlue});
    // Both axes get 72 dpi, so the point-to-pixel factor is 1 across and down.
    ASSERT_EQ(source->SetResolution(72, 72), Ok);
    auto canvas = MakeBitmap(2, 1, PixelFormat24bppRGB);
    auto graphics = GraphicsOn(*canvas);
    ASSERT_EQ(graphics->SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
    // At 72 dpi one point is one pixel: the second pixel.
    ASSERT_EQ(graphics->DrawImage(*source, RectF{0, 0, 2, 1}, RectF{1, 0, 1, 1}, UnitPoint, nullptr), Ok);
    EXPECT_EQ(PixelsOf(*canvas), (std::vector<ARGB>{kBlue, kBlue}));
}

}  // namespace
}  // namespace gdiplus

namespace gdiplus {
namespace {

using namespace testing_support;

// Tests for straight-ARGB sources, which are drawn from their own rows only when every pixel is
// opaque or wholly clear.
class DrawStraightImageTest : public StartedTest {};

// An opaque straight-ARGB picture is drawn from where its rows lie; a 32-bit
// RGB one with the same colours goes through a premultiplied copy. Both must
// give the same pixels; one see-through pixel sends the ARGB one through the
// copy too, and it still draws.
TEST_F(DrawStraightImageTest, AnOpaquePictureDrawnWhereItLiesGivesWhatItsCopyGives) {
    // 48 opaque colours for an 8 x 6 picture; the channel values vary from pixel to pixel, so a
    // misplaced pixel changes the result.
    std::vector<ARGB> colours;
    for (std::int32_t i = 0; i < 48; ++i)
        colours.push_back(0xFF000000u | static_cast<ARGB>(i * 53 & 0xFF) << 16 | static_cast<ARGB>(i * 29 & 0xFF) << 8 |
                          static_cast<ARGB>(i * 97 & 0xFF));
    std::vector<ARGB> oneSeeThrough = colours;
    // Entry 30 is row 3, column 6, given alpha 0x40. That one pixel makes the opaque-or-clear test
    // fail and sends the picture through the copy.
    oneSeeThrough[30] = 0x40102030;
    struct Case {
        const char* what;
        InterpolationMode mode;
        float angle;
        RectF destination;
        RectF source;
    };
    // The first case can take the nearest-pixel path (scale 2, whole edges). The second has
    // fractional destination edges and scales down. The rotation in the third puts xy and yx into
    // the device matrix, so cairo has to draw it.
    const Case cases[] = {
        {"nearest, whole", InterpolationModeNearestNeighbor, 0, {1, 2, 16, 12}, {0, 0, 8, 6}},
        {"bilinear, part, scaled down", InterpolationModeBilinear, 0, {0.5f, 1.5f, 5, 3}, {1, 1, 6, 4}},
        {"bicubic, turned", InterpolationModeHighQualityBicubic, 20, {4, -1, 13, 11}, {0, 0, 8, 6}},
    };
    for (const Case& c : cases) {
        // Each call builds its own picture, white canvas and graphics, so the drawings share no
        // state apart from the case.
        const auto drawn = [&](PixelFormat format, const std::vector<ARGB>& pixels) {
            const std::unique_ptr<Bitmap> picture = BitmapOf(8, 6, format, pixels);
            const std::unique_ptr<Bitmap> canvas = WhiteCanvas(20, 16);
            const std::unique_ptr<Graphics> graphics = GraphicsOn(*canvas);
            graphics->SetInterpolationMode(c.mode);
            graphics->RotateTransform(c.angle, MatrixOrderAppend);
            EXPECT_EQ(graphics->DrawImage(*picture, c.destination, c.source, UnitPixel, nullptr), Ok) << c.what;
            return PixelsIn(*canvas, Rect{0, 0, 20, 16});
        };
        const std::vector<ARGB> direct = drawn(PixelFormat32bppARGB, colours);
        // 32-bit RGB is never used as a row surface, so it always takes the copy; it must match
        // the straight-ARGB picture drawn where it lies.
        EXPECT_EQ(direct, drawn(PixelFormat32bppRGB, colours)) << c.what;
        // Guards against a drawing that does nothing, which would make the comparison above pass
        // trivially.
        EXPECT_NE(direct, PixelsIn(*WhiteCanvas(20, 16), Rect{0, 0, 20, 16})) << c.what << " drew nothing";
        // The see-through pixel must change the result, so it is drawn as see-through and not as
        // the opaque bytes.
        EXPECT_NE(drawn(PixelFormat32bppARGB, oneSeeThrough), direct) << c.what;
    }
}

}  // namespace
}  // namespace gdiplus

namespace gdiplus {
namespace {

using namespace testing_support;

// An opaque page drawn once is known to be opaque; a see-through pixel set
// afterwards must still send the next drawing through the premultiplied copy.
TEST_F(DrawStraightImageTest, APixelMadeSeeThroughAfterADrawingIsDrawnAsSuch) {
    // An 8 x 6 picture of one opaque colour; the first drawing records it as opaque or clear.
    const std::unique_ptr<Bitmap> picture = BitmapOf(8, 6, PixelFormat32bppARGB, std::vector<ARGB>(48, 0xFF3060A0));
    const auto drawn = [](Bitmap& image) {
        const std::unique_ptr<Bitmap> canvas = WhiteCanvas(16, 12);
        const std::unique_ptr<Graphics> graphics = GraphicsOn(*canvas);
        graphics->SetInterpolationMode(InterpolationModeBilinear);
        EXPECT_EQ(graphics->DrawImage(image, RectF{0, 0, 16, 12}), Ok);
        return PixelsIn(*canvas, Rect{0, 0, 16, 12});
    };
    const std::vector<ARGB> opaque = drawn(*picture);
    // SetPixel changes the pixels, so the bitmap must drop its earlier finding. Index 2 * 8 + 3 =
    // 19 is that pixel in the comparison picture.
    ASSERT_EQ(picture->SetPixel(3, 2, 0x20FF0000), Ok);
    std::vector<ARGB> withSeeThrough(48, 0xFF3060A0);
    withSeeThrough[2 * 8 + 3] = 0x20FF0000;
    const std::vector<ARGB> again = drawn(*picture);
    EXPECT_NE(again, opaque);
    // A fresh bitmap with the same pixels has no earlier finding, so it shows what the changed
    // picture must give.
    EXPECT_EQ(again, drawn(*BitmapOf(8, 6, PixelFormat32bppARGB, withSeeThrough)));
}

}  // namespace
}  // namespace gdiplus

namespace gdiplus {
namespace {

using namespace testing_support;

// A straight-ARGB canvas of opaque and wholly clear pixels, as an animated
// GIF composes one, is the same bytes premultiplied: it is drawn from where
// its rows lie, scaled through cairo, as its premultiplied twin is, with no
// copy of it made.
TEST_F(DrawStraightImageTest, ACanvasOfOpaqueAndClearPixelsIsDrawnWhereItLies) {
    // Rows alternate in bands of 64: even bands start their opaque 64-pixel runs at x 0, odd bands
    // at x 64, with a clear run of 64 between. The result is a checkerboard of opaque and wholly
    // clear blocks.
    constexpr std::int32_t kSide = 512;
    std::vector<ARGB> pixels(kSide * kSide, 0);
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t x = (y / 64) % 2 * 64; x < kSide; x += 128)
            std::fill_n(pixels.begin() + y * kSide + x, 64, 0xFF000000u | static_cast<ARGB>(x * 7 + y));
    // The watch records the largest single allocation made during the drawing; a caller that
    // passes null ignores it.
    const auto drawn = [&](PixelFormat format, std::size_t* largestBlock) {
        const std::unique_ptr<Bitmap> picture = BitmapOf(kSide, kSide, format, pixels);
        const std::unique_ptr<Bitmap> canvas = WhiteCanvas(40, 40);
        const std::unique_ptr<Graphics> graphics = GraphicsOn(*canvas);
        graphics->SetInterpolationMode(InterpolationModeHighQualityBicubic);
        files::testing::AllocationWatch watch;
        // Scaling 512 down to 40 with the best filter rules out the nearest-pixel path, so cairo
        // scales the locked rows.
        EXPECT_EQ(graphics->DrawImage(*picture, RectF{0, 0, 40, 40}), Ok);
        if (largestBlock) *largestBlock = watch.Stop();
        return PixelsIn(*canvas, Rect{0, 0, 40, 40});
    };
    std::size_t largest = 0;
    const std::vector<ARGB> straight = drawn(PixelFormat32bppARGB, &largest);
    // The premultiplied twin holds the same bytes, so it must give the same pixels.
    EXPECT_EQ(straight, drawn(PixelFormat32bppPARGB, nullptr));
    EXPECT_NE(straight, PixelsIn(*WhiteCanvas(40, 40), Rect{0, 0, 40, 40}));
    // The picture takes 512 x 512 x 4 = 1,048,576 bytes; any allocation of a quarter of that
    // (262,144) or more counts as a copy. The check is made only where allocations are watched.
    if (files::testing::AllocationWatch::Watched())
        EXPECT_LT(largest, std::size_t{kSide} * kSide * 4 / 4) << "a copy of the picture was made";
}

}  // namespace
}  // namespace gdiplus
