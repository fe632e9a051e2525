/*
 * Checks Bitmap's factories, pixel access, palette, resolution, cloning, format conversions and
 * the kept opacity answer. Bitmaps come from test_support: MakeBitmap makes one, and PixelsOf and
 * SetPixels read or write every pixel as ARGB, top row first. Several tests reach the same pixels
 * by two routes and compare them: Create against FromOwnedScan0, a whole rectangle against one row
 * at a time, a kept answer against a fresh scan. One test lowers the global byte limit and must
 * restore it with SetMaxBitmapBytes(0) before it ends.
 */
#include "platform/gdiplus/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/pixel_ceiling.h"
#include "platform/gdiplus/test_support.h"

namespace gdiplus {
namespace {

using testing_support::MakeBitmap;
using testing_support::PixelsOf;
using testing_support::SetPixels;

// Every test on this fixture runs after StartedTest's set-up; the one test that needs the layer
// stopped uses a plain TEST instead.
class BitmapTest : public testing_support::StartedTest {};

TEST_F(BitmapTest, NewBitmapsAreZeroedWithTheDefaults) {
    for (PixelFormat format : kAllPixelFormats) {
        SCOPED_TRACE(::testing::Message() << std::hex << format);
        auto bitmap = MakeBitmap(3, 2, format);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetType(), ImageTypeBitmap);
        EXPECT_EQ(bitmap->GetWidth(), 3u);
        EXPECT_EQ(bitmap->GetHeight(), 2u);
        EXPECT_EQ(bitmap->GetPixelFormat(), format);
        EXPECT_EQ(bitmap->GetHorizontalResolution(), 96.0f);
        EXPECT_EQ(bitmap->GetRawFormat(), ImageFormatMemoryBMP);
        ColorPalette palette;
        ASSERT_EQ(bitmap->GetPalette(palette), Ok);
        // A format that is not indexed reports DefaultPalette of its own format too, and
        // GetPaletteSize must agree with that palette's Count.
        EXPECT_EQ(palette, DefaultPalette(format));
        EXPECT_EQ(bitmap->GetPaletteSize(), ColorPalette::SizeFor(palette.Count));
        // A format without alpha reads zero bytes as opaque black, so 24bpp gives 0xFF000000. For
        // the indexed formats this also requires entry 0 of each DefaultPalette to be opaque
        // black.
        const ARGB zero = IsAlphaPixelFormat(format) ? 0x00000000 : 0xFF000000;
        EXPECT_EQ(PixelsOf(*bitmap), std::vector<ARGB>(6, zero));
    }
}

TEST_F(BitmapTest, CreateRefusesWhatCannotBeMade) {
    struct Case {
        std::int32_t width, height;
        PixelFormat format;
        Status status;
    } cases[] = {
        {0, 5, PixelFormat24bppRGB, InvalidParameter},
        {5, -1, PixelFormat24bppRGB, InvalidParameter},
        {5, 5, PixelFormat32bppCMYK, InvalidParameter},
        {5, 5, PixelFormatUndefined, InvalidParameter},
        {65536, 65536, PixelFormat32bppARGB, OutOfMemory},  // 16 GiB
    };
    // 65536 × 65536 × 4 bytes is 2^34, past MaxBitmapBytes' 2^31 − 1, so a legal size still fails
    // as OutOfMemory rather than InvalidParameter.
    for (const auto& c : cases) {
        std::unique_ptr<Bitmap> bitmap;
        EXPECT_EQ(Bitmap::Create(c.width, c.height, c.format, bitmap), c.status) << c.width << "x" << c.height;
        // On every failure the out pointer stays empty.
        EXPECT_FALSE(bitmap);
    }
}

// The pixel ceiling holds for every bitmap whatever its depth: a one-bit
// bitmap of 150 million pixels takes 19 MB, but converting, scaling or
// drawing it takes as many 32-bit pixels.
TEST_F(BitmapTest, ABitmapPastThePixelCeilingIsOutOfMemoryAtAnyDepth) {
    struct Case {
        std::int32_t width, height;
        PixelFormat format;
        Status status;
    } cases[] = {
        {9922, 14032, PixelFormat1bppIndexed, Ok},  // A4 at 1200 dpi
        {12248, 12248, PixelFormat1bppIndexed, OutOfMemory},
        {static_cast<std::int32_t>(kMaxPicturePixels) + 1, 1, PixelFormat1bppIndexed, OutOfMemory},
        {15000, 10001, PixelFormat8bppIndexed, OutOfMemory},
    };
    // Each case goes through Create and then FromOwnedScan0. The ceiling lies between 9922 × 14032
    // = 139,225,504 pixels, accepted, and 12248 × 12248 = 150,013,504, refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::unique_ptr<Bitmap> bitmap;
        EXPECT_EQ(Bitmap::Create(c.width, c.height, c.format, bitmap), c.status);
        EXPECT_EQ(bitmap != nullptr, c.status == Ok);
        bitmap.reset();
        // The block is allocated even for a size that must be refused: at 1 bit a 12248-pixel row
        // is about 1531 bytes, about 19 MB in all. FromOwnedScan0 must free it when it refuses.
        const std::int32_t stride = static_cast<std::int32_t>(DefaultStride(c.width, c.format));
        OwnedBuffer pixels = AllocBuffer(static_cast<std::size_t>(stride) * static_cast<std::size_t>(c.height));
        ASSERT_TRUE(pixels);
        EXPECT_EQ(Bitmap::FromOwnedScan0(c.width, c.height, stride, c.format, std::move(pixels), bitmap), c.status);
        EXPECT_EQ(bitmap != nullptr, c.status == Ok);
    }
}

