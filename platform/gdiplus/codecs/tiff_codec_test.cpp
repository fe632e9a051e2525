/*
 * Tests the TIFF codec in two ways: it saves bitmaps and checks the files with libtiff's tiffinfo
 * tool and by decoding them, and it decodes files written directly with libtiff in layouts the
 * encoder never writes. Params builds encoder parameters, and Matches pulls fields out of
 * tiffinfo's text. WriteTwoPages, WriteNarrowingPages and WriteWithLibtiff create input files in
 * each test's scratch folder. Memory tests read /proc/self/status or use an AllocationWatch, which
 * records the most bytes held between its construction and Stop. A parameterised suite round-trips
 * combinations of pixel format, colour depth and compression.
 */
#include "platform/gdiplus/codecs/tiff_codec.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <regex>

#include "platform/files/testing/allocation_watch.h"
#include "platform/gdiplus/file_io.h"

#include "platform/gdiplus/codecs/codec_test_support.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

class TiffCodecTest : public CodecTest {
protected:
    // Each test writes its files under this folder; `folder_ / name` gives the path.
    ScratchFolder folder_;
};

// Each pair becomes one Long parameter, kept in the given order; an empty list gives no
// parameters, so the encoder falls back to its defaults.
EncoderParameters Params(std::initializer_list<std::pair<Guid, std::uint32_t>> values) {
    EncoderParameters parameters;
    for (auto [guid, value] : values) parameters.push_back(EncoderParameter::Long(guid, value));
    return parameters;
}

// Collects capture group 1 of every match in text order, so the pattern needs one group. For
// example, "Bits/Sample: (\\d+)" over three directories yields one string per page.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

TEST_F(TiffCodecTest, ThreePagesBuiltWithTheSaveFlags) {
    auto bilevel = Pattern(16, 8, PixelFormat1bppIndexed);
    auto colour = Pattern(10, 6, PixelFormat24bppRGB);
    // The 8bpp page gets a full 256-entry grey ramp, where entry i is (i, i, i).
    auto grey = MakeBitmap(5, 5, PixelFormat8bppIndexed);
    ColorPalette greys;
    greys.Count = 256;
    for (std::uint32_t i = 0; i < 256; ++i) greys.Entries[i] = MakeARGB(0xFF, i, i, i);
    ASSERT_EQ(grey->SetPalette(greys), Ok);
    // All 25 pixels are 0xFF404040, which is exactly palette entry 0x40, so the page round-trips
    // without rounding.
    SetPixels(*grey, std::vector<ARGB>(25, 0xFF404040));

    const auto path = folder_ / "three.tif";
    // The first Save, with MultiFrame, opens the multi-page file. The address taken is that of a
    // temporary, which lives until the end of the full expression and so outlasts the Save call.
    ASSERT_EQ(bilevel->Save(path, kTiffCodec.clsid,
                            &static_cast<const EncoderParameters&>(Params(
                                {{EncoderSaveFlag, EncoderValueMultiFrame}, {EncoderCompression, EncoderValueCompressionCCITT4}}))),
              Ok);
    // Each SaveAdd with FrameDimensionPage appends one page with its own compression.
    ASSERT_EQ(bilevel->SaveAdd(*colour, Params({{EncoderSaveFlag, EncoderValueFrameDimensionPage},
                                                {EncoderCompression, EncoderValueCompressionLZW}})),
              Ok);
    ASSERT_EQ(bilevel->SaveAdd(*grey, Params({{EncoderSaveFlag, EncoderValueFrameDimensionPage},
                                              {EncoderCompression, EncoderValueCompressionNone}})),
              Ok);
    // A SaveAdd carrying only the Flush flag ends the multi-frame save; tiffinfo reads the file
    // only after this.
    ASSERT_EQ(bilevel->SaveAdd(Params({{EncoderSaveFlag, EncoderValueFlush}})), Ok);

    int status = -1;
    // 2>&1 sends tiffinfo's errors into `info`, so any failure below prints them.
    const std::string info = RunCommand("tiffinfo " + path.string() + " 2>&1", &status);
    ASSERT_EQ(status, 0) << info;
    // tiffinfo prints one "TIFF Directory at offset" line per page, so three pages give three
    // lines.
    EXPECT_EQ(Matches(info, "TIFF Directory at offset (\\w+)").size(), 3u) << info;
    // The schemes come back in the order the pages were saved, which shows each page kept its own
    // compression.
    EXPECT_EQ(Matches(info, "Compression Scheme: ([^\\n]+)"),
              (std::vector<std::string>{"CCITT Group 4", "LZW", "None"}))
        << info;
    // The grey page and the RGB page both report 8 bits per sample; only the bilevel page reports
    // 1.
    EXPECT_EQ(Matches(info, "Bits/Sample: (\\d+)"), (std::vector<std::string>{"1", "8", "8"})) << info;

    std::unique_ptr<Image> decoded;
    ASSERT_EQ(Image::FromFile(path, false, decoded), Ok);
    ASSERT_EQ(decoded->GetFrameCount(FrameDimensionPage), 3u);
    const Bitmap* pages[3] = {bilevel.get(), colour.get(), grey.get()};
    const PixelFormat formats[3] = {PixelFormat1bppIndexed, PixelFormat24bppRGB, PixelFormat8bppIndexed};
    // Pages are selected out of order, ending on page 0, so going back to an earlier page after
    // later ones is covered.
    for (std::uint32_t i : {1u, 2u, 0u}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionPage, i), Ok);
        EXPECT_EQ(decoded->GetPixelFormat(), formats[i]);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), PixelsOf(*pages[i]));
    }
}

