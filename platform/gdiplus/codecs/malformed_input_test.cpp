// Broken files of every format are refused with a status, never a crash
// (the sanitizer build runs these too).
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/codec_test_support.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

class MalformedInputTest : public CodecTest {};

// Keeps the first size/2 bytes, rounded down, so a 7-byte file keeps 3; an encoded file is cut off
// partway through its data.
std::vector<std::uint8_t> Half(std::vector<std::uint8_t> bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// `chunk` holds the four type bytes and then the data, so the length field written first counts
// only the data; the zlib CRC after it covers the type and the data, as PNG requires.
void PutChunk(std::vector<std::uint8_t>& png, std::vector<std::uint8_t> chunk) {
    PutU32(png, static_cast<std::uint32_t>(chunk.size() - 4), true);
    png.insert(png.end(), chunk.begin(), chunk.end());
    PutU32(png, static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))), true);
}

// A PNG whose header chunk claims the given size (CRCs right), with no data.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header = {'I', 'H', 'D', 'R'};
    PutU32(header, width, true);
    PutU32(header, height, true);
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace all 0: only the
    // width and height are out of range.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(png, header);
    // An empty IDAT and then IEND: a decoder that passes the header checks still finds no pixels.
    PutChunk(png, {'I', 'D', 'A', 'T'});
    PutChunk(png, {'I', 'E', 'N', 'D'});
    return png;
}

// The 14-byte file header with zero size and reserved fields, a pixel offset of 54 whatever
// `headerSize` says, then width, height, one plane and 24 bits; the resize zero-fills the other
// header fields and `pixelBytes` of pixels.
std::vector<std::uint8_t> BmpFile(std::uint32_t headerSize, std::int32_t width, std::int32_t height,
                                  std::size_t pixelBytes) {
    std::vector<std::uint8_t> file = {'B', 'M'};
    PutU32(file, 0);
    PutU32(file, 0);
    PutU32(file, 14 + 40);
    PutU32(file, headerSize);
    PutU32(file, static_cast<std::uint32_t>(width));
    PutU32(file, static_cast<std::uint32_t>(height));
    PutU16(file, 1);
    PutU16(file, 24);
    file.resize(14 + 40 + pixelBytes, 0);
    return file;
}

TEST_F(MalformedInputTest, BrokenFilesOfEveryFormatAreRefused) {
    auto picture = Pattern(64, 48, PixelFormat24bppRGB);
    // Little-endian TIFF whose first directory offset lies far past the file's eight bytes.
    std::vector<std::uint8_t> tiffPointingAway = {'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0x7F};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Status status;
    };
    // A 4x4 24-bit BMP needs rows of 12 bytes (already a multiple of 4), 48 bytes in all, so 47 is
    // one byte short and 48 is whole.
    const std::vector<Case> cases = {
        {"BmpShortPixels", BmpFile(40, 4, 4, 47), InvalidParameter},
        {"BmpHeaderSize30", BmpFile(30, 4, 4, 48), InvalidParameter},
        {"BmpHugeDimensions", BmpFile(40, 1 << 20, 1 << 20, 16), InvalidParameter},
        {"BmpSignatureOnly", {'B', 'M'}, InvalidParameter},
        {"PngTruncated", Half(Encode(*picture, kPngCodec.clsid)), InvalidParameter},
        // Past the pixel ceiling: memory refused, before anything is made.
        {"PngHugeDimensions", PngClaiming(900000, 900000), OutOfMemory},
        {"PngZeroWidth", PngClaiming(0, 10), InvalidParameter},
        {"JpegTruncated", Half(Encode(*picture, kJpegCodec.clsid)), InvalidParameter},
        {"JpegMarkersOnly", {0xFF, 0xD8, 0xFF, 0xD9}, InvalidParameter},
        {"GifTruncated", Half(Encode(*picture, kGifCodec.clsid)), InvalidParameter},
        {"GifHeaderOnly", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, InvalidParameter},
        {"TiffTruncated", Half(Encode(*picture, kTiffCodec.clsid)), InvalidParameter},
        {"TiffDirectoryPastTheEnd", tiffPointingAway, InvalidParameter},
        {"IcoWithoutImages", {0, 0, 1, 0, 0, 0}, InvalidParameter},
        {"NothingKnown", {'n', 'o', 'p', 'e'}, UnknownImageFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Image> image;
        // Each failure must give its own status and leave `image` empty.
        EXPECT_EQ(Decode(c.bytes, image), c.status);
        EXPECT_FALSE(image);
    }
}

TEST_F(MalformedInputTest, TheDecodeBudgetBoundsWhatAFileMayAskFor) {
    auto picture = Pattern(64, 48, PixelFormat24bppRGB);
    // The budget is process-wide: it is saved and put back so later tests decode under the usual
    // limit.
    const std::uint64_t saved = MaxDecodedImageBytes();
    // 64 * 48 * 3 = 9216 bytes of pixels, so a limit of 9215 refuses each of these formats.
    SetMaxDecodedImageBytes(64 * 48 * 3 - 1);  // one byte short of the 24-bit pixels
    for (const Guid& clsid : {kBmpCodec.clsid, kPngCodec.clsid, kJpegCodec.clsid, kTiffCodec.clsid}) {
        std::unique_ptr<Image> image;
        EXPECT_EQ(Decode(Encode(*picture, clsid), image), InvalidParameter);
    }
    SetMaxDecodedImageBytes(saved);
}

}  // namespace
}  // namespace gdiplus::codecs