TEST_F(BitmapTest, ALowerCeilingRefusesALargerBitmapUntilItIsRestored) {
    std::unique_ptr<Bitmap> bitmap;
    // 512 × 512 × 4 = 1,048,576 bytes, exactly 2^20, so the limit is inclusive. 512 × 513 × 4 =
    // 1,050,624 passes it by one row.
    SetMaxBitmapBytes(std::int64_t{1} << 20);
    EXPECT_EQ(Bitmap::Create(512, 512, PixelFormat32bppARGB, bitmap), Ok);  // 1 MB exactly
    EXPECT_EQ(Bitmap::Create(512, 513, PixelFormat32bppARGB, bitmap), OutOfMemory);
    // The limit belongs to no bitmap; 0 puts back INT32_MAX, so later tests do not run under 1 MB.
    SetMaxBitmapBytes(0);
    EXPECT_EQ(MaxBitmapBytes(), INT32_MAX);
    EXPECT_EQ(Bitmap::Create(512, 513, PixelFormat32bppARGB, bitmap), Ok);
}

TEST_F(BitmapTest, BorrowedPixelsStayTheCallers) {
    // 24bpp stores blue, green, red. Two pixels take 6 bytes, padded to the 8-byte stride.
    std::vector<std::uint8_t> pixels = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,   // red, green
                                        0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0};  // blue, white
    {
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(Bitmap::FromScan0(2, 2, 8, PixelFormat24bppRGB, pixels.data(), bitmap), Ok);
        EXPECT_EQ(PixelsOf(*bitmap), (std::vector<ARGB>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
        // Pixel (1,1) starts at 8 + 3 = byte 11, its blue byte, so the 0x30 of 0xFF102030 lands
        // there.
        ASSERT_EQ(bitmap->SetPixel(1, 1, 0xFF102030), Ok);
    }
    EXPECT_EQ(pixels[11], 0x30);  // the write reached the caller's memory, which outlived the bitmap
}

TEST_F(BitmapTest, BottomUpRowsReadTopRowFirst) {
    std::vector<std::uint8_t> pixels = {0, 0, 0, 0,      // bottom row in memory
                                        0xFF, 0, 0, 0};  // top row
    std::unique_ptr<Bitmap> bitmap;
    // scan0 points at the top row, 4 bytes in. The stride of −4 puts row 1 at the vector's start.
    // In the default 8-bit palette index 0xFF reads white and index 0 reads black.
    ASSERT_EQ(Bitmap::FromScan0(1, 2, -4, PixelFormat8bppIndexed, pixels.data() + 4, bitmap), Ok);
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<ARGB>{0xFFFFFFFF, 0xFF000000}));
}