// Writes two uncompressed pages of the given sizes to `path`, then `padding`
// bytes that no page uses.
void WriteTwoPages(const std::filesystem::path& path, const Bitmap& first, const Bitmap& second,
                   std::uintmax_t padding = 0) {
    const auto none = EncoderValueCompressionNone;
    ASSERT_EQ(const_cast<Bitmap&>(first).Save(path, kTiffCodec.clsid,
                                               &static_cast<const EncoderParameters&>(Params(
                                                   {{EncoderSaveFlag, EncoderValueMultiFrame}, {EncoderCompression, none}}))),
              Ok);
    ASSERT_EQ(const_cast<Bitmap&>(first).SaveAdd(
                  second, Params({{EncoderSaveFlag, EncoderValueLastFrame}, {EncoderCompression, none}})),
              Ok);
    // Extends the file with zero bytes after the last page; nothing in the file points at them.
    if (padding > 0) std::filesystem::resize_file(path, std::filesystem::file_size(path) + padding);
}

// A file large enough to be mapped when it is loaded: a page selected later
// is read from the file as it is then. Emptied in between, the file has no
// page to give: the answer says the file could not be read, and the page
// shown stays as it was (never a page of zeroes, never a fault).
TEST_F(TiffCodecTest, ALaterPageOfAMappedFileCutShortSinceIsAFileError) {
    // Each page is 700 × 600 × 3 = 1,260,000 bytes uncompressed, so two pages give about 2.5 MB.
    // That is above the 2 << 20 = 2,097,152 bytes checked next.
    auto first = Pattern(700, 600, PixelFormat24bppRGB);
    auto second = Pattern(600, 700, PixelFormat24bppRGB);
    const auto path = folder_ / "two.tif";
    WriteTwoPages(path, *first, *second);
    ASSERT_GT(std::filesystem::file_size(path), std::uintmax_t{2} << 20);

    std::unique_ptr<Image> decoded;
    ASSERT_EQ(Image::FromFile(path, false, decoded), Ok);
    ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionPage, 1), Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), PixelsOf(*second));
    // The file is truncated while `decoded` still refers to it, so the next page must be read from
    // an empty file.
    std::filesystem::resize_file(path, 0);
    // Selecting a page from the emptied file fails with Win32Error.
    EXPECT_EQ(decoded->SelectActiveFrame(FrameDimensionPage, 0), Win32Error);
    // After the failed select, the pixels are still those of the second page.
    EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), PixelsOf(*second));
}

// The memory of this process that is its own (not a file's pages), in bytes.
std::uint64_t AnonymousResidentBytes() {
    // The RssAnon line reads like "RssAnon:   1234 kB". substr(8) drops the label, stoull skips
    // the spaces and stops before "kB", and the number is scaled from KiB to bytes.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::stoull(line.substr(8)) * 1024;
    // Returns 0 when no RssAnon line exists; the test rejects that at its first check.
    return 0;
}

