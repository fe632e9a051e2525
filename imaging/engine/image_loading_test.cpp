/*
 * Tests the engine's image loaders (from files, streams, metafile files, OLE pictures, packed
 * DIBs, the clipboard, GDI bitmaps and icons) by checking the status each returns and the size,
 * resolution, pixel format and pixels of the image it registers. Every test runs in
 * ImageLoadingTest, which writes its input files through a test folder it holds and, on teardown,
 * clears the dialog handler and clipboard source that tests install. Refusals are checked to leave
 * the out id at 0 and RegisteredImageCount unchanged, and handed-in global blocks are checked for
 * who frees them. PixelsOf yields 32-bit ARGB, so 0xFFFF0000 is opaque red and 0x00000000 is fully
 * transparent.
 */
#include "imaging/engine/image_loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "imaging/engine/document_file_size.h"
#include "imaging/engine/image_loading_creators.h"
#include "imaging/engine/image_palette.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/testing/codec_spy_support.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/metafile_pictures.h"
#include "imaging/engine/testing/test_files.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"
#include "platform/win/clipboard.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_icon.h"
#include "platform/win/gdi_palette.h"
#include "platform/win/global_memory.h"
#include "platform/win/ole_picture.h"
#include "platform/win/open_file_dialog.h"
#include "platform/win/testing/global_block.h"

namespace scanvelt {
namespace {

using namespace testing_support;

class ImageLoadingTest : public EngineTest {
protected:
    // Resets the global hooks tests install, so a dialog handler or clipboard source set by one
    // test cannot answer a later one; the base teardown runs last.
    void TearDown() override {
        win::SetOpenFileDialogHandler({});
        SetClipboardPictureSource({});
        EngineTest::TearDown();
    }
    // Returns the written file's path, which the tests pass straight to the loaders.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        return folder_.Write(name, bytes);
    }

    ScopedTestFolder folder_{"scanvelt_loading"};
};

// Plain text that starts like no image format, so every route is expected to refuse it.
const std::vector<uint8_t> kNotAnImage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};

TEST_F(ImageLoadingTest, AMissingFileIsNotFoundWithoutADialog) {
    bool asked = false;
    win::SetOpenFileDialogHandler([&](const win::OpenFileDialogRequest&) -> std::optional<std::string> {
        asked = true;
        return std::nullopt;
    });
    int32_t id = 0;
    // A path naming no file gives FileNotFound and never reaches the dialog.
    EXPECT_EQ(LoadImageFromFile(id, "/no/such/folder/x.png", false, false, true, 0, false, true), FileNotFound);
    EXPECT_FALSE(asked);
    // With the seventh argument true, a blank path is taken as given and is also not found without
    // asking.
    EXPECT_EQ(LoadImageFromFile(id, "  ", false, false, true, 0, true, true), FileNotFound);
    EXPECT_FALSE(asked) << "a ready path asks no dialog";
    // With it false, a whitespace-only path opens the dialog; the handler's nullopt stands for
    // cancelling, which reports FileNotFound.
    EXPECT_EQ(LoadImageFromFile(id, "  ", false, false, true, 0, false, true), FileNotFound);
    EXPECT_TRUE(asked) << "an empty path asks, and cancelling is not found";
    // No call registered an image, so the out id was never written.
    EXPECT_EQ(id, 0);
}

TEST_F(ImageLoadingTest, TheDialogsChoiceIsLoaded) {
    ScopedFakeDecoder decoder;
    // A fake-codec file of one 2 x 3 frame.
    std::vector<uint8_t> bytes{'F', 'A', 'K', 'E'};
    // Three 32-bit values follow the four magic bytes; with the pixel bytes below they make the 2
    // x 3 frame named above.
    for (uint32_t value : {1u, 2u, 3u}) gdiplus::testing_support::PutU32(bytes, value);
    // Four bytes for each of the 2 x 3 = 6 pixels: 24 bytes of 0xFF.
    bytes.resize(bytes.size() + 2 * 3 * 4, 0xFF);
    const std::string file = WriteFile("chosen.fake", bytes);
    win::SetOpenFileDialogHandler([&](const win::OpenFileDialogRequest&) { return std::optional<std::string>(file); });
    int32_t id = 0;
    // An empty path with the seventh argument false loads whatever path the dialog returns.
    ASSERT_EQ(LoadImageFromFile(id, "", false, false, true, 0, false, true), OK);
    EXPECT_EQ(SizeOf(id), std::make_pair(2, 3));
    // An image read from a file is recorded with the file kind.
    EXPECT_EQ(FindImageEntry(id)->Kind, ImageKindFile);
}

TEST_F(ImageLoadingTest, AFileNoRouteCanReadGivesThePluginsStatus) {
    const std::string file = WriteFile("garbage.bin", kNotAnImage);
    const int32_t before = RegisteredImageCount();
    int32_t id = 0;
    // With the GDI+-only flag clear, the status that comes back is the plug-in route's Aborted,
    // with or without ICM.
    EXPECT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), Aborted) << "no plug-in";
    EXPECT_EQ(LoadImageFromFile(id, file, true, false, true, 0, true, true), Aborted);
    // With only GDI+ tried, its own UnknownImageFormat is returned instead.
    EXPECT_EQ(LoadImageFromFile(id, file, false, true, true, 0, true, true), UnknownImageFormat) << "GDI+ only";
    // None of the three refusals left an image registered.
    EXPECT_EQ(RegisteredImageCount(), before);
}