TEST_F(BitmapTest, FromScan0RefusesBadLayouts) {
    std::vector<std::uint8_t> pixels(64);
    struct Case {
        std::int32_t stride;
        PixelFormat format;
    } cases[] = {
        {6, PixelFormat24bppRGB},   // not a multiple of 4
        {4, PixelFormat24bppRGB},   // shorter than a row of 2 pixels
        {-4, PixelFormat24bppRGB},
        {8, PixelFormat32bppCMYK},
    };
    // 6 is not a multiple of 4. 4 and −4 are shorter than the 6 bytes of two 24-bit pixels. CMYK
    // is not supported.
    for (const auto& c : cases) {
        std::unique_ptr<Bitmap> bitmap;
        EXPECT_EQ(Bitmap::FromScan0(2, 2, c.stride, c.format, pixels.data(), bitmap), InvalidParameter) << c.stride;
    }
    std::unique_ptr<Bitmap> allocated;
    // With no pixels the stride is not checked and the bitmap allocates its own, as Create does.
    ASSERT_EQ(Bitmap::FromScan0(2, 2, 0, PixelFormat24bppRGB, nullptr, allocated), Ok);
    EXPECT_EQ(allocated->GetWidth(), 2u);
}

TEST_F(BitmapTest, OwnedPixelsAreFreedWithTheBitmap) {
    OwnedBuffer pixels = AllocBuffer(8);
    pixels[0] = 0x01;
    std::unique_ptr<Bitmap> bitmap;
    // Two 8-bit pixels take 2 bytes, padded to a stride of 4, so the 8-byte block holds exactly
    // two rows.
    ASSERT_EQ(Bitmap::FromOwnedScan0(2, 2, 4, PixelFormat8bppIndexed, std::move(pixels), bitmap), Ok);
    ARGB colour;
    ASSERT_EQ(bitmap->GetPixel(0, 0, colour), Ok);
    EXPECT_EQ(colour, 0xFF800000u);  // entry 1 of the halftone palette
    bitmap.reset();                  // the leak checker would see a block left behind

    std::unique_ptr<Bitmap> refused;
    // An owned block needs a positive stride. A null block is refused, unlike FromScan0, which
    // allocates for a null.
    EXPECT_EQ(Bitmap::FromOwnedScan0(2, 2, -4, PixelFormat8bppIndexed, AllocBuffer(8), refused), InvalidParameter);
    EXPECT_EQ(Bitmap::FromOwnedScan0(2, 2, 4, PixelFormat8bppIndexed, nullptr, refused), InvalidParameter);
}

TEST_F(BitmapTest, PixelsOutsideTheBitmapAreRefused) {
    auto bitmap = MakeBitmap(3, 2, PixelFormat32bppARGB);
    ARGB colour;
    // Each pair is one step past one edge of a 3 × 2 bitmap.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        EXPECT_EQ(bitmap->GetPixel(x, y, colour), InvalidParameter) << x << "," << y;
        EXPECT_EQ(bitmap->SetPixel(x, y, 0), InvalidParameter) << x << "," << y;
    }
}

TEST_F(BitmapTest, SetPixelOnAnIndexedBitmapTakesTheNearestEntry) {
    auto bitmap = MakeBitmap(2, 1, PixelFormat1bppIndexed);
    // The 1-bit default palette is black and white: 0xD0 grey is nearer white, 0x30 nearer black.
    SetPixels(*bitmap, {0xFFD0D0D0, 0xFF303030});
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<ARGB>{0xFFFFFFFF, 0xFF000000}));
}

TEST_F(BitmapTest, ResolutionMustBePositive) {
    auto bitmap = MakeBitmap(1, 1, PixelFormat24bppRGB);
    ASSERT_EQ(bitmap->SetResolution(72.5f, 300.0f), Ok);
    EXPECT_EQ(bitmap->GetHorizontalResolution(), 72.5f);
    EXPECT_EQ(bitmap->GetVerticalResolution(), 300.0f);
    EXPECT_EQ(bitmap->SetResolution(0.0f, 300.0f), InvalidParameter);
    EXPECT_EQ(bitmap->SetResolution(300.0f, -1.0f), InvalidParameter);
    // NaN fails the "above 0" test. The check at the end shows a refused call leaves both
    // resolutions unchanged.
    EXPECT_EQ(bitmap->SetResolution(std::nanf(""), 300.0f), InvalidParameter);
    EXPECT_EQ(bitmap->GetHorizontalResolution(), 72.5f);
}