// A page of a large file selected later is read from the file where it
// lies: the file is not copied into memory when it is loaded (a 64 MB file
// of two small pages cost 64 MB of the process's own memory for as long as
// its image lived).
TEST_F(TiffCodecTest, ALargeFileOfSeveralPagesIsNotCopiedIntoMemory) {
    auto first = Pattern(40, 30, PixelFormat24bppRGB);
    auto second = Pattern(30, 40, PixelFormat24bppRGB);
    const auto path = folder_ / "padded.tif";
    // 64 << 20 = 67,108,864 bytes of padding, against two pages of only 3,600 bytes each.
    constexpr std::uint64_t kPadding = std::uint64_t{64} << 20;
    WriteTwoPages(path, *first, *second, kPadding);

    const std::uint64_t before = AnonymousResidentBytes();
    ASSERT_GT(before, 0u);
    std::unique_ptr<Image> decoded;
    ASSERT_EQ(Image::FromFile(path, false, decoded), Ok);
    ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionPage, 1), Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), PixelsOf(*second));
    const std::uint64_t after = AnonymousResidentBytes();
    // Growth is allowed up to a quarter of the padding, 16 MiB. A copy of the whole 64 MiB file
    // would exceed that.
    EXPECT_LT(after, before + kPadding / 4) << "grew by " << (after - before) / 1024 << " KiB";
}

// `pages` grey pages of one row, page p p + 1 pixels wide, written by libtiff.
void WriteNarrowingPages(const std::filesystem::path& path, std::uint32_t pages) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    // Page p is p + 1 pixels wide and every pixel holds p, so a page's width tells which page is
    // shown; page 40 is 41 wide.
    for (std::uint32_t p = 0; p < pages; ++p) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p + 1);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        const std::vector<std::uint8_t> row(p + 1, static_cast<std::uint8_t>(p));
        TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(row.data()), 0, 0);
        // Ends the current directory so the next iteration's fields start a new page.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

// Where the link from the first page's directory to the next lies in a
// little-endian classic TIFF.
std::size_t FirstPageLink(const std::vector<std::uint8_t>& bytes) {
    // Reads four bytes as a little-endian 32-bit value.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
               std::uint32_t{bytes[at + 3]} << 24;
    };
    // Bytes 4 to 7 of a classic TIFF header give the first directory's offset.
    const std::uint32_t first = u32(4);
    const std::uint32_t entries = bytes[first] | bytes[first + 1] << 8;
    // A directory is a 2-byte entry count, then 12-byte entries, then the 4-byte offset of the
    // next directory. With first = 8 and 10 entries, the link lies at 8 + 2 + 120 = 130.
    return first + 2 + 12 * std::size_t{entries};
}

// A page found once is read from its own directory, and a page not yet seen
// is walked to from the furthest page known, never from the first page
// again: with the link from the first page to the second cut after page 40
// was shown, pages 30 and 50 are still read (walking from the first page,
// each step cost a walk through every page before it).
TEST_F(TiffCodecTest, APageIsFoundWithoutWalkingThePagesBeforeItAgain) {
    const auto path = folder_ / "sixty.tif";
    WriteNarrowingPages(path, 60);
    // The bytes are shared with the image through EncodedBytes, and the test relies on the decoder
    // reading this same buffer. That way the link zeroed below is what the decoder sees.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    ASSERT_EQ(ReadWholeFile(path, *bytes), Ok);
    std::unique_ptr<Image> decoded;
    ASSERT_EQ(Image::FromBytes(EncodedBytes(bytes), false, decoded), Ok);
    ASSERT_EQ(decoded->GetFrameCount(FrameDimensionPage), 60u);
    // Showing page 40 makes the directories up to page 40 known before the link is cut.
    ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionPage, 40), Ok);
    EXPECT_EQ(decoded->GetWidth(), 41u);

    const std::size_t link = FirstPageLink(*bytes);
    // Zeroes the first directory's next-offset, so a walk that starts from the first page stops
    // after one page.
    std::fill(bytes->begin() + static_cast<std::ptrdiff_t>(link), bytes->begin() + static_cast<std::ptrdiff_t>(link + 4), 0);
    // Pages 30 and 2 lie behind the cut link, and pages 50 and 59 beyond page 40, so each must be
    // found from a directory already known.
    for (const std::uint32_t page : {30u, 50u, 2u, 59u}) {
        SCOPED_TRACE(page);
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionPage, page), Ok);
        EXPECT_EQ(decoded->GetWidth(), page + 1);
    }
}

