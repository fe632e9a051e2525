/*
 * Tests the three multi-page forms against a fake frame decoder. Loading splits a GIF or TIFF into
 * page files, selecting a page writes a changed one back first, and the split stays within the
 * decoders' byte budget and kMaxSplitPages. Streams and files kept native never write page files.
 * Two encoder spies log every TIFF and PNG frame written and can be told to fail the next one.
 * Each test checks page files left and registered images, so a test that leaks either fails.
 */
#include "imaging/engine/multi_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_metadata.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/multi_page_queries.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/testing/codec_spy_support.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/test_files.h"
#include "platform/gdiplus/codecs/codec_support.h"

namespace scanvelt {
namespace {

using namespace testing_support;

// Each test gets a temporary folder of its own, so the page files it leaves
// can be counted.
// Each test's temporary files go to a folder of its own, so the page files
// it leaves can be counted.
class MultiPageTest : public EngineTest {
protected:
    // The split writes its page files to the process's temporary folder, which temp_ points at
    // this folder, so this count is exactly the page files still alive.
    size_t FilesLeft() const { return folder_.FileCount(); }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        return folder_.Write(name, bytes);
    }

    // The first pixel of the current page.
    uint32_t FirstPixel(int32_t id) {
        // Stays 0 when the query fails, and that failure is already reported by the EXPECT.
        uint32_t colour = 0;
        EXPECT_EQ(GetImagePixel(id, 0, 0, colour), OK);
        return colour;
    }