TEST_F(BitmapTest, PaletteRoundTripsAndRecolours) {
    auto bitmap = MakeBitmap(1, 1, PixelFormat8bppIndexed);
    ColorPalette grey;
    grey.Flags = PaletteFlagsGrayScale;
    grey.Count = 256;
    for (std::uint32_t i = 0; i < 256; ++i) grey.Entries[i] = MakeARGB(0xFF, i, i, i);
    ASSERT_EQ(bitmap->SetPalette(grey), Ok);
    ColorPalette back;
    ASSERT_EQ(bitmap->GetPalette(back), Ok);
    EXPECT_EQ(back, grey);
    // 1032 = 8 + 4 × 256: Flags and Count, then 256 four-byte entries.
    EXPECT_EQ(bitmap->GetPaletteSize(), 1032u);
    // 0x40 grey matches entry 0x40 of the grey palette exactly, so the nearest entry gives it back
    // unchanged.
    ASSERT_EQ(bitmap->SetPixel(0, 0, 0xFF404040), Ok);
    ARGB colour;
    ASSERT_EQ(bitmap->GetPixel(0, 0, colour), Ok);
    EXPECT_EQ(colour, 0xFF404040u);

    ColorPalette tooLong;
    // 257 is past the 256 entries an 8-bit index can address.
    tooLong.Count = 257;
    EXPECT_EQ(bitmap->SetPalette(tooLong), InvalidParameter);
}

TEST_F(BitmapTest, CloneCopiesEverything) {
    auto bitmap = MakeBitmap(3, 2, PixelFormat4bppIndexed);
    SetPixels(*bitmap, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080});
    ASSERT_EQ(bitmap->SetResolution(200.0f, 100.0f), Ok);
    ASSERT_EQ(bitmap->SetPropertyItem(PropertyItem{0x10F, 4, PropertyTagTypeASCII, {'A', 'c', 'm', 0}}), Ok);
    bitmap->SetRawFormat(ImageFormatTIFF);

    std::unique_ptr<Image> clone;
    ASSERT_EQ(bitmap->Clone(clone), Ok);
    auto* copy = dynamic_cast<Bitmap*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(PixelsOf(*copy), PixelsOf(*bitmap));
    EXPECT_EQ(copy->GetPixelFormat(), PixelFormat4bppIndexed);
    EXPECT_EQ(copy->GetHorizontalResolution(), 200.0f);
    EXPECT_EQ(copy->GetVerticalResolution(), 100.0f);
    EXPECT_EQ(copy->GetAllPropertyItems(), bitmap->GetAllPropertyItems());
    EXPECT_EQ(copy->GetRawFormat(), ImageFormatTIFF);

    // A write to the copy must not reach the original, so the two share no pixel buffer.
    ASSERT_EQ(copy->SetPixel(0, 0, 0xFF000000), Ok);  // the copy has pixels of its own
    ARGB colour;
    ASSERT_EQ(bitmap->GetPixel(0, 0, colour), Ok);
    EXPECT_EQ(colour, 0xFFFF0000u);
}