// `written` is the source bitmap's format, and `read` is the format the decoder must report. A
// colourDepth of 0 means no ColorDepth parameter is passed.
struct TiffRoundTrip {
    PixelFormat written;
    std::uint32_t colourDepth;
    std::uint32_t compression;
    PixelFormat read;
};

class TiffRoundTripTest : public CodecTest, public ::testing::WithParamInterface<TiffRoundTrip> {};

TEST_P(TiffRoundTripTest, PixelsComeBackInTheExpectedFormat) {
    const TiffRoundTrip c = GetParam();
    // Alpha is requested only when the written format has an alpha channel.
    auto bitmap = Pattern(9, 5, c.written, IsAlphaPixelFormat(c.written));
    // The resolutions differ, so swapping horizontal and vertical would fail the checks below.
    bitmap->SetResolution(300, 200);
    EncoderParameters parameters = Params({{EncoderCompression, c.compression}});
    if (c.colourDepth) parameters.push_back(EncoderParameter::Long(EncoderColorDepth, c.colourDepth));
    auto decoded = MustDecode(Encode(*bitmap, kTiffCodec.clsid, parameters));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetRawFormat(), ImageFormatTIFF);
    EXPECT_EQ(decoded->GetPixelFormat(), c.read);
    EXPECT_FLOAT_EQ(decoded->GetHorizontalResolution(), 300);
    EXPECT_FLOAT_EQ(decoded->GetVerticalResolution(), 200);
    // The same conversion the layer makes gives the expected pixels.
    std::unique_ptr<Bitmap> expected;
    // In the one case where 16bpp grey reads back as 48bppRGB, the expected pixels come from a
    // 16bpp grey clone; every other case clones straight to the read format.
    ASSERT_EQ(bitmap->CloneArea(Rect{0, 0, 9, 5}, c.read == PixelFormat48bppRGB && c.written == PixelFormat16bppGrayScale
                                                      ? PixelFormat16bppGrayScale
                                                      : c.read,
                                expected),
              Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), PixelsOf(*expected));
}

// ColorDepth 1, 4 and 8 reduce 24bpp input to indexed pages, while 32, 48 and 64 widen it. 16bpp
// formats and 32bppRGB come back in the formats listed.
INSTANTIATE_TEST_SUITE_P(
    FormatsDepthsAndCompressions, TiffRoundTripTest,
    ::testing::Values(
        TiffRoundTrip{PixelFormat1bppIndexed, 0, EncoderValueCompressionCCITT3, PixelFormat1bppIndexed},
        TiffRoundTrip{PixelFormat1bppIndexed, 0, EncoderValueCompressionRle, PixelFormat1bppIndexed},
        TiffRoundTrip{PixelFormat24bppRGB, 1, EncoderValueCompressionCCITT4, PixelFormat1bppIndexed},
        TiffRoundTrip{PixelFormat4bppIndexed, 0, EncoderValueCompressionLZW, PixelFormat4bppIndexed},
        TiffRoundTrip{PixelFormat4bppIndexed, 1, EncoderValueCompressionLZW, PixelFormat1bppIndexed},
        TiffRoundTrip{PixelFormat24bppRGB, 4, EncoderValueCompressionNone, PixelFormat4bppIndexed},
        TiffRoundTrip{PixelFormat8bppIndexed, 0, EncoderValueCompressionLZW, PixelFormat8bppIndexed},
        TiffRoundTrip{PixelFormat24bppRGB, 8, EncoderValueCompressionLZW, PixelFormat8bppIndexed},
        TiffRoundTrip{PixelFormat16bppGrayScale, 0, EncoderValueCompressionLZW, PixelFormat48bppRGB},
        TiffRoundTrip{PixelFormat16bppRGB565, 0, EncoderValueCompressionLZW, PixelFormat24bppRGB},
        TiffRoundTrip{PixelFormat32bppRGB, 0, EncoderValueCompressionNone, PixelFormat24bppRGB},
        TiffRoundTrip{PixelFormat32bppARGB, 0, EncoderValueCompressionLZW, PixelFormat32bppARGB},
        TiffRoundTrip{PixelFormat24bppRGB, 32, EncoderValueCompressionLZW, PixelFormat32bppARGB},
        TiffRoundTrip{PixelFormat48bppRGB, 0, EncoderValueCompressionLZW, PixelFormat48bppRGB},
        TiffRoundTrip{PixelFormat24bppRGB, 48, EncoderValueCompressionNone, PixelFormat48bppRGB},
        TiffRoundTrip{PixelFormat64bppARGB, 0, EncoderValueCompressionLZW, PixelFormat64bppARGB},
        TiffRoundTrip{PixelFormat32bppARGB, 64, EncoderValueCompressionLZW, PixelFormat64bppARGB}));