// A file beyond the largest document is refused as out of memory from its
// size alone, whatever it starts with, on every route.
TEST_F(ImageLoadingTest, AFileLargerThanAnyDocumentIsRefusedFromItsSize) {
    // Each start is the opening of the format its name gives, so the size check must come before
    // any format sniffing.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> starts = {
        {"huge.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"huge.emf", {1, 0, 0, 0, 108, 0, 0, 0}},
        {"huge.pdf", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'}},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        const std::string file = WriteFile(name, start);
        const int32_t before = RegisteredImageCount();
        int32_t id = 0;
        // One byte past kMaxDocumentFileBytes is enough to trip the limit.
        std::filesystem::resize_file(file, kMaxDocumentFileBytes + 1);  // sparse: no disk is used
        // All four combinations of ICM and GDI+-only must give OutOfMemory.
        for (const bool useIcm : {false, true}) {
            for (const bool gdiplusOnly : {false, true})
                EXPECT_EQ(LoadImageFromFile(id, file, useIcm, gdiplusOnly, true, 0, true, true), OutOfMemory);
        }
        EXPECT_EQ(id, 0);
        EXPECT_EQ(RegisteredImageCount(), before);
        // Removed straight away so the oversized file does not stay in the folder.
        std::filesystem::remove(file);
    }
}

TEST_F(ImageLoadingTest, AStreamIsRequired) {
    int32_t id = 0;
    // A null stream pointer is refused before anything is read.
    EXPECT_EQ(LoadImageFromStream(id, nullptr, false), InvalidParameter);
    std::shared_ptr<win::Stream> empty;
    // A stream over no block, so it holds zero bytes.
    ASSERT_EQ(win::CreateStreamOnHGlobal(win::HGLOBAL{}, true, empty), win::S_OK);
    EXPECT_EQ(LoadImageFromStream(id, empty, false), InvalidParameter) << "no bytes to decode";
}

// Two inches by one at 96 dpi: 192 x 96 pixels, the left inch red.
const std::string kRedLeftWmf = gdiplus::codecs::wmf_testing::placeableWmf(200, 100, 100, {0, 0, 100, 100, 0x000000FF});
// 200 x 100 pixels of its device, the left half red.
const std::vector<uint8_t> kRedLeftEmf = gdiplus::codecs::emf_testing::EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});

// Copies a string's characters byte for byte; the WMF fixtures are built as strings.
std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Both kinds of metafile file: each one's name, bytes and own size.
struct MetafileFile {
    const char* name;
    std::vector<uint8_t> bytes;
    // The metafile's expected pixel size at its own resolution.
    int32_t width, height;
    float dpi;  // its own resolution: a WMF the screen's, an EMF its device's
};
// The WMF is two inches by one at 96 dpi, 192 x 96; the EMF is 200 x 100 at its fixture's dpi.
const MetafileFile kMetafileFiles[] = {
    {"drawing.wmf", BytesOf(kRedLeftWmf), 192, 96, 96.0f},
    {"drawing.emf", kRedLeftEmf, 200, 100, static_cast<float>(gdiplus::codecs::emf_testing::kFixtureDpi)},
};

TEST_F(ImageLoadingTest, AMetafileIsDrawnAtItsSizeTimesTheScale) {
    for (const MetafileFile& metafile : kMetafileFiles) {
        const std::string file = WriteFile(metafile.name, metafile.bytes);
        for (const float scale : {1.0f, 2.0f, 0.5f, 1.25f}) {
            SCOPED_TRACE(testing::Message() << metafile.name << " x " << scale);
            // The expected size is the own size times the scale, rounded to nearest: the WMF at
            // 1.25 gives 240 x 120, the EMF at 0.5 gives 100 x 50.
            const int32_t width = static_cast<int32_t>(std::nearbyint(metafile.width * scale));
            const int32_t height = static_cast<int32_t>(std::nearbyint(metafile.height * scale));
            int32_t id = 0;
            ASSERT_EQ(LoadMetafileImage(id, file, scale, true), OK);
            EXPECT_EQ(SizeOf(id), std::make_pair(width, height));
            // This loader always reports 96 dpi, even for the EMF whose own dpi is the fixture's.
            EXPECT_EQ(ResolutionOf(id), std::make_pair(96.0f, 96.0f)) << "a new bitmap's";
            const std::vector<uint32_t> pixels = PixelsOf(id);
            // A quarter of the way across the middle row lies in the red left half; three quarters
            // across lies in the undrawn right half.
            EXPECT_EQ(pixels[static_cast<size_t>(height / 2) * width + width / 4], 0xFFFF0000u);
            EXPECT_EQ(pixels[static_cast<size_t>(height / 2) * width + width * 3 / 4], 0x00000000u)
                << "transparent where nothing is drawn";
            ReleaseImage(id);
        }
        int32_t id = 0;
        // At 0.001 the WMF would be 192 * 0.001 = 0.19 pixels wide, under one pixel.
        EXPECT_EQ(LoadMetafileImage(id, file, 0.001f, true), InvalidParameter) << "less than a pixel";
        // At 1000 it would be 192000 x 96000 pixels.
        EXPECT_EQ(LoadMetafileImage(id, file, 1000.0f, true), InvalidParameter) << "beyond the largest drawing";
        // Neither refusal registered an image.
        EXPECT_EQ(id, 0);
    }
}

