// The routes of loading, saving and page selection that go through the codec
// plug-in: with a scripted plug-in (what the engine asks of it), with the
// build tree's plug-in (files only it reads), and with the plug-in missing.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>

#include "imaging/engine/codec_plugin.h"
#include "imaging/engine/image_format_name.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_palette.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/multi_page.h"
#include "imaging/engine/multi_page_queries.h"
#include "imaging/engine/plugin_bridge.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/save_memory.h"
#include "imaging/engine/save_tiff_multipage.h"
#include "imaging/engine/testing/codec_spy_support.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/plugin_test_support.h"
#include "imaging/engine/testing/test_files.h"
#include "platform/gdiplus/codecs/icon_test_files.h"
#include "platform/win/thread_local_data.h"

namespace scanvelt {
namespace {

using namespace testing_support;

// Plug-in format codes, passed to SaveImageWithPlugin and to the scripted detection calls, and
// matched against the format names read back in the build-tree cases.
constexpr int32_t kTarga = 17;
constexpr int32_t kJ2k = 30;
constexpr int32_t kJp2 = 31;
// The save flag of a JPEG-compressed TIFF, as the savers send it.
constexpr int32_t kTiffJpegFlag = -32768;

// An 8-bit image with the 256-step grey palette.
int32_t GreyImage(int32_t width, int32_t height) {
    // The palette set below must count as greyscale, because the JPEG savers send only 8-bit
    // greyscale-palette images to the plug-in.
    const int32_t id = RegisterBitmap(width, height, gdiplus::PixelFormat8bppIndexed);
    gdiplus::ColorPalette ramp;
    ramp.Count = 256;
    // Each entry is opaque, with red, green and blue all equal to i. For example, i = 0x80 gives
    // 0xFF000000 | 0x808080 = 0xFF808080.
    for (uint32_t i = 0; i < 256; ++i) ramp.Entries[i] = 0xFF000000u | i * 0x010101u;
    EXPECT_EQ(SetImagePalette(id, ramp), OK);
    return id;
}

// --- a scripted plug-in ---

// Reads every file as the format it is told, opens none, and saves by
// writing three bytes (or failing when told to); what it was asked is kept.
class ScriptedPlugin : public RecordingCodecPlugin {
public:
    // Both detection calls return this code, so one assignment decides the format the engine
    // believes it has.
    int32_t fileType = kPluginFormatUnknown;
    bool saveSucceeds = true;
    // Counts LoadU calls. The tests use it to tell a plug-in load from a GDI+ load that never
    // reached the plug-in.
    int32_t loads = 0;
    std::vector<std::pair<int32_t, int32_t>> saves;  // format code, flags

    int32_t GetFileTypeU(const std::string&, int32_t) override { return fileType; }
    int32_t GetFIFFromFilenameU(const std::string&) override { return fileType; }
    // Returning a zero handle is the plug-in failing to open the file, which the first test relies
    // on.
    PluginHandle LoadU(int32_t, const std::string&, int32_t) override {
        ++loads;
        return 0;
    }
    PluginHandle ConvertFromRawBits(const uint8_t*, int32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                    bool) override {
        // Every raw-bits conversion yields this one handle. The JPEG test then checks that the
        // engine hands it back through the recording base's unloaded list.
        return kBitmap;
    }
    // Each call is recorded before the outcome is decided, so a failed save is still counted as
    // the plug-in having been asked.
    int32_t SaveU(int32_t format, PluginHandle, const std::string& path, int32_t flags) override {
        saves.emplace_back(format, flags);
        if (!saveSucceeds) return 0;
        // Three bytes are enough for the engine to find a non-empty file.
        std::ofstream(path, std::ios::binary) << "\x01\x02\x03";
        return 1;
    }
    static constexpr PluginHandle kBitmap = 77;
};

class ScriptedPluginRoutes : public EngineTest {
protected:
    void SetUp() override {
        // The plug-in is installed ahead of the base fixture's SetUp. The assertion afterwards
        // confirms the engine sees it as available.
        InstallPlugin(plugin_);
        EngineTest::SetUp();
        ASSERT_TRUE(PluginAvailable());
    }