TEST_F(TiffCodecTest, ParametersTheEncoderCannotHonourAreRefused) {
    auto colour = Pattern(4, 4, PixelFormat24bppRGB);
    // CCITT4 and RLE on a colour image, the unknown compression 99 and colour depth 12 must each
    // be refused with InvalidParameter.
    for (const auto& parameters : {Params({{EncoderCompression, EncoderValueCompressionCCITT4}}),
                                   Params({{EncoderCompression, EncoderValueCompressionRle}}),
                                   Params({{EncoderCompression, 99}}), Params({{EncoderColorDepth, 12}})}) {
        // A fresh buffer for each case, so one refused save cannot leave bytes for the next.
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(colour->Save(bytes, kTiffCodec.clsid, &parameters), InvalidParameter);
    }
}

TEST_F(TiffCodecTest, LaterPagesInheritTheFirstCompressionWhereTheyCan) {
    auto bilevel = Pattern(8, 8, PixelFormat1bppIndexed);
    const auto path = folder_ / "inherit.tif";
    const auto start = Params({{EncoderSaveFlag, EncoderValueMultiFrame}, {EncoderCompression, EncoderValueCompressionCCITT4}});
    ASSERT_EQ(bilevel->Save(path, kTiffCodec.clsid, &start), Ok);
    const auto page = Params({{EncoderSaveFlag, EncoderValueFrameDimensionPage}});
    // This page passes no compression and gets CCITT Group 4 from the first page.
    ASSERT_EQ(bilevel->SaveAdd(*Pattern(8, 8, PixelFormat1bppIndexed), page), Ok);
    // A colour page cannot use CCITT compression and is written with LZW instead, as the expected
    // list shows.
    ASSERT_EQ(bilevel->SaveAdd(*Pattern(8, 8, PixelFormat24bppRGB), Params({{EncoderSaveFlag, EncoderValueLastFrame}})),
              Ok);
    const std::string info = RunCommand("tiffinfo " + path.string() + " 2>&1");
    EXPECT_EQ(Matches(info, "Compression Scheme: ([^\\n]+)"),
              (std::vector<std::string>{"CCITT Group 4", "CCITT Group 4", "LZW"}))
        << info;
}

// Files of libtiff's own making, in layouts our encoder does not write.
std::vector<std::uint8_t> WriteWithLibtiff(const std::filesystem::path& path,
                                           const std::function<void(TIFF*)>& write) {
    // The callback writes through the open handle; TIFFClose completes the file before it is read
    // back.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    write(tif);
    TIFFClose(tif);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), Ok);
    return bytes;
}

// Always sets contiguous planes; cases that want separate planes set PLANARCONFIG_SEPARATE after
// this call.
void Header(TIFF* tif, std::uint32_t w, std::uint32_t h, std::uint16_t bits, std::uint16_t samples,
            std::uint16_t photometric, std::uint16_t compression) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
}