TEST_F(BitmapTest, CloneAreaConvertsTheRectangle) {
    auto bitmap = MakeBitmap(3, 2, PixelFormat24bppRGB);
    SetPixels(*bitmap, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFF00});
    ASSERT_EQ(bitmap->SetResolution(150.0f, 150.0f), Ok);
    ASSERT_EQ(bitmap->SetPropertyItem(PropertyItem{0x10F, 1, PropertyTagTypeASCII, {0}}), Ok);

    std::unique_ptr<Bitmap> area;
    // Columns 1–2 of both rows give green, blue, black and yellow. These pure colours come back
    // exactly through the default 8-bit palette.
    ASSERT_EQ(bitmap->CloneArea(Rect{1, 0, 2, 2}, PixelFormat8bppIndexed, area), Ok);
    EXPECT_EQ(area->GetWidth(), 2u);
    EXPECT_EQ(area->GetPixelFormat(), PixelFormat8bppIndexed);
    EXPECT_EQ(PixelsOf(*area), (std::vector<ARGB>{0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFF00}));
    EXPECT_EQ(area->GetHorizontalResolution(), 150.0f);
    // The source had one property item; CloneArea drops it, unlike Clone.
    EXPECT_EQ(area->GetPropertyCount(), 0u);
    ColorPalette palette;
    ASSERT_EQ(area->GetPalette(palette), Ok);
    EXPECT_EQ(palette, DefaultPalette(PixelFormat8bppIndexed));

    std::unique_ptr<Bitmap> same;
    ASSERT_EQ(bitmap->CloneArea(Rect{0, 1, 3, 1}, PixelFormatDontCare, same), Ok);
    EXPECT_EQ(same->GetPixelFormat(), PixelFormat24bppRGB);
}

TEST_F(BitmapTest, CloneAreaRefusesRectanglesThatAreEmptyOrNotInside) {
    auto bitmap = MakeBitmap(4, 3, PixelFormat32bppARGB);
    // In order: zero width, zero height, negative width, negative x, negative y, x + width = 5 >
    // 4, y + height = 4 > 3, x at the width. The last one has x = INT32_MAX, where x + 1
    // overflows, so the inside test must not wrap round.
    const Rect refused[] = {{0, 0, 0, 3}, {0, 0, 4, 0}, {0, 0, -1, 2}, {-1, 0, 2, 2}, {0, -1, 2, 2},
                            {3, 0, 2, 1}, {0, 2, 1, 2}, {4, 0, 1, 1}, {INT32_MAX, 0, 1, 1}};
    for (const Rect& rect : refused) {
        std::unique_ptr<Bitmap> area;
        EXPECT_EQ(bitmap->CloneArea(rect, PixelFormat32bppARGB, area), InvalidParameter)
            << rect.X << "," << rect.Y << " " << rect.Width << "x" << rect.Height;
        EXPECT_FALSE(area);
    }
    std::unique_ptr<Bitmap> area;
    EXPECT_EQ(bitmap->CloneArea(Rect{0, 0, 4, 3}, PixelFormat32bppCMYK, area), InvalidParameter);
    // The bottom-right pixel alone is inside: bounds include the start and exclude the end.
    EXPECT_EQ(bitmap->CloneArea(Rect{3, 2, 1, 1}, PixelFormat32bppARGB, area), Ok);
}

// A plain TEST has no fixture, so the layer starts out stopped. ScopedStartup starts it only for
// its own block, and the bitmap made there still works after the stop.
TEST(BitmapWithoutStartup, FactoriesNeedTheLayerStarted) {
    ASSERT_FALSE(IsStarted());
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(Bitmap::Create(1, 1, PixelFormat24bppRGB, bitmap), GdiplusNotInitialized);
    std::uint8_t pixels[4] = {};
    EXPECT_EQ(Bitmap::FromScan0(1, 1, 4, PixelFormat24bppRGB, pixels, bitmap), GdiplusNotInitialized);
    {
        ScopedStartup startup;
        EXPECT_EQ(Bitmap::Create(1, 1, PixelFormat24bppRGB, bitmap), Ok);
    }
    EXPECT_FALSE(IsStarted());
    ARGB colour;
    EXPECT_EQ(bitmap->GetPixel(0, 0, colour), Ok);  // what was made keeps working
}

}  // namespace
}  // namespace gdiplus