    std::shared_ptr<ScriptedPlugin> plugin_ = std::make_shared<ScriptedPlugin>();
    ScopedTestFolder folder_{"scanvelt_plugin_routes"};
};

TEST_F(ScriptedPluginRoutes, ThePluginIsAskedFirstAndItsStatusStandsWhenNothingReads) {
    const std::string file = folder_.Write("unreadable.tga", {'x', 'y', 'z'});
    // The second bool passed to LoadImageFromFile is the GDI+-only switch. Here it is false, so
    // the plug-in is tried first.
    plugin_->fileType = kTarga;  // a format the plug-in reads, but it cannot open the file
    int32_t id = 0;
    bool memoryShort = true;
    // memoryShort starts true so that the expectation below proves the call cleared it. The
    // plug-in's zero handle is reported as OutOfMemory without a memory shortage.
    EXPECT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true, memoryShort), OutOfMemory);
    EXPECT_FALSE(memoryShort) << "the plug-in's refusal, not a shortage of memory";
    EXPECT_EQ(plugin_->loads, 1);
    // With GDI+ only, the plug-in is skipped and GDI+ cannot read the three bytes, so the status
    // becomes UnknownImageFormat and no new image id is set.
    EXPECT_EQ(LoadImageFromFile(id, file, false, true, true, 0, true, true), UnknownImageFormat);
    EXPECT_EQ(plugin_->loads, 1) << "GDI+ only never asks the plug-in";
    EXPECT_EQ(id, 0);
}

TEST_F(ScriptedPluginRoutes, AFileThePluginLeavesToGdiplusIsLoadedByIt) {
    ScopedFakeDecoder decoder;
    std::vector<uint8_t> bytes{'F', 'A', 'K', 'E'};
    // The file is the FAKE tag followed by three 32-bit words and four 0xFF bytes, built for the
    // fake decoder installed above.
    for (uint32_t value : {1u, 1u, 1u}) gdiplus::testing_support::PutU32(bytes, value);
    bytes.resize(bytes.size() + 4, 0xFF);
    const std::string file = folder_.Write("one.fake", bytes);
    // These format codes are left to GDI+ even on the plug-in route. Each one must give a GDI+
    // file image, and none may call LoadU.
    for (const int32_t leftToGdiplus : {kPluginFormatBmp, kPluginFormatPng, kPluginFormatGif, kPluginFormatUnknown}) {
        plugin_->fileType = leftToGdiplus;
        int32_t id = 0;
        ASSERT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), OK) << leftToGdiplus;
        EXPECT_EQ(FindImageEntry(id)->Kind, ImageKindFile);
        ReleaseImage(id);
    }
    EXPECT_EQ(plugin_->loads, 0);
}

// A decoder of "NOMEM" files that never has memory enough for them.
class OutOfMemoryDecoder : public gdiplus::ImageDecoder {
public:
    gdiplus::Status Decode(const gdiplus::EncodedBytes&, bool, std::unique_ptr<gdiplus::Image>&) const override {
        return gdiplus::OutOfMemory;
    }
};

TEST_F(ScriptedPluginRoutes, AFileThePluginLeavesToGdiplusIsOutOfMemoryWhenGdiplusRanOutOfIt) {
    gdiplus::ImageCodecInfo info;
    // Identifies the test codec so it can be registered alongside the built-in ones for the life
    // of the registration object.
    info.Clsid = gdiplus::Guid{0x7e57f001, 1, 2, {3, 4, 5, 6, 7, 8, 9, 11}};
    info.FormatID = gdiplus::ImageFormatPNG;
    info.CodecName = "Out of memory";
    info.FilenameExtension = "*.NOMEM";
    // The five-byte signature with a full mask matches only files that begin with NOMEM, as the
    // file written below does.
    info.SigPatterns = {{'N', 'O', 'M', 'E', 'M'}};
    info.SigMasks = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    gdiplus::ScopedCodecRegistration registration;
    ASSERT_EQ(registration.AddDecoder(info, std::make_shared<OutOfMemoryDecoder>()), gdiplus::Ok);
    const std::string file = folder_.Write("big.nomem", {'N', 'O', 'M', 'E', 'M', 0, 0, 0});
    // Taken before the loop so the final check proves that no failed load left an image
    // registered.
    const int32_t before = RegisteredImageCount();
    for (const int32_t leftToGdiplus : {kPluginFormatBmp, kPluginFormatPng, kPluginFormatGif, kPluginFormatUnknown}) {
        plugin_->fileType = leftToGdiplus;
        int32_t id = 0;
        bool memoryShort = false;
        // A GDI+ out-of-memory decode must surface as OutOfMemory with memoryShort set. This
        // differs from the plug-in refusal in the first test, which leaves memoryShort false.
        EXPECT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true, memoryShort), OutOfMemory)
            << leftToGdiplus;
        EXPECT_TRUE(memoryShort);
        EXPECT_EQ(id, 0);
    }
    EXPECT_EQ(RegisteredImageCount(), before);
    EXPECT_EQ(plugin_->loads, 0);
}