// The picture route of the main loader: a metafile file is drawn at its own
// size and resolution on white, whichever kind it is and whatever its name.
TEST_F(ImageLoadingTest, TheMainLoaderDrawsMetafileFilesOnWhite) {
    const int32_t before = RegisteredImageCount();
    for (const MetafileFile& metafile : kMetafileFiles) {
        // Each metafile is also loaded under a name without an extension, so the route must be
        // picked from the bytes.
        for (const char* name : {metafile.name, "no-extension"}) {
            SCOPED_TRACE(testing::Message() << metafile.name << " as " << name);
            const std::string file = WriteFile(name, metafile.bytes);
            int32_t id = 0;
            // The same bytes that LoadMetafileImage draws on transparent come back here on white.
            ASSERT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), OK);
            EXPECT_EQ(SizeOf(id), std::make_pair(metafile.width, metafile.height));
            // Unlike LoadMetafileImage, the main loader keeps the metafile's own resolution.
            EXPECT_FLOAT_EQ(ResolutionOf(id).first, metafile.dpi);
            const std::vector<uint32_t> pixels = PixelsOf(id);
            const size_t middleRow = static_cast<size_t>(metafile.height / 2) * metafile.width;
            EXPECT_EQ(pixels[middleRow + metafile.width / 4], 0xFFFF0000u);
            EXPECT_EQ(pixels[middleRow + metafile.width * 3 / 4], 0xFFFFFFFFu) << "on white";
            ReleaseImage(id);
        }
    }
    // Each image was released in the loop, so the count returns to where it started.
    EXPECT_EQ(RegisteredImageCount(), before);
}

TEST_F(ImageLoadingTest, AMetafilePictureIsDrawnWithTheFrameOfItsSize) {
    // The picture's size becomes the frame in 1440ths of an inch: 2880 x 1440
    // are two inches by one, 192 x 96 pixels, the left inch green.
    const std::string records =
        gdiplus::codecs::wmf_testing::wmfRecords(2880, 1440, {0, 0, 1440, 1440, 0x0000FF00});
    // Copies the records into a fresh global block that the test owns.
    win::HGLOBAL block = win::testing::GlobalBlockWith(records);
    // The frame 2880 x 1440 in 1440ths of an inch is 2 x 1 inch, which at 96 dpi gives 192 x 96
    // pixels.
    const win::HPICTURE picture = MetafilePicture(win::PictureType::Metafile, block, 2880, 1440);
    ASSERT_NE(picture, win::HPICTURE{});
    int32_t id = 0;
    ASSERT_EQ(LoadImageFromPicture(id, picture), OK);
    EXPECT_EQ(SizeOf(id), std::make_pair(192, 96));
    // Row 48 is the middle; column 40 lies in the green left inch (x < 96), column 150 in the
    // undrawn right inch.
    EXPECT_EQ(PixelsOf(id)[48 * 192 + 40], 0xFF00FF00u);
    EXPECT_EQ(PixelsOf(id)[48 * 192 + 150], 0xFFFFFFFFu) << "on white";
    // Loading through the picture leaves the block whole and in the picture's hands.
    EXPECT_EQ(win::GlobalSize(block), records.size()) << "the picture keeps its metafile";
    ReleaseImage(id);

    // The engine's own creator, told to free the block.
    int32_t direct = 0;
    // Only right and bottom are set; they carry the frame size, the other header fields stay at
    // their defaults.
    WmfPlaceableHeader header;
    header.right = 2880;
    header.bottom = 1440;
    // The second argument true hands the block to the creator, which frees it after reading.
    ASSERT_EQ(ImageFromWmf(block, true, header, direct), OK);
    EXPECT_EQ(SizeOf(direct), std::make_pair(192, 96));
    // A size of zero is how a freed block reads back here.
    EXPECT_EQ(win::GlobalSize(block), 0u) << "freed once read";
    ReleaseImage(direct);
    // Reading the block a second time, now freed, is refused.
    EXPECT_EQ(ImageFromWmf(block, false, header, direct), InvalidParameter) << "a freed block";
    // Released only after the block was read directly, since the picture was created over it.
    win::PictureRelease(picture);
}

// Placeable WMFs are mostly written with a frame in other units than the
// window their records set: the window fills the frame through every loader.
// A window of 100 x 60 units, its right half (50..100) red.
TEST_F(ImageLoadingTest, AWmfFramedInOtherUnitsThanItsWindowFillsItsFrameThroughEveryLoader) {
    using gdiplus::codecs::wmf_testing::placeableWmfOverWindow;
    // Covers x 50..100 of a 100 x 60 window; the colour is given in COLORREF order, red in the low
    // byte, and reads back as 0xFFFF0000.
    const gdiplus::codecs::wmf_testing::WmfRectangle rightHalf{50, 0, 100, 60, 0x000000FF};
    constexpr uint16_t kNoMapMode = 0, kAnisotropic = 8;
    const std::string records = gdiplus::codecs::wmf_testing::wmfRecords(100, 60, rightHalf, kAnisotropic);
    // Each case pairs a loader with the size and background colour it must produce for the same
    // drawing.
    const struct {
        const char* name;
        std::function<MorvalenStatus(int32_t&)> load;
        int32_t width, height;
        uint32_t background;
    } cases[] = {
        {"file in twips, anisotropic, main loader",
         [&](int32_t& id) {
             // A 1500 x 900 frame at 1440 units per inch is 1500 / 1440 * 96 = 100 by 900 / 1440 *
             // 96 = 60 pixels, so the 100 x 60 window fills it.
             const std::string wmf = placeableWmfOverWindow(1500, 900, 1440, 100, 60, rightHalf, kAnisotropic);
             const std::string file = WriteFile("twips.wmf", BytesOf(wmf));
             return LoadImageFromFile(id, file, false, false, true, 0, true, true);
         },
         100, 60, 0xFFFFFFFFu},
        {"file in twips, no map mode, metafile loader",
         [&](int32_t& id) {
             // The same frame without a map mode through the metafile loader, whose background is
             // transparent.
             const std::string wmf = placeableWmfOverWindow(1500, 900, 1440, 100, 60, rightHalf, kNoMapMode);
             const std::string file = WriteFile("twips-text.wmf", BytesOf(wmf));
             return LoadMetafileImage(id, file, 1.0f, true);
         },
         100, 60, 0x00000000u},
        {"file at 96 per inch, anisotropic, metafile loader",
         [&](int32_t& id) {
             const std::string file =
                 WriteFile("96.wmf", BytesOf(placeableWmfOverWindow(300, 180, 96, 100, 60, rightHalf, kAnisotropic)));
             return LoadMetafileImage(id, file, 1.0f, true);
         },
         300, 180, 0x00000000u},
        {"picture of 1500 x 900 twips",
         [&](int32_t& id) {
             win::HGLOBAL block = win::testing::GlobalBlockWith(records);
             // A picture frame of 1500 x 900 twips, again 100 x 60 pixels, drawn on white.
             const win::HPICTURE picture = MetafilePicture(win::PictureType::Metafile, block, 1500, 900);
             const MorvalenStatus status = LoadImageFromPicture(id, picture);
             win::PictureRelease(picture);
             // The picture does not free the block, so the case frees it after releasing the
             // picture.
             win::GlobalFree(block);
             return status;
         },
         100, 60, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t id = 0;
        ASSERT_EQ(c.load(id), OK);
        ASSERT_EQ(SizeOf(id), std::make_pair(c.width, c.height));
        const std::vector<uint32_t> pixels = PixelsOf(id);
        int red = 0, background = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const uint32_t colour = pixels[static_cast<size_t>(y) * c.width + x];
                // Counts red only in the right half and background only in the left, so a picture
                // drawn mirrored or off-centre fails.
                if (x >= c.width / 2 && colour == 0xFFFF0000u) ++red;
                if (x < c.width / 2 && colour == c.background) ++background;
            }
        // Whole but for a pixel's seam at the edges.
        EXPECT_GE(red, (c.width / 2 - 2) * (c.height - 2)) << "the right half red";
        EXPECT_GE(background, (c.width / 2 - 2) * (c.height - 2)) << "the left half the background";
        ReleaseImage(id);
    }
}