namespace gdiplus {
namespace {

// A page-sized conversion is split into bands of rows on several threads:
// it gives what converting one row at a time gives, both ways.
TEST_F(BitmapTest, PageSizedConversionsMatchRowByRowOnes) {
    // 1531 is odd and leaves 3 pixels in the last byte of a 1-bit row (1531 mod 8 = 3), so bands
    // and rows must handle a partial byte.
    constexpr std::int32_t kWidth = 1531, kHeight = 1100;
    const std::pair<PixelFormat, PixelFormat> pairs[] = {
        {PixelFormat24bppRGB, PixelFormat32bppARGB},   {PixelFormat32bppARGB, PixelFormat24bppRGB},
        {PixelFormat32bppPARGB, PixelFormat32bppARGB}, {PixelFormat8bppIndexed, PixelFormat32bppARGB},
        {PixelFormat1bppIndexed, PixelFormat24bppRGB}, {PixelFormat24bppRGB, PixelFormat8bppIndexed},
        {PixelFormat48bppRGB, PixelFormat24bppRGB},
    };
    for (auto [own, other] : pairs) {
        SCOPED_TRACE(::testing::Message() << std::hex << own << " / " << other);
        auto source = MakeBitmap(kWidth, kHeight, own);
        ASSERT_TRUE(source);
        BitmapData data;
        const Rect all{0, 0, kWidth, kHeight};
        // A write lock in the bitmap's own format without a user buffer points straight into its
        // rows. Filling Stride bytes per row therefore fills the padding too, and nothing is read
        // at the lock.
        ASSERT_EQ(source->LockBits(all, ImageLockModeWrite, own, data), Ok);
        // A fixed seed and a shift-and-xor step give the same bytes on every run.
        std::uint32_t noise = 88172645u;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            auto* row = static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
            for (std::int32_t i = 0; i < data.Stride; ++i) {
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                row[i] = static_cast<std::uint8_t>(noise);
            }
        }
        ASSERT_EQ(source->UnlockBits(data), Ok);

        // The row's bytes rounded up to a multiple of 4: 1531 × 3 = 4593 becomes 4596 at 24 bits.
        const std::int32_t stride = static_cast<std::int32_t>((RowBytes(kWidth, other) + 3) / 4 * 4);
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(stride) * kHeight), byRow(whole.size());
        ASSERT_EQ(source->CopyPixels(all, other, stride, whole.data()), Ok);
        for (std::int32_t y = 0; y < kHeight; ++y)
            ASSERT_EQ(source->CopyPixels(Rect{0, y, kWidth, 1}, other, stride, byRow.data() + static_cast<std::size_t>(y) * stride), Ok);
        EXPECT_TRUE(whole == byRow) << "out of the bitmap";

        auto intoWhole = MakeBitmap(kWidth, kHeight, own), intoRows = MakeBitmap(kWidth, kHeight, own);
        ColorPalette palette;
        // Both targets take the source's palette, so an indexed format maps colours through the
        // same entries on both routes.
        source->GetPalette(palette);
        ASSERT_EQ(intoWhole->SetPalette(palette), Ok);
        ASSERT_EQ(intoRows->SetPalette(palette), Ok);
        ASSERT_EQ(intoWhole->WritePixels(all, other, stride, whole.data()), Ok);
        for (std::int32_t y = 0; y < kHeight; ++y)
            ASSERT_EQ(intoRows->WritePixels(Rect{0, y, kWidth, 1}, other, stride, whole.data() + static_cast<std::size_t>(y) * stride), Ok);
        // The whole rows are compared as bytes, not as ARGB, so any difference in the stored bits
        // shows.
        EXPECT_TRUE(testing_support::RowBytesOf(*intoWhole) == testing_support::RowBytesOf(*intoRows)) << "into the bitmap";
    }
}

}  // namespace
}  // namespace gdiplus

