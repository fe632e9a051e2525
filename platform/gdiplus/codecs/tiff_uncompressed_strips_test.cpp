// An uncompressed page of strips is read from the file's bytes straight into
// the bitmap, its rows in parts on threads of their own. These tests hold it
// to what libtiff reads of the same file, on the edges of the split (a page
// of one row, rows that do not divide evenly among the parts, a part that
// starts inside a strip, strips that do not follow each other in the file,
// rows with padding), and to failing where libtiff fails: a strip short of
// its rows, a strip that runs past the end of the file, a file cut short
// after it was mapped.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/tiff_memory_file.h"
#include "platform/gdiplus/encoded_bytes.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

struct Page {
    const char* name;
    std::uint32_t width, height;
    std::uint16_t bits, samples, photometric;
    std::uint32_t rowsPerStrip;
    PixelFormat format;
    std::uint16_t fillOrder = FILLORDER_MSB2LSB;
    bool lastStripFirst = false;  // the strips written into the file last one first
};

// Samples that differ from pixel to pixel, row to row and channel to channel.
std::vector<std::uint8_t> StripSamples(const Page& p, std::uint32_t strip, std::uint64_t rowBytes) {
    const std::uint32_t top = strip * p.rowsPerStrip, rows = std::min(p.rowsPerStrip, p.height - top);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(rowBytes * rows));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::uint64_t y = top + i / rowBytes, x = i % rowBytes;
        samples[i] = static_cast<std::uint8_t>(x * 7 + y * 13 + (x * y) % 11);
    }
    return samples;
}

// The page as libtiff writes it. `shortStrip`: that strip is written a row short.
std::vector<std::uint8_t> WritePage(const Page& p, std::int64_t shortStrip = -1) {
    std::vector<std::uint8_t> out;
    TiffMemoryFile file(out);
    TIFF* tif = file.tiff();
    EXPECT_NE(tif, nullptr);
    if (!tif) return out;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_FILLORDER, p.fillOrder);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip);
    if (p.samples == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const auto rowBytes = static_cast<std::uint64_t>(TIFFScanlineSize64(tif));
    const std::uint32_t strips = (p.height + p.rowsPerStrip - 1) / p.rowsPerStrip;
    for (std::uint32_t i = 0; i < strips; ++i) {
        const std::uint32_t s = p.lastStripFirst ? strips - 1 - i : i;
        std::vector<std::uint8_t> samples = StripSamples(p, s, rowBytes);
        if (s == shortStrip) samples.resize(samples.size() - static_cast<std::size_t>(rowBytes));
        EXPECT_GE(TIFFWriteEncodedStrip(tif, s, samples.data(), static_cast<tmsize_t>(samples.size())), 0);
    }
    EXPECT_EQ(TIFFWriteDirectory(tif), 1);
    EXPECT_TRUE(file.Close());
    return out;
}

// The rows of the bitmap as libtiff reads the file (strip by strip), in the
// layer's order (blue first); empty when libtiff cannot read every strip.
std::vector<std::uint8_t> LibtiffRows(const std::vector<std::uint8_t>& bytes) {
    TiffMemoryFile file(bytes);
    TIFF* tif = file.tiff();
    if (!tif) return {};
    std::uint32_t height = 0, rowsPerStrip = 0;
    std::uint16_t samples = 0, bits = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    const auto rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(tif));
    std::vector<std::uint8_t> rows(rowBytes * height);
    for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        const std::uint32_t top = s * rowsPerStrip, count = std::min(rowsPerStrip, height - top);
        if (TIFFReadEncodedStrip(tif, s, rows.data() + top * rowBytes, static_cast<tmsize_t>(count * rowBytes)) !=
            static_cast<tmsize_t>(count * rowBytes))
            return {};
    }
    if (samples >= 3 && bits == 8)
        for (std::size_t i = 0; i < rows.size(); i += samples) std::swap(rows[i], rows[i + 2]);
    return rows;
}

class TiffUncompressedStripsTest : public CodecTest {};

TEST_F(TiffUncompressedStripsTest, RowsReadInPartsAreWhatLibtiffReads) {
    // Pages of a few megabytes, so that their rows are read in parts where
    // the machine has two processors or more.
    const Page pages[] = {
        {"a page of one row", 700000, 1, 8, 3, PHOTOMETRIC_RGB, 1, PixelFormat24bppRGB},
        {"three rows in two parts, strips of two", 350000, 3, 8, 3, PHOTOMETRIC_RGB, 2, PixelFormat24bppRGB},
        {"rows with padding, strips of seven", 1001, 1001, 8, 3, PHOTOMETRIC_RGB, 7, PixelFormat24bppRGB},
        {"RGBA in one strip", 800, 1001, 8, 4, PHOTOMETRIC_RGB, 1001, PixelFormat32bppARGB},
        {"strips of one row", 1000, 1003, 8, 3, PHOTOMETRIC_RGB, 1, PixelFormat24bppRGB},
        {"strips written last first", 1000, 999, 8, 3, PHOTOMETRIC_RGB, 10, PixelFormat24bppRGB, FILLORDER_MSB2LSB,
         true},
        {"bits in reversed order", 1000, 800, 8, 3, PHOTOMETRIC_RGB, 16, PixelFormat24bppRGB, FILLORDER_LSB2MSB},
        {"8-bit grey with padding, strips of three", 2001, 1100, 8, 1, PHOTOMETRIC_MINISBLACK, 3,
         PixelFormat8bppIndexed},
        {"1-bit, strips of five", 16001, 1200, 1, 1, PHOTOMETRIC_MINISWHITE, 5, PixelFormat1bppIndexed},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        const std::vector<std::uint8_t> file = WritePage(p);
        const std::vector<std::uint8_t> expected = LibtiffRows(file);
        ASSERT_FALSE(expected.empty());
        auto image = MustDecode(file);
        ASSERT_TRUE(image);
        Bitmap& bitmap = AsBitmap(*image);
        ASSERT_EQ(bitmap.GetPixelFormat(), p.format);
        EXPECT_TRUE(RowBytesOf(bitmap) == expected);
    }
}