TEST_F(TiffCodecTest, LayoutsOfOtherWritersDecode) {
    struct Case {
        const char* name;
        std::function<void(TIFF*)> write;
        PixelFormat format;
        std::vector<ARGB> pixels;
    };
    const std::vector<Case> cases = {
        {"PackBitsMinIsWhite",
         [](TIFF* t) {
             // In min-is-white, set bits are black, so 0xF0 gives four black pixels and then four
             // white.
             Header(t, 8, 1, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS);
             std::uint8_t row[1] = {0xF0};
             TIFFWriteScanline(t, row, 0, 0);
         },
         PixelFormat1bppIndexed,
         {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"Grey4Palette",
         [](TIFF* t) {
             Header(t, 2, 1, 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE);
             // A 4-bit palette has 16 entries of 16-bit channels; entry 1 is full red and entry 2
             // full blue.
             std::vector<std::uint16_t> r(16, 0), g(16, 0), b(16, 0);
             r[1] = 0xFFFF;
             b[2] = 0xFFFF;
             TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
             // 0x12 puts index 1 (red) in the high nibble for pixel 0 and index 2 (blue) for pixel
             // 1.
             std::uint8_t row[1] = {0x12};
             TIFFWriteScanline(t, row, 0, 0);
         },
         PixelFormat4bppIndexed, {0xFFFF0000, 0xFF0000FF}},
        {"Grey16",
         [](TIFF* t) {
             Header(t, 1, 1, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
             // A single 16-bit grey value of 0x8080 is expected back as 0x80 in each channel.
             std::uint16_t row[1] = {0x8080};
             TIFFWriteScanline(t, row, 0, 0);
         },
         PixelFormat48bppRGB, {0xFF808080}},
        {"TiledRgb",
         [](TIFF* t) {
             // A 20 × 18 image in 16 × 16 tiles needs 2 × 2 = 4 tiles, and the right and bottom
             // tiles lie partly outside the image.
             Header(t, 20, 18, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW);
             TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
             TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
             std::vector<std::uint8_t> tile(16 * 16 * 3);
             // Only the red sample of each pixel is set, to 200 = 0xC8; green and blue stay 0.
             for (std::size_t i = 0; i < tile.size(); i += 3) tile[i] = 200;
             for (std::uint32_t n = 0; n < TIFFNumberOfTiles(t); ++n)
                 TIFFWriteEncodedTile(t, n, tile.data(), static_cast<tmsize_t>(tile.size()));
         },
         PixelFormat24bppRGB, std::vector<ARGB>(20 * 18, 0xFFC80000)},
        {"SeparatePlanes",
         [](TIFF* t) {
             Header(t, 2, 1, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE);
             TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
             std::uint8_t planes[3][2] = {{255, 0}, {0, 255}, {0, 0}};
             // Plane s is written as its own scanline: red is (255, 0) and green (0, 255), so
             // pixel 0 is red and pixel 1 green.
             for (std::uint16_t s = 0; s < 3; ++s) TIFFWriteScanline(t, planes[s], 0, s);
         },
         PixelFormat32bppARGB, {0xFFFF0000, 0xFF00FF00}},
        {"Cmyk",
         [](TIFF* t) {
             Header(t, 1, 1, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE);
             // No cyan, full magenta, full yellow and no black make pure red.
             std::uint8_t row[4] = {0, 255, 255, 0};
             TIFFWriteScanline(t, row, 0, 0);
         },
         PixelFormat24bppRGB, {0xFFFF0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = MustDecode(WriteWithLibtiff(folder_ / (std::string(c.name) + ".tif"), c.write));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->GetPixelFormat(), c.format);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), c.pixels);
    }
}

// A page that libtiff renders (here one of separate planes) is rendered
// into the bitmap's own rows: one picture of the page is held, not two.
TEST_F(TiffCodecTest, APageLibtiffRendersHoldsOnePicture) {
    // AllocationWatch sees allocations only through the address sanitizer's allocator, so without
    // it the test is skipped.
    if (!files::testing::AllocationWatch::Watched())
        GTEST_SKIP() << "allocations are seen through the address sanitizer's allocator";
    constexpr std::uint32_t kSide = 1024;
    const std::vector<std::uint8_t> bytes = WriteWithLibtiff(folder_ / "planes.tif", [](TIFF* t) {
        Header(t, kSide, kSide, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<std::uint8_t> row(kSide);
        for (std::uint16_t s = 0; s < 3; ++s)
            for (std::uint32_t y = 0; y < kSide; ++y) {
                // Red holds x and green holds y, each truncated to a byte. Pixel (300, 700) is
                // therefore red 44 and green 188.
                for (std::uint32_t x = 0; x < kSide; ++x) row[x] = static_cast<std::uint8_t>(s == 0 ? x : s == 1 ? y : 0);
                TIFFWriteScanline(t, row.data(), y, s);
            }
    });
    // The watch covers only the decode.
    files::testing::AllocationWatch watch;
    auto decoded = MustDecode(bytes);
    watch.Stop();
    ASSERT_TRUE(decoded);
    ARGB pixel = 0;
    ASSERT_EQ(AsBitmap(*decoded).GetPixel(300, 700, pixel), Ok);
    EXPECT_EQ(pixel, 0xFF000000u | (300u & 0xFF) << 16 | (700u & 0xFF) << 8);
    // The 32-bit picture is 1024 × 1024 × 4 = 4 MiB; the limit is 5 MiB, which a second full copy
    // would exceed.
    const std::int64_t picture = std::int64_t{kSide} * kSide * 4;
    EXPECT_LE(watch.MostHeld(), picture + picture / 4) << "held " << watch.MostHeld() << " bytes for a picture of " << picture;
}

// Pages of one size and format are decoded in the pixels of the page shown:
// stepping through them, either way, holds one page and not two, and each
// is its own.
TEST_F(TiffCodecTest, SteppingThroughPagesOfOneSizeHoldsOnePage) {
    constexpr std::uint32_t kSide = 1024;
    const ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const std::vector<std::uint8_t> bytes = WriteWithLibtiff(folder_ / "pages.tif", [&](TIFF* t) {
        std::vector<std::uint8_t> row(kSide * 3);
        for (ARGB colour : colours) {
            // Each page has the same size and format and differs only in its colour.
            Header(t, kSide, kSide, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
            for (std::uint32_t x = 0; x < kSide; ++x) {
                row[3 * x] = RedOf(colour), row[3 * x + 1] = GreenOf(colour), row[3 * x + 2] = BlueOf(colour);
            }
            for (std::uint32_t y = 0; y < kSide; ++y) TIFFWriteScanline(t, row.data(), y, 0);
            TIFFWriteDirectory(t);
        }
    });
    auto image = MustDecode(bytes);
    ASSERT_TRUE(image);
    // The watch starts after the first decode, so the page already held is not counted.
    files::testing::AllocationWatch watch;
    // The steps go forward and backward, and every page is shown at least once after another.
    for (std::uint32_t page : {1, 2, 0, 2, 1}) {
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionPage, page), Ok) << page;
        ARGB pixel = 0;
        // The last column of the middle row is checked, so a page only partly decoded would show.
        ASSERT_EQ(AsBitmap(*image).GetPixel(kSide - 1, kSide / 2, pixel), Ok);
        EXPECT_EQ(pixel, colours[page]) << page;
    }
    watch.Stop();
    // Without the sanitizer's allocator only the pixel checks above apply.
    if (!files::testing::AllocationWatch::Watched()) return;
    const std::int64_t pageBytes = std::int64_t{kSide} * kSide * 3;
    // A page is 3 MiB, so holding a second page at once would pass the 1.5 MiB limit.
    EXPECT_LE(watch.MostHeld(), pageBytes / 2) << "held " << watch.MostHeld() << " bytes beyond a page of " << pageBytes;
}

TEST_F(TiffCodecTest, TagsBecomePropertyItemsAndTextTagsAreWritten) {
    auto bitmap = Pattern(4, 4, PixelFormat24bppRGB);
    // Tags 270 and 305 are ASCII text set on the bitmap; both must survive the encode and decode
    // unchanged.
    ASSERT_EQ(bitmap->SetPropertyItem(Item(270, PropertyTagTypeASCII, Ascii("receipt 42"))), Ok);
    ASSERT_EQ(bitmap->SetPropertyItem(Item(305, PropertyTagTypeASCII, Ascii("scanner"))), Ok);
    auto decoded = MustDecode(Encode(*bitmap, kTiffCodec.clsid));
    ASSERT_TRUE(decoded);
    PropertyItem item;
    ASSERT_EQ(decoded->GetPropertyItem(270, item), Ok);
    EXPECT_EQ(item, Item(270, PropertyTagTypeASCII, Ascii("receipt 42")));
    ASSERT_EQ(decoded->GetPropertyItem(305, item), Ok);
    EXPECT_EQ(item, Item(305, PropertyTagTypeASCII, Ascii("scanner")));
    // The decoder also lists the image's own tags, such as 256, as property items.
    ASSERT_EQ(decoded->GetPropertyItem(256, item), Ok);  // ImageWidth, as GDI+ lists it
    // The first byte of the width tag's value is 4, the bitmap's width.
    EXPECT_EQ(item.value[0], 4);
}

}  // namespace
}  // namespace gdiplus::codecs