namespace gdiplus {
namespace {

// Whether a 32-bit page is opaque is kept between drawings; every way its
// pixels can change must make the next answer a fresh one.
TEST_F(BitmapTest, OpacityIsKeptOnlyUntilThePixelsMayChange) {
    constexpr std::int32_t kWidth = 5, kHeight = 3;  // odd: a last pixel read alone
    // Its alpha, 0x80, is neither full nor zero. Any change that writes it must turn the answer
    // false.
    constexpr ARGB kSeeThrough = 0x80204060;
    const auto opaquePage = [](PixelFormat format) {
        std::unique_ptr<Bitmap> page = MakeBitmap(kWidth, kHeight, format);
        SetPixels(*page, std::vector<ARGB>(kWidth * kHeight, 0xFFF0E0D0));
        return page;
    };
    struct Change {
        const char* what;
        std::function<void(Bitmap&)> make;
    };
    const Change changes[] = {
        {"SetPixel", [&](Bitmap& b) { ASSERT_EQ(b.SetPixel(kWidth - 1, 1, kSeeThrough), Ok); }},
        {"WritePixels", [&](Bitmap& b) {
             const ARGB pixel = kSeeThrough;
             // One pixel with a stride of 4 bytes.
             ASSERT_EQ(b.WritePixels(Rect{2, 2, 1, 1}, PixelFormat32bppARGB, 4, &pixel), Ok);
         }},
        {"a write lock on the rows themselves", [&](Bitmap& b) {
             BitmapData data;
             // A whole-image lock in the own format points at the rows themselves, so the bitmap
             // cannot see the write until the unlock.
             ASSERT_EQ(b.LockBits(Rect{0, 0, kWidth, kHeight}, ImageLockModeWrite, b.GetPixelFormat(), data), Ok);
             EXPECT_FALSE(b.Every32BitPixelOpaqueOrClear());  // not while it is being written
             // Row 1, last pixel (4 × 4 bytes in), byte 3: the alpha byte of a 32-bit pixel, set
             // to 0x10.
             static_cast<std::uint8_t*>(data.Scan0)[data.Stride + 4 * (kWidth - 1) + 3] = 0x10;
             ASSERT_EQ(b.UnlockBits(data), Ok);
         }},
        {"a write lock through a converted buffer", [&](Bitmap& b) {
             BitmapData data;
             // A 64-bit lock differs from the bitmap's format, so it gets a buffer of the layer.
             // Read fills it at the lock, and Write converts it back at the unlock.
             ASSERT_EQ(b.LockBits(Rect{1, 0, 2, 1}, ImageLockModeRead | ImageLockModeWrite, PixelFormat64bppARGB, data), Ok);
             // 0x1000 of 0xFFFF converts back to a partial alpha, neither clear nor opaque.
             static_cast<std::uint16_t*>(data.Scan0)[3] = 0x1000;  // the first pixel's alpha
             ASSERT_EQ(b.UnlockBits(data), Ok);
         }},
    };
    // Opaque and all-zero pixels have the same bytes straight or premultiplied, so both formats
    // must give the same answers.
    for (PixelFormat format : {PixelFormat32bppARGB, PixelFormat32bppPARGB}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            std::unique_ptr<Bitmap> page = opaquePage(format);
            // The first call scans the pixels; the second must give the kept answer without a
            // change in between.
            EXPECT_TRUE(page->Every32BitPixelOpaqueOrClear());
            EXPECT_TRUE(page->Every32BitPixelOpaqueOrClear());  // the kept answer
            change.make(*page);
            EXPECT_FALSE(page->Every32BitPixelOpaqueOrClear());
        }
    }
    // 24-bit pixels are always opaque, yet the answer is false for any format but the two 32-bit
    // ones.
    EXPECT_FALSE(MakeBitmap(kWidth, kHeight, PixelFormat24bppRGB)->Every32BitPixelOpaqueOrClear());

    // Borrowed pixels change behind the bitmap's back: read at every call.
    std::vector<std::uint32_t> borrowed(kWidth * kHeight, 0xFFFFFFFFu);
    std::unique_ptr<Bitmap> view;
    // Stride 5 × 4 = 20 bytes, rows with no padding.
    ASSERT_EQ(Bitmap::FromScan0(kWidth, kHeight, kWidth * 4, PixelFormat32bppARGB,
                                reinterpret_cast<std::uint8_t*>(borrowed.data()), view),
              Ok);
    EXPECT_TRUE(view->Every32BitPixelOpaqueOrClear());
    // Alpha 0 with nonzero colour is not all zero, so it counts as neither clear nor opaque.
    borrowed.back() = 0x00FFFFFFu;
    EXPECT_FALSE(view->Every32BitPixelOpaqueOrClear());
    // Wholly clear (zero) is the same premultiplied: an animation's canvas.
    borrowed.back() = 0;
    // Borrowed pixels are scanned again, so zeroing the last pixel makes the answer true at once.
    EXPECT_TRUE(view->Every32BitPixelOpaqueOrClear());
}

}  // namespace
}  // namespace gdiplus