TEST_F(ScriptedPluginRoutes, AGreyJpegGoesThroughThePluginWithItsQualityClamped) {
    ScopedEncoderSpy jpeg(gdiplus::kJpegCodec);
    const int32_t grey = GreyImage(4, 4);
    struct Case {
        int32_t quality;
        int32_t flags;
    };
    // Each case pairs a requested quality with the flags the plug-in should receive: 150 goes out
    // as 100, 60 unchanged, 0 as 1, and -1 as 0.
    for (const Case& c : {Case{150, 100}, Case{60, 60}, Case{0, 1}, Case{-1, 0}}) {
        ASSERT_EQ(SaveImageAsJpeg(grey, folder_.PathOf("g.jpg"), c.quality, false), OK);
        EXPECT_EQ(plugin_->saves.back(), std::make_pair(kPluginFormatJpeg, c.flags)) << c.quality;
        EXPECT_EQ(plugin_->unloaded.back(), ScriptedPlugin::kBitmap) << "the plug-in bitmap is given back";
    }
    // The spy saw no frames, so every grey save above was written by the plug-in alone.
    EXPECT_TRUE(jpeg.log->frames.empty()) << "GDI+ was not needed";

    // A true last argument forces GDI+, so the spy records one frame.
    ASSERT_EQ(SaveImageAsJpeg(grey, folder_.PathOf("g.jpg"), 60, true), OK);
    EXPECT_EQ(jpeg.log->frames.size(), 1u) << "GDI+ only";
    plugin_->saveSucceeds = false;
    // With the plug-in's save failing, the call still returns OK because GDI+ writes the file,
    // which the second frame shows.
    ASSERT_EQ(SaveImageAsJpeg(grey, folder_.PathOf("g.jpg"), 60, false), OK);
    EXPECT_EQ(jpeg.log->frames.size(), 2u) << "a failed plug-in save falls back to GDI+";

    // A 24-bit image has no greyscale palette, so the saves count must not grow.
    const int32_t colour = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);
    const size_t asked = plugin_->saves.size();
    ASSERT_EQ(SaveImageAsJpeg(colour, folder_.PathOf("c.jpg"), 60, false), OK);
    EXPECT_EQ(plugin_->saves.size(), asked) << "only grey images go to the plug-in";
}

TEST_F(ScriptedPluginRoutes, TheGreyJpegBytesLeaveNoTemporaryFile) {
    ScopedEncoderSpy jpeg(gdiplus::kJpegCodec);
    const int32_t grey = GreyImage(4, 4);
    // Making the plug-in fail forces the whole path: JPEG saver, scratch file, GDI+ fallback, read
    // back into memory.
    plugin_->saveSucceeds = false;  // the JPEG saver falls back to GDI+, through the temporary file
    ScopedTestFolder temporary("scanvelt_plugin_routes_tmp");
    // The temporary folder is pointed at a folder of the test's own, so FileCount can prove the
    // scratch file was removed.
    ScopedTempFolderVariable variable(temporary.path());
    int32_t count = 0;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SaveImageToBytes(grey, count, bytes, "JPG", 80), OK);
    EXPECT_EQ(static_cast<size_t>(count), bytes.size());
    // The first two bytes are the JPEG start-of-image marker, 0xFF 0xD8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2), (std::vector<uint8_t>{0xFF, 0xD8}));
    EXPECT_EQ(plugin_->saves.size(), 1u) << "the plug-in was asked first";
    EXPECT_EQ(temporary.FileCount(), 0u);
}

// --- the build tree's plug-in ---

using BuildTreePluginRoutes = WithBuildTreePlugin;