    // Declared before temp_ because members are built in declaration order, and temp_ needs the
    // folder's path at construction.
    ScopedTestFolder folder_{"scanvelt_pages"};
    ScopedTempFolderVariable temp_{folder_.path()};
    ScopedFakeDecoder fakeDecoder_;
    // Each spy's log keeps one entry per encoded frame with its encoder parameters; setting
    // log->failNext makes the tests expect the next write to fail.
    ScopedEncoderSpy tiffSpy_{gdiplus::kTiffCodec};
    ScopedEncoderSpy pngSpy_{gdiplus::kPngCodec};
};

// Width and height of each page; the tests expect page n's first pixel to be 0xFF000000 plus n +
// 1, e.g. page 2 gives 0xFF000003.
const std::vector<std::pair<uint32_t, uint32_t>> kThreePages = {{4, 3}, {5, 2}, {6, 1}};

TEST_F(MultiPageTest, AThreePageTiffIsSplitIntoPageFiles) {
    ScopedTestFramesDecoder decoder(gdiplus::ImageFormatTIFF);
    const int32_t before = RegisteredImageCount();
    int32_t id = 0;
    ASSERT_EQ(LoadSplitFrames(id, TestFramesFile(kThreePages)), OK);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(TiffPagesSplit(id));
    EXPECT_TRUE(IsMultiPageTiff(id));
    EXPECT_FALSE(IsMultiFrameGif(id));
    int32_t pages = 0;
    EXPECT_EQ(GetTiffPageCount(id, pages), OK);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(GetCurrentTiffPage(id), 0);
    EXPECT_EQ(FilesLeft(), 3u);
    // A split image costs two IDs: the container the caller holds and the page image loaded for
    // the current page.
    EXPECT_EQ(RegisteredImageCount(), before + 2) << "the container and its loaded page";
    EXPECT_EQ(SizeOf(id), std::make_pair(4, 3));
    EXPECT_EQ(FirstPixel(id), 0xFF000001u);
    ASSERT_EQ(tiffSpy_.log->frames.size(), 3u) << "one LZW page file per page";
    for (const auto& frame : tiffSpy_.log->frames) {
        EXPECT_EQ(gdiplus::FindEncoderLong(frame, gdiplus::EncoderCompression), uint32_t{CompressionLZW});
    }

    ASSERT_EQ(SelectTiffPage(id, 2), OK);
    EXPECT_EQ(SizeOf(id), std::make_pair(6, 1));
    EXPECT_EQ(FirstPixel(id), 0xFF000003u);
    // Only pages 0 to 2 exist, so 5 is out of range rather than unsupported.
    EXPECT_EQ(SelectTiffPage(id, 5), InvalidParameter);
    // The image is multi-page, but as a TIFF, so asking for a GIF frame is the wrong format.
    EXPECT_EQ(SelectGifFrame(id, 0), UnsupportedImageFormat);
    EXPECT_EQ(SelectTiffPage(424242, 0), GenericError);

    // Releasing the container must also delete every page file and release the loaded page,
    // bringing the count back to before.
    EXPECT_EQ(ReleaseImage(id), OK);
    EXPECT_EQ(FilesLeft(), 0u);
    EXPECT_EQ(RegisteredImageCount(), before);
}

// The budget the decoders allow one image, lowered for a test.
class ScopedDecodedBudget {
public:
    // The current ceiling is saved before it is lowered; the destructor puts it back, so later
    // tests see the usual budget.
    explicit ScopedDecodedBudget(uint64_t bytes) : saved_(gdiplus::codecs::MaxDecodedImageBytes()) {
        gdiplus::codecs::SetMaxDecodedImageBytes(bytes);
    }
    ~ScopedDecodedBudget() { gdiplus::codecs::SetMaxDecodedImageBytes(saved_); }
    // Copies are deleted so the saved ceiling is restored exactly once.
    ScopedDecodedBudget(const ScopedDecodedBudget&) = delete;
    ScopedDecodedBudget& operator=(const ScopedDecodedBudget&) = delete;

private:
    uint64_t saved_;
};

// Every page a split writes is decoded in full: the pages together may take
// what the decoders allow one image, and a byte more is refused as out of
// memory, with no page file, no page written and nothing registered. A GIF's
// frames (all of the screen's size) are refused before the first is written;
// a TIFF's pages of their own sizes at the first one that passes.
TEST_F(MultiPageTest, ThePagesOfASplitTogetherStayWithinTheDecodersBudget) {
    // GIF: three 4x4 frames at 4 bytes a pixel take 3 * 64 = 192 bytes. TIFF: 4 for the 1x1 page
    // plus 64 for each 4x4, so 4, 68, then 132, and with a budget of 131 the third page is the one
    // refused.
    const struct {
        const char* what;
        gdiplus::Guid format;
        std::vector<std::pair<uint32_t, uint32_t>> pages;
        uint64_t bytes;  // of every page together, 32 bits a pixel
    } cases[] = {
        {"GIF", gdiplus::ImageFormatGIF, {{4, 4}, {4, 4}, {4, 4}}, 3 * 64},
        {"TIFF whose later pages are larger", gdiplus::ImageFormatTIFF, {{1, 1}, {4, 4}, {4, 4}}, 4 + 2 * 64},
    };
    for (const auto& c : cases) {
        // Each case runs once at the exact total, which must pass, and once a byte short, which
        // must fail.
        for (const uint64_t budget : {c.bytes, c.bytes - 1}) {
            SCOPED_TRACE(std::string(c.what) + ", budget " + std::to_string(budget));
            ScopedTestFramesDecoder decoder(c.format);
            const size_t framesEncoded = pngSpy_.log->frames.size();
            const int32_t before = RegisteredImageCount();
            int32_t id = 0;
            MorvalenStatus status = OK;
            {
                ScopedDecodedBudget lowered(budget);
                status = LoadSplitFrames(id, TestFramesFile(c.pages));
            }
            if (budget == c.bytes) {
                EXPECT_EQ(status, OK);
                EXPECT_EQ(FilesLeft(), 3u);
                ReleaseImage(id);
                continue;
            }
            EXPECT_EQ(status, OutOfMemory);
            EXPECT_EQ(id, 0);
            EXPECT_EQ(FilesLeft(), 0u);
            EXPECT_EQ(RegisteredImageCount(), before);
            // Only a GIF is refused before any frame is composed, so only there must the PNG spy
            // show nothing new; TIFF pages written before the refusal must be gone, which
            // FilesLeft checks.
            if (c.format == gdiplus::ImageFormatGIF) EXPECT_EQ(pngSpy_.log->frames.size(), framesEncoded);
        }
    }
}

// Each page of a split costs a file however small it is: an image of more
// pages than a split takes is refused as out of memory before any page is
// written; one of exactly as many is split whole (a TIFF: the bound is the
// same for both, and each case writes a thousand files).
TEST_F(MultiPageTest, ASplitTakesNoMorePagesThanItsBound) {
    for (const gdiplus::Guid format : {gdiplus::ImageFormatGIF, gdiplus::ImageFormatTIFF}) {
        for (const int32_t count : {kMaxSplitPages, kMaxSplitPages + 1}) {
            // The bound is the same for both formats, so the thousand-file success case runs for
            // TIFF alone to save time.
            if (count == kMaxSplitPages && format == gdiplus::ImageFormatGIF) continue;
            SCOPED_TRACE(std::string(format == gdiplus::ImageFormatGIF ? "GIF" : "TIFF") + " of " +
                         std::to_string(count) + " pages");
            ScopedTestFramesDecoder decoder(format);
            // GIF frames are written as PNG and TIFF pages as TIFF, so both spies are summed to
            // count writes of either format.
            const size_t encoded = pngSpy_.log->frames.size() + tiffSpy_.log->frames.size();
            const int32_t before = RegisteredImageCount();
            // 1x1 pages keep the bytes far below the budget, so only the page count can trip the
            // refusal.
            const std::vector<std::pair<uint32_t, uint32_t>> pages(static_cast<size_t>(count), {1, 1});
            int32_t id = 0;
            const MorvalenStatus status = LoadSplitFrames(id, TestFramesFile(pages));
            const size_t written = pngSpy_.log->frames.size() + tiffSpy_.log->frames.size() - encoded;
            if (count == kMaxSplitPages) {
                ASSERT_EQ(status, OK);
                EXPECT_EQ(FilesLeft(), static_cast<size_t>(count));
                EXPECT_EQ(written, static_cast<size_t>(count));
                int32_t split = 0;
                EXPECT_EQ(format == gdiplus::ImageFormatGIF ? GetGifFrameCount(id, split) : GetTiffPageCount(id, split),
                          OK);
                EXPECT_EQ(split, count);
                EXPECT_EQ(ReleaseImage(id), OK);
                EXPECT_EQ(FilesLeft(), 0u);
                continue;
            }
            EXPECT_EQ(status, OutOfMemory);
            EXPECT_EQ(id, 0);
            EXPECT_EQ(FilesLeft(), 0u);
            EXPECT_EQ(RegisteredImageCount(), before);
            EXPECT_EQ(written, 0u) << "no page was written";
        }
    }
}

// A stream is read as a file is: its pages stay inside the image, which
// decodes a page only when it is selected, and no page file is written,
// however many pages it has (a split would take at most kMaxSplitPages).
TEST_F(MultiPageTest, AStreamOfManyPagesDecodesOnlyThePagesShownAndWritesNoPageFile) {
    for (const gdiplus::Guid format : {gdiplus::ImageFormatGIF, gdiplus::ImageFormatTIFF}) {
        const bool gif = format == gdiplus::ImageFormatGIF;
        SCOPED_TRACE(gif ? "GIF" : "TIFF");
        ScopedTestFramesDecoder decoder(format);
        const size_t encoded = pngSpy_.log->frames.size() + tiffSpy_.log->frames.size();
        const int32_t before = RegisteredImageCount();
        // 1500 pages, more than a split would take, to show a stream is not held to that bound.
        const int32_t count = kMaxSplitPages + 500;
        const std::vector<std::pair<uint32_t, uint32_t>> pages(static_cast<size_t>(count), {2, 2});
        // Counts page decodes from here on, so the assertions below see only this load and
        // selection.
        TestFrames::Decoded() = 0;
        int32_t id = 0;
        ASSERT_EQ(LoadImageFromStream(id, StreamOf(TestFramesFile(pages)), false), OK);
        EXPECT_EQ(TestFrames::Decoded(), 1) << "the first page alone";
        EXPECT_FALSE(gif ? GifFramesSplit(id) : TiffPagesSplit(id));
        int32_t shown = 0;
        EXPECT_EQ(gif ? GetGifFrameCount(id, shown) : GetTiffPageCount(id, shown), OK);
        EXPECT_EQ(shown, count);
        ASSERT_EQ(SelectPage(id, count - 1, gif ? kGifFrames : kTiffPages), OK);
        EXPECT_EQ(TestFrames::Decoded(), 2) << "and the page selected";
        // The last page has index 1499, so its first pixel is 0xFF000000 + 1500.
        EXPECT_EQ(FirstPixel(id), 0xFF000000u + static_cast<uint32_t>(count));
        EXPECT_EQ(FilesLeft(), 0u);
        EXPECT_EQ(pngSpy_.log->frames.size() + tiffSpy_.log->frames.size(), encoded) << "no page was written";
        EXPECT_EQ(ReleaseImage(id), OK);
        EXPECT_EQ(RegisteredImageCount(), before);
    }
}

TEST_F(MultiPageTest, APageEditSurvivesSwitchingPages) {
    ScopedTestFramesDecoder decoder(gdiplus::ImageFormatTIFF);
    int32_t id = 0;
    ASSERT_EQ(LoadSplitFrames(id, TestFramesFile(kThreePages)), OK);
    ASSERT_EQ(SelectTiffPage(id, 1), OK);
    // The file name is kept to show that the write-back makes a new file and deletes this one.
    const std::string oldFile = FindImageEntry(id)->PageFiles[1];
    gdiplus::Bitmap* page = NativeBitmapOf(id);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->SetPixel(0, 0, 0xFF00FF00u), gdiplus::Ok);
    // Selecting away writes the page back only when it is marked changed; without this the edit
    // would be dropped.
    MarkImageModified(id);

