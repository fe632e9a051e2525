#include "platform/gdiplus/codecs/wmf_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"
#include "platform/process/request_process.h"

namespace gdiplus::codecs {
namespace {

using process::BytesOf;

ARGB pixel(Bitmap& bitmap, int x, int y) {
    ARGB color = 0;
    EXPECT_EQ(bitmap.GetPixel(x, y, color), Ok);
    return color;
}

class WmfRenderer : public testing_support::CodecTest {};

// Two inches by one, the left inch red.
const std::string kRedLeftHalf = wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});

TEST_F(WmfRenderer, APlaceableMetafileHasTheSizeOfItsFrame) {
    const struct {
        double dpi;
        std::int32_t width, height;
    } cases[] = {{96, 192, 96}, {72, 144, 72}, {300, 600, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        std::int32_t width = 0, height = 0;
        ASSERT_TRUE(WmfPixelSize(BytesOf(kRedLeftHalf), c.dpi, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// Two inches by one, the left inch white: drawn white stays opaque over nothing.
const std::string kWhiteLeftHalf = wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x00FFFFFF});

TEST_F(WmfRenderer, TheFrameIsScaledIntoTheAskedSizeOverTheBackground) {
    const struct {
        const std::string& wmf;
        std::int32_t width, height;
        MetafileBackground background;
        ARGB inside;  // the rectangle
        ARGB beyond;  // the frame where the metafile draws nothing
    } cases[] = {{kRedLeftHalf, 192, 96, MetafileBackground::OpaqueWhite, 0xFFFF0000u, 0xFFFFFFFFu},
                 {kRedLeftHalf, 384, 192, MetafileBackground::Transparent, 0xFFFF0000u, 0x00000000u},
                 {kRedLeftHalf, 96, 48, MetafileBackground::OpaqueWhite, 0xFFFF0000u, 0xFFFFFFFFu},
                 {kRedLeftHalf, 192, 96, MetafileBackground::Transparent, 0xFFFF0000u, 0x00000000u},
                 {kWhiteLeftHalf, 192, 96, MetafileBackground::Transparent, 0xFFFFFFFFu, 0x00000000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " background " << static_cast<int>(c.background) << " inside "
                                        << std::hex << c.inside);
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(RenderWmf(BytesOf(c.wmf), c.width, c.height, c.background, bitmap), Ok);
        ASSERT_EQ(bitmap->GetWidth(), static_cast<std::uint32_t>(c.width));
        ASSERT_EQ(bitmap->GetHeight(), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppARGB);
        EXPECT_EQ(pixel(*bitmap, c.width / 4, c.height / 2), c.inside) << "inside the rectangle, opaque";
        EXPECT_EQ(pixel(*bitmap, c.width * 3 / 4, c.height / 2), c.beyond) << "the frame beyond it";
        EXPECT_EQ(pixel(*bitmap, c.width - 1, 0), c.beyond) << "the far corner";
    }
}

// Placeable files are mostly written with a frame in other units than the
// window their records set (MM_ANISOTROPIC, SETWINDOWORG/EXT): the window
// fills the frame, whatever the units of either. A window of 100 x 60 whose
// right half (50..100) is red.
TEST_F(WmfRenderer, TheRecordsWindowFillsAFrameInOtherUnits) {
    constexpr std::uint16_t kNoMapMode = 0, kAnisotropic = 8;
    const wmf_testing::WmfRectangle rightHalf{50, 0, 100, 60, 0x000000FF};
    const struct {
        const char* name;
        std::string wmf;
        std::int32_t width, height;  // at 96 dpi
    } cases[] = {
        {"twips, no map mode", wmf_testing::placeableWmfOverWindow(1500, 900, 1440, 100, 60, rightHalf, kNoMapMode),
         100, 60},
        {"twips, anisotropic", wmf_testing::placeableWmfOverWindow(1500, 900, 1440, 100, 60, rightHalf, kAnisotropic),
         100, 60},
        {"96 per inch, anisotropic",
         wmf_testing::placeableWmfOverWindow(300, 180, 96, 100, 60, rightHalf, kAnisotropic), 300, 180},
        {"window in the frame's units",
         wmf_testing::placeableWmfOverWindow(100, 60, 96, 100, 60, rightHalf, kAnisotropic), 100, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t width = 0, height = 0;
        ASSERT_TRUE(WmfPixelSize(BytesOf(c.wmf), 96, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(RenderWmf(BytesOf(c.wmf), width, height, MetafileBackground::Transparent, bitmap), Ok);
        int red = 0, clear = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const ARGB colour = pixel(*bitmap, x, y);
                const bool rightPart = x >= width / 2;
                if (rightPart && colour == 0xFFFF0000u) ++red;
                if (!rightPart && colour == 0) ++clear;
            }
        // Whole but for a pixel's seam at the edges.
        EXPECT_GE(red, (width / 2 - 2) * (height - 2)) << "the right half red";
        EXPECT_GE(clear, (width / 2 - 2) * (height - 2)) << "the left half empty";
    }
}

// A window of 100 x 60 units without a map mode, framed in twips (1500 x 900,
// 100 x 60 pixels at 96 dpi): a red rectangle 10..90 x 10..50 drawn with the
// default pen, which is one pixel wide, leaves some 78 x 38 red pixels inside
// its black outline, however the drawing is asked for.
TEST_F(WmfRenderer, TheDefaultPenIsOnePixelWideInAWindowFramedInTwips) {
    const std::string wmf = wmf_testing::placeableOf(
        1500, 900, 1440,
        {{0x020B, {0, 0}},                        // SETWINDOWORG
         {0x020C, {60, 100}},                     // SETWINDOWEXT
         {0x02FC, {0, 0x00FF, 0x0000, 0}},        // CREATEBRUSHINDIRECT: solid red
         {0x012D, {0}},                           // SELECTOBJECT; the pen stays the default
         {0x041B, {50, 90, 10, 10}}});            // RECTANGLE
    const struct {
        const char* name;
        std::function<Status(std::unique_ptr<Bitmap>&)> draw;
    } cases[] = {
        {"at its size", [&](std::unique_ptr<Bitmap>& b) {
             return RenderWmf(BytesOf(wmf), 100, 60, MetafileBackground::OpaqueWhite, b);
         }},
        {"at its own size", [&](std::unique_ptr<Bitmap>& b) {
             return RenderWmfAtOwnSize(BytesOf(wmf), 96, 1.0, MetafileBackground::Transparent, b);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(c.draw(bitmap), Ok);
        ASSERT_EQ(bitmap->GetWidth(), 100u);
        ASSERT_EQ(bitmap->GetHeight(), 60u);
        int red = 0, black = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                red += pixel(*bitmap, x, y) == 0xFFFF0000u;
                black += pixel(*bitmap, x, y) == 0xFF000000u;
            }
        // libwmf takes the rectangle's right and bottom edges in: 79 x 39.
        EXPECT_GE(red, 78 * 38);
        EXPECT_LE(red, 79 * 39);
        EXPECT_LE(black, 2 * (81 + 39)) << "an outline of one pixel";
        EXPECT_EQ(pixel(*bitmap, 10, 30), 0xFF000000u) << "the outline, one pixel wide";
        EXPECT_EQ(pixel(*bitmap, 11, 30), 0xFFFF0000u) << "inside it";
        EXPECT_EQ(pixel(*bitmap, 30, 10), 0xFF000000u) << "the outline's top";
        EXPECT_EQ(pixel(*bitmap, 30, 11), 0xFFFF0000u);
    }
}

// Drawn over nothing, a metafile keeps what it covers and how much: laid over
// white, it is what the same metafile drawn over white is, its text included.
TEST_F(WmfRenderer, ADrawingOverNothingLaidOverWhiteIsTheDrawingOverWhite) {
    const std::string wmf = wmf_testing::placeableOf(
        400, 200, 96,
        wmf_testing::redLeftHalfAnd({wmf_testing::wmfCreateFont(-60), {0x012D, {2}},  // SELECTOBJECT the font
                                     wmf_testing::wmfTextOut(110, 20, "Wag")},
                                    400, 200));
    std::unique_ptr<Bitmap> overWhite, overNothing;
    ASSERT_EQ(RenderWmf(BytesOf(wmf), 400, 200, MetafileBackground::OpaqueWhite, overWhite), Ok);
    ASSERT_EQ(RenderWmf(BytesOf(wmf), 400, 200, MetafileBackground::Transparent, overNothing), Ok);
    int text = 0, clear = 0, worst = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            const ARGB drawn = pixel(*overNothing, x, y), white = pixel(*overWhite, x, y);
            const int alpha = static_cast<int>(drawn >> 24);
            text += x >= 200 && alpha == 255;
            clear += alpha == 0;
            for (int shift : {0, 8, 16}) {
                const int channel = static_cast<int>((drawn >> shift) & 0xFF);
                const int laid = (channel * alpha + 255 * (255 - alpha) + 127) / 255;
                worst = std::max(worst, std::abs(laid - static_cast<int>((white >> shift) & 0xFF)));
            }
        }
    EXPECT_LE(worst, 2) << "laid over white, the drawing over white";
    EXPECT_GT(text, 100) << "the text drawn, opaque";
    EXPECT_GT(clear, 400 * 200 / 4) << "clear where nothing is drawn";
}

TEST_F(WmfRenderer, BytesThatAreNoMetafileAndSizesOutOfBoundsAreRefused) {
    std::unique_ptr<Bitmap> bitmap;
    const std::string emf = std::string("\x01\0\0\0", 4) + std::string(36, '\0') + " EMF" + std::string(60, '\0');
    for (const std::string& bad : {std::string(), std::string("not a metafile at all"), emf,
                                   kRedLeftHalf.substr(0, 30)}) {
        SCOPED_TRACE(bad.size());
        std::int32_t width = 0, height = 0;
        EXPECT_FALSE(WmfPixelSize(BytesOf(bad), 96, width, height));
        EXPECT_NE(RenderWmf(BytesOf(bad), 10, 10, MetafileBackground::Transparent, bitmap), Ok);
    }
    EXPECT_EQ(RenderWmf(BytesOf(kRedLeftHalf), 0, 10, MetafileBackground::OpaqueWhite, bitmap), InvalidParameter);
    EXPECT_EQ(RenderWmf(BytesOf(kRedLeftHalf), 20000, 20000, MetafileBackground::OpaqueWhite, bitmap), InvalidParameter);
    EXPECT_EQ(bitmap, nullptr);
}

// Every cut of a metafile is read as far as it goes, or refused; never a crash.
TEST_F(WmfRenderer, CutMetafilesNeverCrash) {
    for (size_t keep = 1; keep < kRedLeftHalf.size(); keep += 3) {
        std::unique_ptr<Bitmap> bitmap;
        RenderWmf(BytesOf(kRedLeftHalf.substr(0, keep)), 20, 10, MetafileBackground::Transparent, bitmap);
    }
}

}  // namespace
}  // namespace gdiplus::codecs