// The plug-in and the libraries it needs, loaded after the engine started,
// have their thread-local data in this thread once it is bound: none is
// taken first in the middle of a member, where it could not be had.
TEST_F(BuildTreePluginRoutes, WhatThePluginLoadedHasItsThreadLocalDataOnceBound) {
    // Counts libraries loaded without thread-local data in this thread. Zero means the plug-in and
    // everything it brought in were set up when bound.
    EXPECT_EQ(win::LibrariesWithoutThreadLocalData(), 0);
}

TEST_F(BuildTreePluginRoutes, FilesOnlyThePluginWritesLoadThroughIt) {
    struct Case {
        const char* name;
        int32_t format;
        int32_t flags;
        const char* formatName;
        bool lossless;
    };
    // Only TARGA is lossless here. The other cases are checked for kind, format name and size but
    // not for pixels.
    const Case cases[] = {
        {"a.tga", kTarga, 0, "TARGA", true},
        {"a.j2k", kJ2k, 16, "J2K", false},
        {"a.jp2", kJp2, 16, "JP2", false},
        {"jpeg-in.tif", kPluginFormatTiff, kTiffJpegFlag, "TIFF", false},
    };
    // JPEG 2000 wants 32 pixels a side for its resolution levels.
    const int32_t id = RegisterBitmap(40, 32, gdiplus::PixelFormat24bppRGB);
    SetPixels(id, AsymmetricPixels(40, 32));
    // Sets the JPEG quality for the JPEG-compressed TIFF case before any case is saved.
    ActiveCodecPlugin()->SetTiffJpegCompression(90);
    for (const Case& c : cases) {
        const std::string file = scratch_.file(c.name);
        // Written through the plug-in in each format, then read back on the default plug-in-first
        // route.
        ASSERT_EQ(SaveImageWithPlugin(id, c.format, file, c.flags), OK) << c.name;
        int32_t loaded = 0;
        ASSERT_EQ(LoadImageFromFile(loaded, file, false, false, true, 0, true, true), OK) << c.name;
        // ImageKindPluginBitmap shows the plug-in, not GDI+, did the reading.
        EXPECT_EQ(ImageKindOf(loaded), ImageKindPluginBitmap) << c.name;
        EXPECT_EQ(FormatNameOf(loaded), c.formatName) << c.name;
        EXPECT_EQ(SizeOf(loaded), std::make_pair(40, 32)) << c.name;
        // Exact pixels are compared only for lossless formats, since lossy ones may change values.
        if (c.lossless) EXPECT_EQ(PixelsOf(loaded), AsymmetricPixels(40, 32)) << c.name;
        ReleaseImage(loaded);
    }
}

TEST_F(BuildTreePluginRoutes, IconsKeepTheirTransparencyThroughThePluginAndThroughGdiplus) {
    using namespace icon_test_files;
    // The comparison needs ImageMagick's convert, so the test is skipped rather than failed when
    // it is absent.
    if (!std::filesystem::exists(kImageMagickConvert)) GTEST_SKIP() << "ImageMagick's convert is not installed";
    for (const bool gdiplusOnly : {false, true}) {
        SCOPED_TRACE(gdiplusOnly ? "through GDI+" : "through the plug-in");
        const auto loaded = [&](const std::filesystem::path& path) {
            int32_t id = 0;
            std::vector<uint8_t> bgra;  // ARGB words are B, G, R, A in memory
            // A failed load returns an empty vector, which the comparison then counts as
            // differing.
            if (LoadImageFromFile(id, path.string(), false, gdiplusOnly, true, 0, true, true) != OK) return bgra;
            // The image kind must match the route: a plug-in bitmap exactly when GDI+-only is off.
            EXPECT_EQ(ImageKindOf(id) == ImageKindPluginBitmap, !gdiplusOnly) << path;
            for (const uint32_t argb : PixelsOf(id))
                for (int shift = 0; shift < 32; shift += 8) bgra.push_back(static_cast<uint8_t>(argb >> shift));
            ReleaseImage(id);
            return bgra;
        };
        // The helper loads each icon through the lambda and returns a count of differing values
        // per file. Any non-zero count fails for that path.
        for (const auto& [path, differing] : IconsReadDifferentlyFromImageMagick(scratch_.path(), loaded))
            EXPECT_EQ(differing, 0) << path;
    }
}