// The picture of a window of 100 x 60 units without a map mode, 1500 x 900
// twips: a red rectangle 10..90 x 10..50 drawn with the default pen keeps an
// outline of one pixel, as the same records in a file do.
TEST_F(ImageLoadingTest, TheDefaultPenOfAMetafilePictureInTwipsIsOnePixelWide) {
    // WMF record parameters run in reverse: SETWINDOWEXT {60, 100} is 100 wide, 60 high, and
    // RECTANGLE {50, 90, 10, 10} is bottom, right, top, left.
    const std::string records = gdiplus::codecs::wmf_testing::wmfOfRecords({
        {0x020B, {0, 0}},                  // SETWINDOWORG
        {0x020C, {60, 100}},               // SETWINDOWEXT
        {0x02FC, {0, 0x00FF, 0x0000, 0}},  // CREATEBRUSHINDIRECT: solid red
        {0x012D, {0}},                     // SELECTOBJECT; the pen stays the default
        {0x041B, {50, 90, 10, 10}},        // RECTANGLE
    });
    win::HGLOBAL block = win::testing::GlobalBlockWith(records);
    // 1500 x 900 twips at 96 dpi is 100 x 60 pixels, one window unit to each pixel.
    const win::HPICTURE picture = MetafilePicture(win::PictureType::Metafile, block, 1500, 900);
    int32_t id = 0;
    ASSERT_EQ(LoadImageFromPicture(id, picture), OK);
    win::PictureRelease(picture);
    win::GlobalFree(block);
    ASSERT_EQ(SizeOf(id), std::make_pair(100, 60));
    const std::vector<uint32_t> pixels = PixelsOf(id);
    // Counts every red pixel across the whole image.
    const auto red = std::count(pixels.begin(), pixels.end(), 0xFFFF0000u);
    // 78 x 38 inside an outline of one pixel; libwmf takes the right and
    // bottom edges in (79 x 39).
    EXPECT_GE(red, 78 * 38);
    EXPECT_LE(red, 79 * 39);
    // Column 10 on row 30 is the rectangle's left edge, drawn in the default black pen; column 11
    // is just inside it.
    EXPECT_EQ(pixels[30 * 100 + 10], 0xFF000000u) << "the outline";
    EXPECT_EQ(pixels[30 * 100 + 11], 0xFFFF0000u) << "inside it";
    ReleaseImage(id);
}

// An enhanced metafile picture's handle is a global block of the EMF's bytes.
TEST_F(ImageLoadingTest, AnEnhancedMetafilePictureIsDrawnAtItsOwnSizeOnWhite) {
    // The block holds the EMF's bytes as they are, not a WMF's records.
    win::HGLOBAL block = win::testing::GlobalBlockWith(kRedLeftEmf);
    // Its size in HIMETRIC, as the frame.
    const win::HPICTURE picture = MetafilePicture(win::PictureType::EnhancedMetafile, block, 6250, 3125);
    // A null handle would mean the picture could not be made over the block.
    ASSERT_NE(picture, win::HPICTURE{});
    int32_t id = 0;
    ASSERT_EQ(LoadImageFromPicture(id, picture), OK);
    EXPECT_EQ(SizeOf(id), std::make_pair(200, 100));
    // The EMF picture keeps its fixture's dpi, as the EMF file does in the main loader.
    EXPECT_FLOAT_EQ(ResolutionOf(id).first, static_cast<float>(gdiplus::codecs::emf_testing::kFixtureDpi));
    // Column 40 of the middle row is in the red left half, column 150 in the undrawn right half.
    EXPECT_EQ(PixelsOf(id)[50 * 200 + 40], 0xFFFF0000u);
    EXPECT_EQ(PixelsOf(id)[50 * 200 + 150], 0xFFFFFFFFu) << "on white";
    // As with the WMF picture, loading leaves the block to the picture.
    EXPECT_EQ(win::GlobalSize(block), kRedLeftEmf.size()) << "the picture keeps its metafile";
    ReleaseImage(id);

    // The engine's own creator, told to free the block.
    int32_t direct = 0;
    // Freed after reading, like ImageFromWmf with true.
    ASSERT_EQ(ImageFromEmf(block, true, direct), OK);
    EXPECT_EQ(SizeOf(direct), std::make_pair(200, 100));
    EXPECT_EQ(PixelsOf(direct)[50 * 200 + 40], 0xFFFF0000u);
    EXPECT_EQ(win::GlobalSize(block), 0u) << "freed once read";
    ReleaseImage(direct);
    // Reading the freed block again is refused.
    EXPECT_EQ(ImageFromEmf(block, false, direct), InvalidParameter) << "a freed block";
    win::PictureRelease(picture);
}

