// Files of a few hundred bytes that claim gigabytes are refused with
// InvalidParameter before anything of that size is allocated (the sanitizer
// build runs these too, where such an allocation would also fail the test).
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <string>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/testing/picture_shapes.h"
#include "platform/gdiplus/pixel_ceiling.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

class DecompressionBombTest : public CodecTest {};

// The bound is wide (the machine may be busy); an allocation of a gigabyte
// and its clearing take seconds.
constexpr auto kQuickly = std::chrono::milliseconds(500);

void PutChunk(std::vector<std::uint8_t>& png, std::vector<std::uint8_t> chunk) {
    PutU32(png, static_cast<std::uint32_t>(chunk.size() - 4), true);
    png.insert(png.end(), chunk.begin(), chunk.end());
    PutU32(png, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))), true);
}

// 57 bytes: signature, a 1 x 1 header, and a chunk of `type` that declares
// 1 GiB of data of which 16 bytes follow.
std::vector<std::uint8_t> PngDeclaringAHugeChunk(const char* type) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header = {'I', 'H', 'D', 'R'};
    PutU32(header, 1, true);
    PutU32(header, 1, true);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(png, header);
    PutU32(png, 1u << 30, true);
    png.insert(png.end(), type, type + 4);
    png.resize(png.size() + 16, 'x');
    return png;
}

// 214 bytes: a 4-bit run-length BMP of 117,440,521 x 1 pixels and the given
// number of planes, whose runs could draw a few thousand pixels at most.
std::vector<std::uint8_t> RleBmpBomb(std::uint16_t planes) {
    std::vector<std::uint8_t> file = {'B', 'M'};
    PutU32(file, 214);
    PutU32(file, 0);
    PutU32(file, 14 + 40 + 64);
    PutU32(file, 40);
    PutU32(file, 117'440'521);
    PutU32(file, 1);
    PutU16(file, planes);
    PutU16(file, 4);
    PutU32(file, 2);  // RLE4
    PutU32(file, 96);
    PutU32(file, 2835);
    PutU32(file, 2835);
    PutU32(file, 16);
    PutU32(file, 0);
    for (std::uint32_t i = 0; i < 16; ++i) PutU32(file, i * 0x111111u);
    // Runs of 255 pixels, then the end of the bitmap.
    while (file.size() < 212) file.insert(file.end(), {255, 0x12});
    file.insert(file.end(), {0, 1});
    return file;
}

void ExpectRefusedQuickly(const std::vector<std::uint8_t>& bytes) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Image> image;
    EXPECT_EQ(Decode(bytes, image), InvalidParameter);
    EXPECT_FALSE(image);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickly);
}

TEST_F(DecompressionBombTest, APngDeclaringAGigabyteChunkIsRefusedAtOnce) {
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sCAL", "pCAL", "sPLT"}) {
        SCOPED_TRACE(type);
        const std::vector<std::uint8_t> png = PngDeclaringAHugeChunk(type);
        ASSERT_EQ(png.size(), 57u);
        ExpectRefusedQuickly(png);
    }
}

TEST_F(DecompressionBombTest, ARunLengthBmpOfAHundredMillionPixelsIsRefused) {
    for (std::uint16_t planes : {0, 1}) {
        SCOPED_TRACE(planes);
        const std::vector<std::uint8_t> bmp = RleBmpBomb(planes);
        ASSERT_EQ(bmp.size(), 214u);
        ExpectRefusedQuickly(bmp);
    }
}

TEST_F(DecompressionBombTest, SizesAreJudgedAgainstTheFile) {
    // A 4000 x 4000 ARGB page (64 MB) needs more than a few bytes of file ...
    EXPECT_EQ(CheckDecodedSize(4000, 4000, 32, 200), InvalidParameter);
    // ... but not more than its compression can pack, and small images are never judged.
    EXPECT_EQ(CheckDecodedSize(4000, 4000, 32, 64'000'000 / kMaxDecodedBytesPerFileByte + 1), Ok);
    EXPECT_EQ(CheckDecodedSize(1000, 1000, 32, 1), Ok);
    // Beyond the pixel ceiling nothing helps: that is memory refused.
    EXPECT_EQ(CheckDecodedSize(1u << 20, 1u << 20, 32, 1ull << 40), OutOfMemory);
}

// One pixel ceiling for every picture a decoder makes, whatever its depth
// and however large its file: refused as out of memory before anything is
// allocated; a page of the ceiling's size is made.
TEST_F(DecompressionBombTest, APicturePastThePixelCeilingIsOutOfMemoryBeforeAnyAllocation) {
    constexpr std::uint64_t kHuge = 1ull << 40;  // a file that could hold any picture
    struct Case {
        std::uint64_t width, height;
        PixelFormat format;
        Status status;
    } cases[] = {
        {9922, 14032, PixelFormat1bppIndexed, Ok},              // A4 at 1200 dpi
        {kMaxPicturePixels, 1, PixelFormat1bppIndexed, Ok},     // the ceiling in one row
        {kMaxPicturePixels + 1, 1, PixelFormat1bppIndexed, OutOfMemory},
        {12248, 12248, PixelFormat1bppIndexed, OutOfMemory},    // 150,013,504 pixels in 19 MB
        {15000, 10001, PixelFormat8bppIndexed, OutOfMemory},
        {28000, 28000, PixelFormat1bppIndexed, OutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(CheckDecodedSize(c.width, c.height, GetPixelFormatSize(c.format), kHuge), c.status);
        std::unique_ptr<Bitmap> made;
        EXPECT_EQ(NewDecodedBitmap(c.width, c.height, c.format, made), c.status);
        EXPECT_EQ(made != nullptr, c.status == Ok);
        made.reset();
        EXPECT_EQ(NewFilledBitmap(c.width, c.height, c.format, made), c.status);
        EXPECT_EQ(made != nullptr, c.status == Ok);
    }
}

// An icon of one PNG of 28,000 x 28,000 black pixels (98 MB at one bit, in
// a file of a hundred kilobytes), and the PNG alone: refused before its
// pixels are made.
TEST_F(DecompressionBombTest, AVastPngInAnIconOrAloneIsOutOfMemory) {
    const std::string png = BlackPng(28000, 28000);
    ASSERT_LT(png.size(), 200'000u);
    for (const std::string& file : {png, IconOfPng(png)}) {
        std::unique_ptr<Image> image;
        EXPECT_EQ(Decode(std::vector<std::uint8_t>(file.begin(), file.end()), image), OutOfMemory);
        EXPECT_FALSE(image);
    }
    const std::string small = IconOfPng(BlackPng(300, 200));
    std::unique_ptr<Image> image;
    ASSERT_EQ(Decode(std::vector<std::uint8_t>(small.begin(), small.end()), image), Ok);
    EXPECT_EQ(image->GetWidth(), 300u);
    EXPECT_EQ(image->GetHeight(), 200u);
}

}  // namespace
}  // namespace gdiplus::codecs