TEST_F(BuildTreePluginRoutes, AGreyJpegIsWrittenByThePlugin) {
    ScopedEncoderSpy jpeg(gdiplus::kJpegCodec);
    const int32_t grey = GreyImage(8, 8);
    const std::string file = scratch_.file("grey.jpg");
    // A grey image on the plug-in route, so the GDI+ spy must stay empty.
    ASSERT_EQ(SaveImageAsJpeg(grey, file, 85, false), OK);
    EXPECT_TRUE(jpeg.log->frames.empty()) << "GDI+ was not asked";
    const std::vector<uint8_t> bytes = ReadFileBytes(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    int32_t loaded = 0;
    ASSERT_EQ(LoadImageFromFile(loaded, file, false, false, true, 0, true, true), OK);
    EXPECT_EQ(SizeOf(loaded), std::make_pair(8, 8));
    // The plug-in's grey JPEG reads back as 8-bit indexed rather than 24-bit colour.
    EXPECT_EQ(PixelFormatOf(loaded), gdiplus::PixelFormat8bppIndexed) << "a grey JPEG reads as grey";
}

TEST_F(BuildTreePluginRoutes, PagesOfAPagedTiffAreSelectedInThePlugin) {
    // Three pages of distinct colours, written by the engine's multi-page TIFF saver.
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    std::vector<int32_t> pages;
    for (const uint32_t colour : colours) {
        pages.push_back(RegisterBitmap(5, 3, gdiplus::PixelFormat24bppRGB));
        SetPixels(pages.back(), std::vector<uint32_t>(15, colour));
    }
    const std::string file = scratch_.file("three.tif");
    // The first page starts the file, and the other two are added to it through that first page's
    // id.
    ASSERT_EQ(TiffMultiPageStart(pages[0], file, CompressionLZW), OK);
    ASSERT_EQ(TiffMultiPageAdd(pages[0], pages[1]), OK);
    ASSERT_EQ(TiffMultiPageAdd(pages[0], pages[2]), OK);
    ASSERT_EQ(ReleaseImage(pages[0]), OK);  // completes the file

    int32_t id = 0;
    ASSERT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), OK);
    // The table entry is the container, while ImageKindOf reports the page currently locked in the
    // plug-in.
    EXPECT_EQ(FindImageEntry(id)->Kind, ImageKindPluginBitmap) << "a container over the plug-in's pages";
    EXPECT_EQ(ImageKindOf(id), ImageKindPluginPage) << "the current page, locked in the plug-in";
    EXPECT_TRUE(IsMultiPageTiff(id));
    EXPECT_FALSE(TiffPagesSplit(id));
    EXPECT_EQ(GetCurrentTiffPage(id), 0);
    EXPECT_EQ(PixelsOf(id)[0], colours[0]);
    // The count is taken after loading, so it includes the container, its current page and the two
    // remaining source pages.
    const int32_t images = RegisteredImageCount();
    // The order covers moving backwards, reselecting the current page (1 twice), and returning to
    // page 0. After each step the count must stay the same, so every page change releases the old
    // page.
    for (const int32_t page : {2, 1, 1, 0}) {
        ASSERT_EQ(SelectTiffPage(id, page), OK) << page;
        EXPECT_EQ(GetCurrentTiffPage(id), page);
        EXPECT_EQ(PixelsOf(id)[0], colours[page]) << page;
        EXPECT_EQ(RegisteredImageCount(), images) << "the old page was released: " << page;
    }
    // With three pages the valid indexes are 0 to 2, so 3 is rejected.
    EXPECT_EQ(SelectTiffPage(id, 3), InvalidParameter);
    EXPECT_EQ(ReleaseImage(id), OK);
    // Releasing the container also frees its current page, which is why two entries go.
    EXPECT_EQ(RegisteredImageCount(), images - 2) << "the container and its page are gone";
}