TEST_F(ImageLoadingTest, FilesThatAreNoSoundMetafileAreRefused) {
    // Twelve bytes cut from the end, so the last record runs past the data.
    const std::vector<uint8_t> truncatedEmf(kRedLeftEmf.begin(), kRedLeftEmf.end() - 12);
    std::vector<uint8_t> lyingEmf = kRedLeftEmf;
    lyingEmf[kRedLeftEmf.size() - 16] = 0xF0;  // the last record claims more than there is
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"text.wmf", kNotAnImage},
                 {"text.emf", kNotAnImage},
                 {"truncated.emf", truncatedEmf},
                 {"lying.emf", lyingEmf},
                 {"truncated.wmf", BytesOf(kRedLeftWmf.substr(0, 30))}};
    const int32_t before = RegisteredImageCount();
    int32_t id = 0;
    // A missing metafile is FileNotFound whatever the fourth argument.
    EXPECT_EQ(LoadMetafileImage(id, "/no/such.emf", 2.0f, true), FileNotFound);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = WriteFile(c.name, c.bytes);
        // With the fourth argument false a bad metafile reports Aborted; with it true,
        // UnknownImageFormat.
        EXPECT_EQ(LoadMetafileImage(id, file, 2.0f, false), Aborted);
        EXPECT_EQ(LoadMetafileImage(id, file, 2.0f, true), UnknownImageFormat);
        // The main loader falls through every route and reports Aborted, as with the garbage file.
        EXPECT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), Aborted)
            << "the plug-in's status: no route reads it";
    }
    // The truncated EMF, now given to the creator as a block it is not to free.
    const std::vector<uint8_t>& cut = cases[2].bytes;
    const win::HGLOBAL block = win::testing::GlobalBlockWith(cut);
    // The creator refuses the cut EMF too; the test frees the block itself since false was passed.
    EXPECT_EQ(ImageFromEmf(block, false, id), UnknownImageFormat);
    win::GlobalFree(block);
    // No refusal in this test wrote the out id.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(RegisteredImageCount(), before);
}

// --- packed DIBs ---

struct DibLayout {
    // 40 is the size of the fixed BITMAPINFOHEADER.
    uint32_t headerSize = 40;
    int32_t width = 10;
    int32_t height = 2;
    uint16_t bits = 1;
    uint32_t compression = 0;
    // Pixels per metre: 3780 * 0.0254 = 96.012 dpi.
    int32_t pelsX = 3780;
    int32_t pelsY = 3780;
    uint32_t colorsUsed = 0;
    // Black then white, each with a full alpha byte.
    std::vector<uint32_t> colours = {0xFF000000u, 0xFFFFFFFFu};
    // Written straight after the 40-byte header and before the colour table.
    std::vector<uint32_t> masks;
    // Bytes removed from the end of the finished DIB, to make it short.
    size_t cutBytes = 0;
};

// Writes four bytes at an offset in the host's byte order.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A packed DIB in global memory whose rows hold the pattern 0x5A...
win::HGLOBAL MakeDib(const DibLayout& layout) {
    // Bytes per row, padded to four: for the default 10 pixels at 1 bit, 2 bytes padded to 4.
    const uint32_t stride = win::DibStride(layout.width, layout.bits);
    // A negative height marks a top-down DIB; the row count is its size either way.
    const size_t rows = static_cast<size_t>(std::abs(layout.height));
    // A core header is shorter than the fields written below; they stay in the block.
    std::vector<uint8_t> bytes(std::max<uint32_t>(layout.headerSize, 40), 0);
    Put32(bytes, 0, layout.headerSize);
    Put32(bytes, 4, static_cast<uint32_t>(layout.width));
    Put32(bytes, 8, static_cast<uint32_t>(layout.height));
    // Offset 12 is the plane count, which must be 1.
    bytes[12] = 1;
    std::memcpy(bytes.data() + 14, &layout.bits, 2);
    Put32(bytes, 16, layout.compression);
    // Offset 20, the image size, is left 0.
    Put32(bytes, 24, static_cast<uint32_t>(layout.pelsX));
    Put32(bytes, 28, static_cast<uint32_t>(layout.pelsY));
    Put32(bytes, 32, layout.colorsUsed);
    for (uint32_t mask : layout.masks) {
        bytes.resize(bytes.size() + 4);
        Put32(bytes, bytes.size() - 4, mask);
    }
    for (uint32_t colour : layout.colours) {
        bytes.resize(bytes.size() + 4);
        Put32(bytes, bytes.size() - 4, colour);
    }
    // Every pixel byte is 0x5A, so each case's first pixel follows from that byte alone.
    bytes.resize(bytes.size() + stride * rows, 0x5A);
    bytes.resize(bytes.size() - layout.cutBytes);
    // The caller owns the returned block and frees it unless a loader takes it.
    const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
    std::memcpy(win::GlobalLock(block), bytes.data(), bytes.size());
    win::GlobalUnlock(block);
    return block;
}