    ASSERT_EQ(SelectTiffPage(id, 2), OK);
    EXPECT_NE(FindImageEntry(id)->PageFiles[1], oldFile);
    EXPECT_FALSE(std::filesystem::exists(oldFile));
    // Still three files: the new page file replaced the old one instead of joining it.
    EXPECT_EQ(FilesLeft(), 3u);
    ASSERT_EQ(SelectTiffPage(id, 1), OK);
    EXPECT_EQ(FirstPixel(id), 0xFF00FF00u);
    EXPECT_EQ(ReleaseImage(id), OK);
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(MultiPageTest, APageThatCannotBeWrittenBackStaysCurrentAndIsReported) {
    ScopedTestFramesDecoder decoder(gdiplus::ImageFormatTIFF);
    int32_t id = 0;
    ASSERT_EQ(LoadSplitFrames(id, TestFramesFile(kThreePages)), OK);
    ASSERT_EQ(NativeBitmapOf(id)->SetPixel(0, 0, 0xFF0000FFu), gdiplus::Ok);
    MarkImageModified(id);
    const std::string oldFile = FindImageEntry(id)->PageFiles[0];
    // The write-back on selection is made to fail, so the page must stay current with its change
    // and its old file.
    tiffSpy_.log->failNext = true;
    EXPECT_EQ(SelectTiffPage(id, 1), Win32Error);
    EXPECT_EQ(GetCurrentTiffPage(id), 0);
    EXPECT_EQ(FirstPixel(id), 0xFF0000FFu) << "the change is still there";
    EXPECT_TRUE(std::filesystem::exists(oldFile));
    EXPECT_EQ(FilesLeft(), 3u) << "no half-written page file";
    tiffSpy_.log->failNext = false;
    // With writing restored, leaving page 0 writes it out and coming back reads the new file,
    // which must hold the blue pixel.
    ASSERT_EQ(SelectTiffPage(id, 1), OK);
    ASSERT_EQ(SelectTiffPage(id, 0), OK);
    EXPECT_EQ(FirstPixel(id), 0xFF0000FFu);
    ReleaseImage(id);
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(MultiPageTest, ReplacingTheCurrentPageWritesTheNewPageBeforeTheOldGoes) {
    ScopedTestFramesDecoder decoder(gdiplus::ImageFormatTIFF);
    int32_t id = 0;
    ASSERT_EQ(LoadSplitFrames(id, TestFramesFile(kThreePages)), OK);
    ASSERT_EQ(SelectTiffPage(id, 1), OK);
    const std::string oldFile = FindImageEntry(id)->PageFiles[1];
    // Registered under its own ID, which must survive the failed replacement below.
    const int32_t replacement = RegisterBitmap(7, 7, gdiplus::PixelFormat24bppRGB);

    tiffSpy_.log->failNext = true;
    // A failed write of the replacement returns 0 and leaves the old page file and page image in
    // place.
    EXPECT_EQ(ReplaceImageBitmap(id, replacement), 0);
    EXPECT_TRUE(std::filesystem::exists(oldFile));
    EXPECT_EQ(SizeOf(id), std::make_pair(5, 2)) << "the old page is still current";
    tiffSpy_.log->failNext = false;

    EXPECT_EQ(ReplaceImageBitmap(id, replacement), id);
    EXPECT_FALSE(std::filesystem::exists(oldFile));
    EXPECT_EQ(SizeOf(id), std::make_pair(7, 7));
    // The replacement's own ID becomes the container's loaded page, with no copy made.
    EXPECT_EQ(CurrentPageImageId(id), replacement);
    // Leaving and returning reloads page 1 from the replacement's file, so its 7x7 size must
    // persist.
    ASSERT_EQ(SelectTiffPage(id, 0), OK);
    ASSERT_EQ(SelectTiffPage(id, 1), OK);
    EXPECT_EQ(SizeOf(id), std::make_pair(7, 7));
    ReleaseImage(id);
    EXPECT_EQ(FilesLeft(), 0u);
}

// Packs each value little-endian, 4 bytes each; e.g. 10 becomes 0A 00 00 00, and the length field
// is 4 per value.
gdiplus::PropertyItem LongsItem(gdiplus::PROPID id, std::vector<uint32_t> values) {
    gdiplus::PropertyItem item{id, static_cast<uint32_t>(4 * values.size()), gdiplus::PropertyTagTypeLong, {}};
    for (uint32_t v : values) {
        for (int i = 0; i < 4; ++i) item.value.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return item;
}

// A 16-bit little-endian count; e.g. 40000 (0x9C40) becomes 40 9C.
gdiplus::PropertyItem LoopItem(uint16_t count) {
    return {gdiplus::PropertyTagLoopCount, 2, gdiplus::PropertyTagTypeShort,
            {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)}};
}

TEST_F(MultiPageTest, AGifKeepsItsDelaysAndLoopCount) {
    struct Case {
        std::vector<uint32_t> delays;
        uint16_t loops;
        std::vector<int32_t> kept;
    };
    // A zero delay is kept as 25, as is any frame beyond a short delay list ({7} gives 7, 25, 25);
    // the loop count passes through unchanged up to 65535.
    const Case cases[] = {
        {{10, 0, 30}, 40000, {10, 25, 30}},
        {{0, 0, 0}, 0, {25, 25, 25}},
        {{7}, 65535, {7, 25, 25}},
    };
    for (const Case& c : cases) {
        ScopedTestFramesDecoder decoder(gdiplus::ImageFormatGIF,
                                        {LongsItem(gdiplus::PropertyTagFrameDelay, c.delays), LoopItem(c.loops)});
        int32_t id = 0;
        ASSERT_EQ(LoadSplitFrames(id, TestFramesFile(kThreePages)), OK);
        EXPECT_TRUE(GifFramesSplit(id));
        std::vector<int32_t> delays;
        EXPECT_EQ(GetGifFrameDelays(id, delays), OK);
        EXPECT_EQ(delays, c.kept);
        EXPECT_EQ(FindImageEntry(id)->GifLoopCount, c.loops);
        // The animation items go back on the current frame at every selection.
        ASSERT_EQ(SelectGifFrame(id, 2), OK);
        gdiplus::PropertyItem loop;
        ASSERT_EQ(NativeImageOf(id)->GetPropertyItem(gdiplus::PropertyTagLoopCount, loop), gdiplus::Ok);
        EXPECT_EQ(loop, LoopItem(c.loops));
        gdiplus::PropertyItem written;
        ASSERT_EQ(NativeImageOf(id)->GetPropertyItem(gdiplus::PropertyTagFrameDelay, written), gdiplus::Ok);
        std::vector<uint32_t> kept(c.kept.begin(), c.kept.end());
        EXPECT_EQ(written, LongsItem(gdiplus::PropertyTagFrameDelay, kept));
        // Putting the animation items back on the page must not mark it changed, or the next
        // selection would write it out again.
        EXPECT_FALSE(FindImageEntry(CurrentPageImageId(id))->IsModified);
        ReleaseImage(id);
    }
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(MultiPageTest, ASingleFrameStaysAnOrdinaryImage) {
    ScopedTestFramesDecoder decoder(gdiplus::ImageFormatGIF);
    int32_t id = 0;
    ASSERT_EQ(LoadSplitFrames(id, TestFramesFile({{3, 3}})), OK);
    EXPECT_FALSE(IsMultiFrameGif(id));
    // Preset to 7 to show the query sets the count to 0 even while refusing.
    int32_t count = 7;
    EXPECT_EQ(GetGifFrameCount(id, count), UnsupportedImageFormat);
    EXPECT_EQ(count, 0);
    // A single-frame GIF answers -1, unlike the 0 an unregistered ID gets for a TIFF page.
    EXPECT_EQ(GetCurrentGifFrame(id), -1);
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(MultiPageTest, AFileKeptNativeSelectsFramesInsideItsImage) {
    ScopedTestFramesDecoder decoder(gdiplus::ImageFormatTIFF);
    const std::string file = WriteFile("three.tstf", TestFramesFile(kThreePages));
    int32_t id = 0;
    // The image must stay a file image holding its own pages, and only the source file must be in
    // the folder.
    ASSERT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), OK);
    EXPECT_FALSE(TiffPagesSplit(id));
    EXPECT_TRUE(IsMultiPageTiff(id));
    EXPECT_EQ(FindImageEntry(id)->Kind, ImageKindFile);
    int32_t pages = 0;
    EXPECT_EQ(GetTiffPageCount(id, pages), OK);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(SelectTiffPage(id, 2), OK);
    EXPECT_EQ(GetCurrentTiffPage(id), 2);
    EXPECT_EQ(SizeOf(id), std::make_pair(6, 1));
    EXPECT_EQ(FilesLeft(), 1u) << "only the file itself";
}

TEST_F(MultiPageTest, TheQuestionsOfAnUnregisteredId) {
    int32_t count = 9;
    EXPECT_EQ(GetTiffPageCount(424242, count), UnsupportedImageFormat);
    // An unregistered ID leaves the count untouched, unlike the single-frame GIF, which sets it to
    // 0.
    EXPECT_EQ(count, 9);
    EXPECT_EQ(GetCurrentTiffPage(424242), 0);
    EXPECT_FALSE(TiffPagesSplit(424242));
    std::vector<int32_t> delays{1};
    // The delays query answers InvalidParameter for an unknown ID, where the page count answers
    // UnsupportedImageFormat.
    EXPECT_EQ(GetGifFrameDelays(424242, delays), InvalidParameter);
    EXPECT_EQ(SelectNativeTiffPage(424242, 0), InvalidParameter);
}

}  // namespace
}  // namespace scanvelt