// 16-bit grey pages are read by the plug-in from a file and by the engine's
// own decoder from a stream: both bring a sample to the nearest of 256 grey
// levels, so one file shows one picture by both routes.
TEST_F(BuildTreePluginRoutes, SixteenBitGreyShowsTheSamePixelsFromAFileAndFromAStream) {
    constexpr int kWidth = 300, kHeight = 200;
    const std::string path = scratch_.file("grey16.tif");
    // The same picture is checked once with LZW and once uncompressed, so both decoding paths on
    // each route agree.
    for (const uint16_t compression : {uint16_t{COMPRESSION_LZW}, uint16_t{COMPRESSION_NONE}}) {
        SCOPED_TRACE(compression);
        {
            TIFF* tiff = TIFFOpen(path.c_str(), "w");
            ASSERT_NE(tiff, nullptr);
            TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
            // With 16 rows per strip, the 200 rows take 13 strips, the last holding 8 rows.
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
            std::vector<uint16_t> row(kWidth);
            // Every sample from 0 to 65535 in steps that land on every
            // rounding of a level, each row shifted by 37.
            for (int y = 0; y < kHeight; ++y) {
                // Row 0 climbs linearly: x = 1 gives 65535 / 299 = 219 and x = 299 gives 65535.
                // Row y XORs in y * 37, so row 1 at x = 1 gives 219 ^ 37 = 254.
                for (int x = 0; x < kWidth; ++x) row[x] = static_cast<uint16_t>((x * 65535 / (kWidth - 1)) ^ (y * 37));
                // TIFFWriteScanline returns 1 on success, and any other value stops the test.
                ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 1);
            }
            TIFFClose(tiff);
        }
        int32_t fromFile = 0, fromStream = 0;
        ASSERT_EQ(LoadImageFromFile(fromFile, path, false, false, true, 0, true, true), OK);
        // The same bytes go to the engine's own decoder through a stream, the route that does not
        // use the plug-in.
        ASSERT_EQ(LoadImageFromStream(fromStream, StreamOf(ReadFileBytes(path)), false), OK);
        const std::vector<uint32_t> filePixels = PixelsOf(fromFile), streamPixels = PixelsOf(fromStream);
        ASSERT_EQ(filePixels.size(), streamPixels.size());
        size_t differing = 0;
        // Counts mismatches rather than stopping at the first, so the failure message shows how
        // many of the 60000 pixels differ.
        for (size_t i = 0; i < filePixels.size(); ++i) differing += filePixels[i] != streamPixels[i];
        EXPECT_EQ(differing, 0u) << "of " << filePixels.size() << " pixels";
        // The sample 1 x 65535 / 299 = 219 is nearer to level 1 than to 0.
        EXPECT_EQ(filePixels[1], 0xFF010101u);
        ReleaseImage(fromFile);
        ReleaseImage(fromStream);
    }
}

// --- without the plug-in ---

TEST(MissingPluginRoutes, LoadingAndSavingFallBackOrReportThePluginRequired) {
    // The plug-in is missing inside this callback, so every route below has to fall back or report
    // its absence.
    WithMissingPlugin([] {
        ScopedTestFolder folder("scanvelt_missing_plugin");
        // A TGA file: nothing but the plug-in reads it.
        const std::string targa = folder.Write("a.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3});
        int32_t id = 0;
        // With no plug-in, a file only the plug-in reads gives Aborted and leaves the id unset.
        EXPECT_EQ(LoadImageFromFile(id, targa, false, false, true, 0, true, true), Aborted);
        EXPECT_EQ(id, 0);

        const int32_t grey = GreyImage(4, 4);
        // An explicit plug-in save reports MvimgplugDllRequired and must not create the target
        // file.
        EXPECT_EQ(SaveImageWithPlugin(grey, kTarga, folder.PathOf("b.tga"), 0), MvimgplugDllRequired);
        EXPECT_FALSE(std::filesystem::exists(folder.PathOf("b.tga")));
        // The grey JPEG is written by GDI+ instead.
        const std::string jpeg = folder.PathOf("grey.jpg");
        // The grey JPEG that would go to the plug-in is written by GDI+ instead and still returns
        // OK.
        ASSERT_EQ(SaveImageAsJpeg(grey, jpeg, 80, false), OK);
        EXPECT_EQ(ReadFileBytes(jpeg).at(0), 0xFF);
        int32_t loaded = 0;
        ASSERT_EQ(LoadImageFromFile(loaded, jpeg, false, false, true, 0, true, true), OK);
        // ImageKindFile confirms GDI+ read the file back.
        EXPECT_EQ(ImageKindOf(loaded), ImageKindFile) << "read by GDI+";
    });
}

}  // namespace
}  // namespace scanvelt