// The layouts the DIB reader takes and refuses are the BMP codec's tests;
// these are the loader's answers.
TEST_F(ImageLoadingTest, ARefusedDibRegistersNothing) {
    struct Case {
        const char* what;
        DibLayout layout;
        MorvalenStatus status;
    };
    // A 1-bit row of 10 pixels is 4 bytes, so 500 rows less 4 * 498 leaves 2; 8 bits with no
    // colours used implies a table of 256 entries that is absent; compression 4 means JPEG data
    // inside.
    const Case cases[] = {
        {"one byte short", DibLayout{.cutBytes = 1}, InvalidParameter},
        {"rows missing", DibLayout{.height = 500, .cutBytes = 4 * 498}, InvalidParameter},
        {"colour table past the block", DibLayout{.bits = 8, .colorsUsed = 0, .colours = {}}, InvalidParameter},
        {"JPEG inside", DibLayout{.bits = 0, .compression = 4, .colours = {}}, UnknownImageFormat},
    };
    const int32_t before = RegisteredImageCount();
    for (const Case& c : cases) {
        const win::HGLOBAL dib = MakeDib(c.layout);
        int32_t id = 0;
        // The third argument true offers the block to the image; a refusal must not take it.
        EXPECT_EQ(LoadImageFromDib(id, dib, true, false), c.status) << c.what;
        EXPECT_EQ(id, 0) << c.what;
        // A size of zero would show the loader had freed a block it refused.
        EXPECT_NE(win::GlobalSize(dib), 0u) << "a refused block stays the caller's: " << c.what;
        win::GlobalFree(dib);
    }
    EXPECT_EQ(RegisteredImageCount(), before);
    int32_t id = 0;
    // A null block is refused before any read.
    EXPECT_EQ(LoadImageFromDib(id, win::HGLOBAL{}, false, false), InvalidParameter);
}

TEST_F(ImageLoadingTest, AWhiteFirstOneBitDibKeepsItsLookWithBlackFirst) {
    for (const bool whiteFirst : {true, false}) {
        DibLayout layout;
        // White then black, without alpha bytes.
        if (whiteFirst) layout.colours = {0xFFFFFFu, 0x000000u};
        const win::HGLOBAL dib = MakeDib(layout);
        int32_t id = 0;
        // Here the third argument is false, so the test frees the block itself afterwards.
        ASSERT_EQ(LoadImageFromDib(id, dib, false, false), OK);
        gdiplus::ColorPalette palette;
        ASSERT_EQ(GetImagePalette(id, palette), OK);
        // Whichever order the DIB gave, the image's palette puts black first and white second.
        EXPECT_EQ(palette.Entries[0], 0xFF000000u);
        EXPECT_EQ(palette.Entries[1], 0xFFFFFFFFu);
        // 0x5A = 01011010: bit 1 is the second colour of the DIB's table.
        const std::vector<uint32_t> pixels = PixelsOf(id);
        for (int32_t x = 0; x < 8; ++x) {
            // Bit x of 0x5A counted from the top: 0, 1, 0, 1, 1, 0, 1, 0 for pixels 0 to 7.
            const bool second = (0x5A >> (7 - x) & 1) != 0;
            // A set bit means the DIB's second colour: black when white came first, white
            // otherwise, so the pixels look as the DIB meant.
            EXPECT_EQ(pixels[x], second == whiteFirst ? 0xFF000000u : 0xFFFFFFFFu) << x << whiteFirst;
        }
        // The caller's block was not written to.
        EXPECT_EQ(static_cast<uint8_t*>(win::GlobalLock(dib))[48], 0x5A);
        win::GlobalUnlock(dib);
        ReleaseImage(id);
        win::GlobalFree(dib);
    }
}

TEST_F(ImageLoadingTest, DibResolutionToThreeDecimalsOrWholeDpi) {
    struct Case {
        int32_t pels;
        bool whole;
        float dpi;
    };
    // 3780 pixels per metre gives 96.012 to three decimals or 96 when whole dpi is asked; a DIB
    // giving 0 gets 96.
    for (const Case& c : {Case{3780, false, 96.012f}, Case{3780, true, 96.0f}, Case{0, false, 96.0f}}) {
        const win::HGLOBAL dib = MakeDib(DibLayout{.pelsX = c.pels, .pelsY = c.pels});
        int32_t id = 0;
        // The fourth argument asks for whole dpi.
        ASSERT_EQ(LoadImageFromDib(id, dib, false, c.whole), OK);
        EXPECT_FLOAT_EQ(ResolutionOf(id).first, c.dpi) << c.pels;
        EXPECT_FLOAT_EQ(ResolutionOf(id).second, c.dpi) << c.pels;
        ReleaseImage(id);
        win::GlobalFree(dib);
    }
}