// Where libtiff cannot read a strip, the page fails as it always did.
TEST_F(TiffUncompressedStripsTest, AStripShortOfItsRowsOrPastTheEndFailsAsLibtiffDoes) {
    const Page page{"page", 1000, 1000, 8, 3, PHOTOMETRIC_RGB, 100, PixelFormat24bppRGB};
    const std::vector<std::uint8_t> shortStrip = WritePage(page, 4);
    ASSERT_TRUE(LibtiffRows(shortStrip).empty());
    std::unique_ptr<Image> image;
    EXPECT_EQ(Decode(shortStrip, image), InvalidParameter);

    // The last strip's byte count made to run far past the end of the file.
    std::vector<std::uint8_t> pastTheEnd = WritePage(page);
    ASSERT_EQ(pastTheEnd[0], 'I');  // little-endian, as libtiff writes on this machine
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(pastTheEnd[at] | pastTheEnd[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::size_t directory = u32(4);
    bool patched = false;
    for (std::uint32_t e = 0; e < u16(directory); ++e) {
        const std::size_t entry = directory + 2 + 12 * e;
        if (u16(entry) != TIFFTAG_STRIPBYTECOUNTS) continue;
        const std::uint32_t type = u16(entry + 2), count = u32(entry + 4);
        const std::size_t size = type == TIFF_SHORT ? 2 : 4;
        const std::size_t last = (count * size <= 4 ? entry + 8 : u32(entry + 8)) + (count - 1) * size;
        for (std::size_t i = 0; i < size; ++i) pastTheEnd[last + i] = 0xF0;
        patched = true;
    }
    ASSERT_TRUE(patched);
    ASSERT_TRUE(LibtiffRows(pastTheEnd).empty());
    EXPECT_EQ(Decode(pastTheEnd, image), InvalidParameter);
}

// A classic TIFF with its directory before its one strip: cut short, the
// directory is still there and the strip is not.
std::vector<std::uint8_t> DirectoryFirst(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> out{'I', 'I', 42, 0};
    auto u16 = [&](std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u32(8);
    const std::uint32_t entries = 10, bitsAt = 8 + 2 + 12 * entries + 4, stripAt = bitsAt + 8;
    const std::uint32_t stripBytes = width * height * 3;
    u16(entries);
    auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
        u16(tag), u16(type), u32(count), u32(value);
    };
    entry(TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, width);
    entry(TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, height);
    entry(TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 3, bitsAt);
    entry(TIFFTAG_COMPRESSION, TIFF_SHORT, 1, COMPRESSION_NONE);
    entry(TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, PHOTOMETRIC_RGB);
    entry(TIFFTAG_STRIPOFFSETS, TIFF_LONG, 1, stripAt);
    entry(TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, 3);
    entry(TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, height);
    entry(TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, 1, stripBytes);
    entry(TIFFTAG_PLANARCONFIG, TIFF_SHORT, 1, PLANARCONFIG_CONTIG);
    u32(0);
    for (int i = 0; i < 3; ++i) u16(8);
    u16(0);
    for (std::uint32_t i = 0; i < stripBytes; ++i) out.push_back(static_cast<std::uint8_t>(i * 31 + i / 4096));
    return out;
}

// Another program cuts the file after it was mapped: the rows past its new
// end cannot be read, and the load fails (the part that reads them fails
// the whole) instead of giving a page with rows of zeroes.
TEST_F(TiffUncompressedStripsTest, AFileCutShortAfterItWasMappedFailsTheLoad) {
    ScratchFolder folder;
    const std::vector<std::uint8_t> page = DirectoryFirst(1000, 1000);
    std::ofstream(folder / "page.tif", std::ios::binary)
        .write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));

    EncodedBytes whole;
    ASSERT_EQ(EncodedBytes::MapFile(folder / "page.tif", whole), Ok);
    ASSERT_TRUE(whole.Mapped());
    std::unique_ptr<Image> image;
    ASSERT_EQ(Image::FromBytes(whole, false, image), Ok);
    EXPECT_TRUE(RowBytesOf(AsBitmap(*image)) == LibtiffRows(page));

    EncodedBytes cut;
    ASSERT_EQ(EncodedBytes::MapFile(folder / "page.tif", cut), Ok);
    std::filesystem::resize_file(folder / "page.tif", page.size() * 3 / 4);
    image.reset();
    EXPECT_EQ(Image::FromBytes(cut, false, image), Win32Error);
    EXPECT_FALSE(image);
}

}  // namespace
}  // namespace gdiplus::codecs
