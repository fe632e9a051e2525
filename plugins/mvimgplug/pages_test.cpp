// Multi-page TIFF files page by page, against files libtiff wrote.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <fstream>
#include <string>
#include <vector>

#include "plugins/mvimgplug/mvimgplug.h"
#include "plugins/mvimgplug/testing/plugin_test_support.h"

namespace mvimgplug::testing {
namespace {

// One page's shape: WriteTiff writes it and the tests expect it back unchanged.
struct PageLayout {
    uint32_t width;
    uint32_t height;
    uint16_t samples;      // 1 grey or 3 RGB
    uint16_t bits;         // 1 or 8 per sample
    uint16_t photometric;  // MINISWHITE, MINISBLACK or RGB
};

// Row y of page p: every byte p * 16 + y, so rows and pages tell apart.
std::vector<uint8_t> PageRow(const PageLayout& layout, int page, uint32_t y) {
    // Row bytes are rounded up to whole bytes. Example: 16 pixels of 1 bit give 2 bytes, and 5 RGB
    // pixels of 8 bits give 15.
    const size_t bytes = (static_cast<size_t>(layout.width) * layout.samples * layout.bits + 7) / 8;
    // The value wraps at 256 (page 59, row 0 gives 944 mod 256 = 176). Writer and checks both call
    // this function, so they still agree.
    return std::vector<uint8_t>(bytes, static_cast<uint8_t>(page * 16 + y));
}

// Writes each layout as one directory, in order, into the scratch folder, with rows filled by
// PageRow so that reads can be compared against it.
std::string WriteTiff(const ScratchFolder& scratch, const std::string& name, const std::vector<PageLayout>& pages) {
    const std::string path = scratch.file(name);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    for (size_t p = 0; p < pages.size(); ++p) {
        const PageLayout& layout = pages[p];
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Bilevel pages use CCITT Group 4 and the others LZW, so a reader of these files meets two
        // decoders.
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.bits == 1 ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        for (uint32_t y = 0; y < layout.height; ++y) {
            std::vector<uint8_t> row = PageRow(layout, static_cast<int>(p), y);
            TIFFWriteScanline(tiff, row.data(), y, 0);
        }
        // Ends this page's directory so the next page's fields start a new one rather than
        // replacing these.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    return path;
}

// Three pages that differ in size, depth and photometric: 8x4 grey, 5x3 RGB and 16x2 bilevel
// min-is-white.
const std::vector<PageLayout> kThreePages = {
    {8, 4, 1, 8, PHOTOMETRIC_MINISBLACK},
    {5, 3, 3, 8, PHOTOMETRIC_RGB},
    {16, 2, 1, 1, PHOTOMETRIC_MINISWHITE},
};

// Opens the plug-in's file handle and a TIFF multi-bitmap on it, and closes them in the reverse
// order. The members are public so tests can close either one early.
class OpenPages {
public:
    explicit OpenPages(const std::string& path)
        : file(MVIMGPLUG_OpenFileU(U16(path).c_str())), multi(MVIMGPLUG_OpenMultiBitmapU(kTiff, 0, file)) {}
    ~OpenPages() {
        MVIMGPLUG_CloseMultiBitmap(multi, 0);
        MVIMGPLUG_CloseFileHandle(file);
    }
    MvimgplugHandle file;
    MvimgplugHandle multi;
};

TEST(Pages, EachPageLocksWithItsOwnSizeAndRowsUpright) {
    ScratchFolder scratch;
    OpenPages pages(WriteTiff(scratch, "three.tif", kThreePages));
    ASSERT_NE(pages.multi, 0u);
    ASSERT_EQ(MVIMGPLUG_GetPageCount(pages.multi), 3);

    // Only the first two pages are checked here. The bilevel page's packed bytes are checked
    // below.
    for (int p = 0; p < 2; ++p) {
        const PageLayout& layout = kThreePages[p];
        const MvimgplugHandle page = MVIMGPLUG_LockPage(pages.multi, p);
        ASSERT_NE(page, 0u) << p;
        EXPECT_EQ(MVIMGPLUG_GetWidth(page), layout.width);
        EXPECT_EQ(MVIMGPLUG_GetHeight(page), layout.height);
        // 8 for the grey page and 24 for the RGB one.
        EXPECT_EQ(MVIMGPLUG_GetBPP(page), layout.samples * 8u);
        for (uint32_t y = 0; y < layout.height; ++y) EXPECT_EQ(RowOf(page, y), PageRow(layout, p, y)) << p << " " << y;
        MVIMGPLUG_UnlockPage(pages.multi, page, 0);
        // Once unlocked, the handle reads as width 0.
        EXPECT_EQ(MVIMGPLUG_GetWidth(page), 0u);
    }

    const MvimgplugHandle bits = MVIMGPLUG_LockPage(pages.multi, 2);
    ASSERT_NE(bits, 0u);
    EXPECT_EQ(MVIMGPLUG_GetBPP(bits), 1u);
    EXPECT_EQ(MVIMGPLUG_GetPhotoMetric(bits), 0);  // min-is-white
    // 16 one-bit pixels make 2 bytes a row. Page 2, row 0 gives 2 * 16 + 0 = 0x20. The bits come
    // back as written, not inverted for min-is-white.
    EXPECT_EQ(RowOf(bits, 0), (std::vector<uint8_t>{0x20, 0x20}));
    EXPECT_EQ(RowOf(bits, 1), (std::vector<uint8_t>{0x21, 0x21}));
    MVIMGPLUG_UnlockPage(pages.multi, bits, 0);
}

// A page found once is read from its own directory, and a page not yet seen
// is walked to from the furthest page known, never from the first page
// again: with the link from the first page to the second cut in the file
// after page 40 was locked, pages 30 and 50 still lock (walking from the
// first page, each step cost a walk through every page before it).
TEST(Pages, APageIsFoundWithoutWalkingThePagesBeforeItAgain) {
    ScratchFolder scratch;
    std::vector<PageLayout> sixty;
    // Page p is p + 1 pixels wide, so a page's width alone tells which page was read.
    for (uint32_t p = 0; p < 60; ++p) sixty.push_back({p + 1, 1, 1, 8, PHOTOMETRIC_MINISBLACK});
    const std::string path = WriteTiff(scratch, "sixty.tif", sixty);
    OpenPages pages(path);
    ASSERT_EQ(MVIMGPLUG_GetPageCount(pages.multi), 60);
    // Locking page 40 makes the plug-in find every directory up to it.
    const MvimgplugHandle shown = MVIMGPLUG_LockPage(pages.multi, 40);
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(MVIMGPLUG_GetWidth(shown), 41u);
    MVIMGPLUG_UnlockPage(pages.multi, shown, 0);

    // The first page's directory: its entry count, then 12 bytes an entry, then the link.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t header[8] = {};
    file.read(reinterpret_cast<char*>(header), 8);
    // Bytes 4-7 of the header hold the first directory's offset, read here as little-endian.
    const uint32_t first = header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
    uint8_t count[2] = {};
    file.seekg(first);
    file.read(reinterpret_cast<char*>(count), 2);
    // The link follows the 2-byte count and 12 bytes an entry. Example: 10 entries put it at first
    // + 122.
    file.seekp(first + 2 + 12 * (count[0] | count[1] << 8));
    // A zero link makes the first page claim to be the last.
    file.write("\0\0\0\0", 4);
    file.close();
    // The stream's state after close covers every read and write above.
    ASSERT_TRUE(file);

    // 30 and 2 lie before the locked page 40, and 50 and 59 after it. Each is reachable only
    // without starting from the first page.
    for (const int32_t p : {30, 50, 2, 59}) {
        const MvimgplugHandle page = MVIMGPLUG_LockPage(pages.multi, p);
        ASSERT_NE(page, 0u) << p;
        EXPECT_EQ(MVIMGPLUG_GetWidth(page), static_cast<uint32_t>(p + 1));
        EXPECT_EQ(RowOf(page, 0), PageRow(sixty[static_cast<size_t>(p)], p, 0)) << p;
        MVIMGPLUG_UnlockPage(pages.multi, page, 0);
    }
}

TEST(Pages, PagesOutsideTheFileAreRefused) {
    ScratchFolder scratch;
    OpenPages pages(WriteTiff(scratch, "three.tif", kThreePages));
    // One below the first page and one past the last of three are both refused.
    EXPECT_EQ(MVIMGPLUG_LockPage(pages.multi, -1), 0u);
    EXPECT_EQ(MVIMGPLUG_LockPage(pages.multi, 3), 0u);
}

TEST(Pages, TheFileStaysOpenForTheMultiBitmapAfterItsHandleIsClosed) {
    ScratchFolder scratch;
    OpenPages pages(WriteTiff(scratch, "three.tif", kThreePages));
    // The file handle is closed while the multi-bitmap stays open.
    MVIMGPLUG_CloseFileHandle(pages.file);
    // A closed handle opens nothing new.
    EXPECT_EQ(MVIMGPLUG_OpenMultiBitmapU(kTiff, 0, pages.file), 0u);
    const MvimgplugHandle page = MVIMGPLUG_LockPage(pages.multi, 1);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(RowOf(page, 2), PageRow(kThreePages[1], 1, 2));
    MVIMGPLUG_UnlockPage(pages.multi, page, 0);
}

TEST(Pages, ClosingTheMultiBitmapGivesBackItsLockedPages) {
    ScratchFolder scratch;
    const std::string path = WriteTiff(scratch, "three.tif", kThreePages);
    OpenPages first(path);
    OpenPages second(path);
    const MvimgplugHandle page = MVIMGPLUG_LockPage(first.multi, 0);
    ASSERT_NE(page, 0u);
    // A page is given back only to its own multi-bitmap.
    MVIMGPLUG_UnlockPage(second.multi, page, 0);
    EXPECT_EQ(MVIMGPLUG_GetWidth(page), 8u);
    MVIMGPLUG_CloseMultiBitmap(first.multi, 0);
    // Closing the owning multi-bitmap gives the page back: width 0, and that multi-bitmap then
    // reports no pages.
    EXPECT_EQ(MVIMGPLUG_GetWidth(page), 0u);
    EXPECT_EQ(MVIMGPLUG_GetPageCount(first.multi), 0);
    EXPECT_EQ(MVIMGPLUG_GetPageCount(second.multi), 3);
    // A page is not a bitmap to unload.
    const MvimgplugHandle other = MVIMGPLUG_LockPage(second.multi, 0);
    // Unload leaves a locked page alone. The page is given back when second closes.
    MVIMGPLUG_Unload(other);
    EXPECT_EQ(MVIMGPLUG_GetWidth(other), 8u);
}

TEST(Pages, OnlyTiffAndIconFilesOpenPageByPage) {
    ScratchFolder scratch;
    const std::string path = WriteTiff(scratch, "one.tif", {kThreePages[0]});
    OpenPages single(path);
    EXPECT_EQ(MVIMGPLUG_GetPageCount(single.multi), 1);
    const MvimgplugHandle file = MVIMGPLUG_OpenFileU(U16(path).c_str());
    // JPEG, Targa, PNG and GIF are refused as multi-bitmaps, even on a file that opens as one TIFF
    // page.
    for (int32_t format : {kJpeg, kTarga, kPng, kGif}) EXPECT_EQ(MVIMGPLUG_OpenMultiBitmapU(format, 0, file), 0u);
    MVIMGPLUG_CloseFileHandle(file);
    // A missing file and a folder give no file handle.
    EXPECT_EQ(MVIMGPLUG_OpenFileU(U16(scratch.file("missing.tif")).c_str()), 0u);
    EXPECT_EQ(MVIMGPLUG_OpenFileU(U16(scratch.path()).c_str()), 0u);
}

}  // namespace
}  // namespace mvimgplug::testing