TEST_F(ImageLoadingTest, DibLayoutsBeyondTheFixedOneAreRead) {
    struct Case {
        const char* what;
        DibLayout layout;
        int32_t format;
        uint32_t firstPixel;
    };
    // Rows of 0x5A bytes: index 0x5A, pixel 0x5A5A of 16 bits, a run of 0x5A
    // pixels of index 0x5A under RLE8.
    std::vector<uint32_t> grey(256);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
    // 5-6-5 of 0x5A5A is red 0x0B, green 0x12, blue 0x1A, widened to 0x5A, 0x49, 0xD6; 4-4-4 gives
    // 0xA, 0x5, 0xA, widened to 0xAA, 0x55, 0xAA; index 0x5A is past the four colours used and
    // reads black; the RLE8 pair 0x5A, 0x5A is a run of 90 pixels of index 0x5A, hence a width of
    // 90.
    const Case cases[] = {
        {"4 colours used of 256", DibLayout{.width = 1, .bits = 8, .colorsUsed = 4, .colours = {1, 2, 3, 4}},
         gdiplus::PixelFormat8bppIndexed, 0xFF000000u},
        {"5-6-5 bit fields", DibLayout{.bits = 16, .compression = 3, .colours = {}, .masks = {0xF800, 0x7E0, 0x1F}},
         gdiplus::PixelFormat16bppRGB565, 0xFF5A49D6u},
        {"4-4-4 bit fields", DibLayout{.bits = 16, .compression = 3, .colours = {}, .masks = {0xF00, 0xF0, 0xF}},
         gdiplus::PixelFormat32bppRGB, 0xFFAA55AAu},
        {"run-length compressed", DibLayout{.width = 90, .height = 1, .bits = 8, .compression = 1, .colours = grey},
         gdiplus::PixelFormat8bppIndexed, 0xFF5A5A5Au},
        {"24 bits top-down", DibLayout{.height = -3, .bits = 24, .colours = {}}, gdiplus::PixelFormat24bppRGB,
         0xFF5A5A5Au},
        {"V5 header", DibLayout{.headerSize = 124, .bits = 32, .colours = {}}, gdiplus::PixelFormat32bppRGB,
         0xFF5A5A5Au},
    };
    for (const Case& c : cases) {
        const win::HGLOBAL dib = MakeDib(c.layout);
        int32_t id = 0;
        ASSERT_EQ(LoadImageFromDib(id, dib, true, false), OK) << c.what;
        EXPECT_EQ(PixelFormatOf(id), c.format) << c.what;
        // A top-down height of -3 still gives an image 3 rows high.
        EXPECT_EQ(SizeOf(id), std::make_pair(c.layout.width, std::abs(c.layout.height))) << c.what;
        EXPECT_EQ(PixelsOf(id)[0], c.firstPixel) << c.what;
        // With the third argument true the image keeps the caller's block rather than a copy.
        EXPECT_EQ(FindImageEntry(id)->GlobalMemory, dib) << c.what;
        EXPECT_EQ(ReleaseImage(id), OK);
        // Releasing the image freed the block, so the test does not.
        EXPECT_EQ(win::GlobalSize(dib), 0u) << "the block went with the image: " << c.what;
    }
}

TEST_F(ImageLoadingTest, ABitmapPictureAndTheClipboard) {
    win::BitmapInfoHeader header;
    header.width = 3;
    header.height = 2;
    header.bitCount = 24;
    void* bits = nullptr;
    // A 3 x 2 DIB section at 24 bits, its pixel bytes written through bits.
    const win::HBITMAP bitmap = win::CreateDIBSection(win::HDC{}, header, {}, &bits);
    ASSERT_NE(bitmap, win::HBITMAP{});
    // Rows of 3 * 3 = 9 bytes padded to 12, two rows: 24 bytes, every one 0x40, grey 0xFF404040.
    std::memset(bits, 0x40, win::DibStride(3, 24) * 2);
    win::HPICTURE picture{};
    // Wraps the bitmap in a picture that owns it.
    ASSERT_EQ(win::OleCreatePictureIndirect({win::PictureType::Bitmap, win::handleValue(bitmap)}, true, picture),
              win::S_OK);
    int32_t id = 0;
    ASSERT_EQ(LoadImageFromPicture(id, picture), OK);
    EXPECT_EQ(SizeOf(id), std::make_pair(3, 2));
    // Index 5 is the last of the 3 x 2 pixels.
    EXPECT_EQ(PixelsOf(id)[5], 0xFF404040u);
    EXPECT_EQ(FindImageEntry(id)->Kind, ImageKindHBitmap);

    int32_t fromClipboard = 0;
    // With no clipboard source installed the paste fails with GenericError.
    EXPECT_EQ(LoadImageFromClipboard(fromClipboard), GenericError) << "no clipboard service";
    // A source that returns no picture is an empty clipboard, which fails the same way.
    SetClipboardPictureSource([] { return std::optional<win::HPICTURE>(); });
    EXPECT_EQ(LoadImageFromClipboard(fromClipboard), GenericError) << "nothing on it";
    // A reference is added for the copy of the handle the source hands out.
    win::PictureAddRef(picture);
    SetClipboardPictureSource([picture] { return std::optional<win::HPICTURE>(picture); });
    ASSERT_EQ(LoadImageFromClipboard(fromClipboard), OK);
    // The pasted picture reads back pixel for pixel as the one loaded directly.
    EXPECT_EQ(PixelsOf(fromClipboard), PixelsOf(id));
    win::PictureRelease(picture);
    // A null picture is refused.
    EXPECT_EQ(LoadImageFromPicture(id, win::HPICTURE{}), InvalidParameter);
}

// A host that installs only platform/win's clipboard service (as the
// program does with Qt's clipboard) pastes through it.
TEST_F(ImageLoadingTest, TheHostsClipboardServicePastesItsBitmap) {
    // Removes the service when the test leaves, even through a failed ASSERT, so later tests see
    // no clipboard.
    struct ServiceRemoved {
        ~ServiceRemoved() { win::SetClipboardService({}); }
    } removed;
    win::HBITMAP held{};
    int handedOut = 0;
    win::ClipboardService service;
    // Returns a null bitmap while nothing is held, which the loader must treat as an empty
    // clipboard.
    service.takeBitmap = [&] {
        if (held == win::HBITMAP{}) return win::HBITMAP{};
        ++handedOut;
        // A copy for the caller, as a real clipboard hands out.
        return win::AddBitmap(*win::FindBitmap(held));
    };
    win::SetClipboardService(service);
    int32_t id = 0;
    // Nothing is held yet, so the paste fails.
    EXPECT_EQ(LoadImageFromClipboard(id), GenericError) << "an empty clipboard";
    win::GdiBitmap gdi;
    gdi.width = 2;
    gdi.height = 1;
    gdi.bitsPerPixel = 32;
    gdi.stride = win::DibStride(2, 32);
    // Each pixel is blue, green, red, then a spare byte: the first pixel reads back as RGB
    // 0x102030.
    gdi.bits = {0x30, 0x20, 0x10, 0, 0xFF, 0xFF, 0xFF, 0};
    held = win::AddBitmap(gdi);
    // Taken before the paste, to show the copy it takes is deleted again.
    const size_t bitmaps = win::LiveBitmapCount();
    ASSERT_EQ(LoadImageFromClipboard(id), OK);
    // The service was asked exactly once for the one paste.
    EXPECT_EQ(handedOut, 1);
    EXPECT_EQ(SizeOf(id), std::make_pair(2, 1));
    // Only the colour bits are compared; the alpha byte is left out.
    EXPECT_EQ(PixelsOf(id)[0] & 0xFFFFFFu, 0x102030u);
    EXPECT_EQ(PixelsOf(id)[1] & 0xFFFFFFu, 0xFFFFFFu);
    // The loader deletes the copy takeBitmap handed out, so the live count returns.
    EXPECT_EQ(win::LiveBitmapCount(), bitmaps) << "the pasted copy is deleted after loading";
    // The test deletes its own held bitmap.
    win::DeleteObject(held);
}

TEST_F(ImageLoadingTest, AnIndexedBitmapWithoutAColourTableTakesTheGivenPalette) {
    win::GdiBitmap gdi;
    gdi.width = 2;
    gdi.height = 1;
    gdi.bitsPerPixel = 8;
    gdi.stride = win::DibStride(2, 8);
    // Indices 0 and 1, padded to a 4-byte row.
    gdi.bits = {0, 1, 0, 0};
    const win::HBITMAP bitmap = win::AddBitmap(gdi);
    // Entries are red, green, blue, flags: the first reads back as 0xFF102030.
    const win::PaletteEntry entries[] = {{0x10, 0x20, 0x30, 0}, {0xFF, 0x80, 0x00, 0}};
    const win::HPALETTE palette = win::CreatePalette(entries);
    int32_t id = 0;
    // The bitmap has no colour table of its own, so the given palette supplies the colours.
    ASSERT_EQ(ImageFromHBitmap(bitmap, palette, id), OK);
    EXPECT_EQ(PixelsOf(id), (std::vector<uint32_t>{0xFF102030u, 0xFFFF8000u}));
    // An image from a bitmap handle is recorded with the HBITMAP kind.
    EXPECT_EQ(FindImageEntry(id)->Kind, ImageKindHBitmap);
    win::DeleteObject(palette);
    win::DeleteObject(bitmap);
}

// An icon of 2 x 1 pixels: colour bitmap of `bits` per pixel holding `colour`
// bytes, AND mask 0b01 (the right pixel transparent).
win::HICON MakeIcon(uint16_t bits, const std::vector<uint8_t>& colour) {
    win::BitmapInfoHeader header;
    header.width = 2;
    // A height of -1 makes the single row top-down.
    header.height = -1;
    header.bitCount = bits;
    void* colourBits = nullptr;
    const win::HBITMAP colourBitmap = win::CreateDIBSection(win::HDC{}, header, {}, &colourBits);
    // The caller's bytes fill the colour bitmap's one row.
    std::memcpy(colourBits, colour.data(), colour.size());
    header.bitCount = 1;
    void* maskBits = nullptr;
    // The AND mask is 1 bit deep with a black and white table.
    const win::HBITMAP mask = win::CreateDIBSection(win::HDC{}, header, std::vector<uint32_t>{0, 0xFFFFFF}, &maskBits);
    // 0x40 = 01000000: the left pixel's bit is 0 and the right pixel's is 1, so the right pixel is
    // transparent.
    static_cast<uint8_t*>(maskBits)[0] = 0x40;
    const win::HICON icon = win::CreateIconIndirect(win::IconInfo{true, 0, 0, mask, colourBitmap});
    // Both bitmaps are deleted once the icon is made from them.
    win::DeleteObject(mask);
    win::DeleteObject(colourBitmap);
    return icon;
}

TEST_F(ImageLoadingTest, AnIconKeepsTheAlphaOfItsColoursOrElseTakesItsMask) {
    struct Case {
        const char* what;
        uint16_t bits;
        std::vector<uint8_t> colour;
        std::vector<uint32_t> pixels;
    };
    // Colour bytes are blue, green, red (and alpha for 32 bits); 24 bits and 32 bits with all-zero
    // alpha take the mask, making the right pixel transparent; 32 bits with alpha of its own keep
    // it, so the right pixel is opaque although the mask marks it transparent.
    const Case cases[] = {
        {"24 bits, mask", 24, {0x30, 0x20, 0x10, 0x60, 0x50, 0x40}, {0xFF102030u, 0x00000000u}},
        {"32 bits without alpha, mask", 32, {0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0}, {0xFF102030u, 0x00000000u}},
        {"32 bits with alpha of its own", 32, {0x30, 0x20, 0x10, 0x80, 0x60, 0x50, 0x40, 0xFF},
         {0x80102030u, 0xFF405060u}},
    };
    for (const Case& c : cases) {
        const win::HICON icon = MakeIcon(c.bits, c.colour);
        ASSERT_NE(icon, win::HICON{}) << c.what;
        int32_t id = 0;
        ASSERT_EQ(ImageFromHIcon(icon, id), OK) << c.what;
        // Every icon, whatever its depth, loads as 32-bit ARGB.
        EXPECT_EQ(PixelFormatOf(id), gdiplus::PixelFormat32bppARGB) << c.what;
        EXPECT_EQ(PixelsOf(id), c.pixels) << c.what;
        ReleaseImage(id);
        win::DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace scanvelt
