/*
 * Tests the plug-in savers in two ways. One group runs each saver against the real plug-in from
 * the build tree and loads the files back, comparing sides or pixels. The other installs
 * SaveRecordingPlugin to see which qualities, flags and handles the savers hand it. Images come
 * from RegisterBitmap and files go to the fixture's scratch folder. The error cases pin the status
 * answered for a missing plug-in, an unknown id, a refused pixel format, an unwritable path, and a
 * bitmap or save the plug-in could not make.
 */
#include "imaging/engine/writers/plugin_savers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/engine/plugin_bridge.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/plugin_test_support.h"
#include "imaging/engine/testing/test_files.h"

namespace scanvelt {
namespace {

using namespace testing_support;

using WithPlugin = WithBuildTreePlugin;

// One saver case: the name doubles as the file extension, alongside the pixel format of the image
// made for it and the call that saves it.
struct FileCase {
    const char* name;
    int32_t pixelFormat;
    std::function<MorvalenStatus(int32_t, const std::string&)> save;
};

TEST_F(WithPlugin, EverySaverWritesAFileThePluginReadsBack) {
    const FileCase cases[] = {
        {"j2k", gdiplus::PixelFormat24bppRGB, [](int32_t id, const std::string& p) { return SaveImageAsJ2k(id, p, 16); }},
        {"jp2", gdiplus::PixelFormat32bppARGB, [](int32_t id, const std::string& p) { return SaveImageAsJp2(id, p, 16); }},
        {"exr", gdiplus::PixelFormat24bppRGB,
         [](int32_t id, const std::string& p) { return SaveImageAsExr(id, p, ExrCompressionZip); }},
        {"ico", gdiplus::PixelFormat32bppARGB, [](int32_t id, const std::string& p) { return SaveImageAsIco(id, p); }},
        {"pbm", gdiplus::PixelFormat1bppIndexed, [](int32_t id, const std::string& p) { return SaveImageAsPbm(id, p); }},
        {"tga", gdiplus::PixelFormat8bppIndexed, [](int32_t id, const std::string& p) { return SaveImageAsTga(id, p); }},
        {"tif", gdiplus::PixelFormat24bppRGB,
         [](int32_t id, const std::string& p) { return SaveImageAsTiffJpeg(id, p, 80); }},
        {"wbmp", gdiplus::PixelFormat1bppIndexed, [](int32_t id, const std::string& p) { return SaveImageAsWbmp(id, p); }},
        {"xpm", gdiplus::PixelFormat8bppIndexed, [](int32_t id, const std::string& p) { return SaveImageAsXpm(id, p); }},
    };
    // JPEG 2000 wants 32 pixels a side for its resolution levels; icons come
    // in a few sizes only.
    for (const FileCase& c : cases) {
        // Width 40 differs from height 32, so a file read back with its sides swapped fails the
        // size check; icons use 32 by 32.
        const std::pair<int32_t, int32_t> size{std::string(c.name) == "ico" ? 32 : 40, 32};
        const int32_t id = RegisterBitmap(size.first, size.second, c.pixelFormat);
        const std::string path = scratch_.file(std::string("saved.") + c.name);
        ASSERT_EQ(c.save(id, path), OK) << c.name;
        if (std::string(c.name) == "wbmp") {
            // No reader knows WBMP by its content: type 0, fixed header 0,
            // width and height, then rows of 5 bytes.
            const std::vector<uint8_t> file = ReadFileBytes(path);
            // A 40-pixel row packs into (40 + 7) / 8 = 5 bytes, so 32 rows after the 4 header
            // bytes make 164 bytes.
            ASSERT_EQ(file.size(), 4u + 32u * 5u);
            EXPECT_EQ((std::vector<uint8_t>(file.begin(), file.begin() + 4)), (std::vector<uint8_t>{0, 0, 40, 32}));
            continue;
        }
        int32_t loaded = 0;
        ASSERT_EQ(LoadWithPlugin(loaded, path, false, true, true), OK) << c.name;
        // Only the sides are compared here; pixel values are checked by the 16-bit test below.
        EXPECT_EQ(SizeOf(loaded), size) << c.name;
        ReleaseImage(loaded);
    }
}

// 16-bit colours whose fields differ in every bit position: a green field
// read with the wrong width, or red and blue swapped, shows.
std::vector<uint32_t> SixteenBitTestColours() {
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 32; ++i) {
        // Red is i*8, green is (i*37) mod 256, blue is 255 - i*8, and alpha is full. For example,
        // i = 3 gives red 24, green 111, blue 231.
        colours.push_back(0xFF000000u | (i * 8) << 16 | ((i * 37) % 256) << 8 | ((255 - i * 8) & 0xFF));
    }
    return colours;
}

TEST_F(WithPlugin, SixteenBitImagesComeBackFromTheirFilesWithTheirOwnColours) {
    struct Case {
        const char* name;
        int32_t format;
        std::function<MorvalenStatus(int32_t, const std::string&)> save;
    };
    const Case cases[] = {
        {"565.tga", gdiplus::PixelFormat16bppRGB565, [](int32_t id, const std::string& p) { return SaveImageAsTga(id, p); }},
        {"555.tga", gdiplus::PixelFormat16bppRGB555, [](int32_t id, const std::string& p) { return SaveImageAsTga(id, p); }},
        {"565.ico", gdiplus::PixelFormat16bppRGB565, [](int32_t id, const std::string& p) { return SaveImageAsIco(id, p); }},
        {"555.ico", gdiplus::PixelFormat16bppRGB555, [](int32_t id, const std::string& p) { return SaveImageAsIco(id, p); }},
        {"1555.tga", gdiplus::PixelFormat16bppARGB1555, [](int32_t id, const std::string& p) { return SaveImageAsTga(id, p); }},
        {"grey16.tga", gdiplus::PixelFormat16bppGrayScale, [](int32_t id, const std::string& p) { return SaveImageAsTga(id, p); }},
    };
    for (const Case& c : cases) {
        const int32_t id = RegisterBitmap(16, 16, c.format);
        std::vector<uint32_t> pixels;
        const std::vector<uint32_t> colours = SixteenBitTestColours();
        // Every fifth pixel transparent: only 1-5-5-5 keeps that.
        for (size_t i = 0; i < 256; ++i) {
            // Pixel i takes colour (i*7) mod 32, so neighbours differ; every index that is a
            // multiple of 5 gets alpha 0. For example, i = 5 takes colour 3 with its alpha
            // cleared.
            pixels.push_back(colours[(i * 7) % colours.size()] & (i % 5 == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu));
        }
        SetPixels(id, pixels);
        // The expected values are read back after SetPixels, so the file is compared with what the
        // 16-bit image really holds after its own rounding and alpha loss, not with the 32-bit
        // colours it was given.
        const std::vector<uint32_t> expected = PixelsOf(id);
        const std::string path = scratch_.file(c.name);
        ASSERT_EQ(c.save(id, path), OK) << c.name;
        int32_t loaded = 0;
        ASSERT_EQ(LoadWithPlugin(loaded, path, false, true, true), OK) << c.name;
        // The loaded image's pixel format goes into the failure message to show which depth the
        // file came back as.
        EXPECT_EQ(PixelsOf(loaded), expected) << c.name << " format " << PixelFormatOf(loaded);
        ReleaseImage(loaded);
    }
}

TEST_F(WithPlugin, AnUnregisteredImageIsInvalidParameterAndWritesNothing) {
    const std::string path = scratch_.file("none.tga");
    // 424242 is never registered. The TIFF saver is included because it looks up the id before it
    // sets any quality.
    EXPECT_EQ(SaveImageAsTga(424242, path), InvalidParameter);
    EXPECT_EQ(SaveImageAsJ2k(424242, path, 16), InvalidParameter);
    EXPECT_EQ(SaveImageAsTiffJpeg(424242, path, 75), InvalidParameter);
    // No saver creates the file when the id is unknown.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WithPlugin, PixelFormatsAFileFormatDoesNotTakeAreRefused) {
    const std::string path = scratch_.file("refused");
    // Each pair lies outside its saver's list: WBMP takes 1 bit only, TGA 8/16/24/32 bits, J2K
    // four listed formats, PBM 24/32-bit RGB or 1/8-bit indexed, and XPM 8 or 24 bits.
    EXPECT_EQ(SaveImageAsWbmp(RegisterBitmap(4, 4, gdiplus::PixelFormat8bppIndexed), path), UnsupportedPixelFormat);
    EXPECT_EQ(SaveImageAsTga(RegisterBitmap(4, 4, gdiplus::PixelFormat48bppRGB), path), UnsupportedPixelFormat);
    EXPECT_EQ(SaveImageAsTga(RegisterBitmap(4, 4, gdiplus::PixelFormat4bppIndexed), path), UnsupportedPixelFormat);
    EXPECT_EQ(SaveImageAsJ2k(RegisterBitmap(4, 4, gdiplus::PixelFormat1bppIndexed), path, 16), UnsupportedPixelFormat);
    EXPECT_EQ(SaveImageAsPbm(RegisterBitmap(4, 4, gdiplus::PixelFormat32bppARGB), path), UnsupportedPixelFormat);
    EXPECT_EQ(SaveImageAsXpm(RegisterBitmap(4, 4, gdiplus::PixelFormat32bppRGB), path), UnsupportedPixelFormat);
    // The format is refused before any bitmap is made, so no file appears.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WithPlugin, AFileThatCannotBeWrittenIsGenericError) {
    const int32_t id = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);
    // The folder does not exist, so the real save fails. A 4 by 4 picture asks little of the
    // address space, so the failure reads as GenericError.
    EXPECT_EQ(SaveImageAsTga(id, scratch_.file("missing/folder.tga")), GenericError);
}

TEST(PluginSavers, WithoutThePluginEverySaverAnswersMvimgplugDllRequired) {
    WithMissingPlugin([] {
        const int32_t id = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);
        // A registered and an unknown id answer alike, which shows that the plug-in check comes
        // before the id check.
        for (const int32_t imageId : {id, 424242}) {
            EXPECT_EQ(SaveImageAsJ2k(imageId, "x.j2k", 16), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsJp2(imageId, "x.jp2", 16), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsExr(imageId, "x.exr", 0), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsIco(imageId, "x.ico"), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsPbm(imageId, "x.pbm"), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsTga(imageId, "x.tga"), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsTiffJpeg(imageId, "x.tif", 75), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsWbmp(imageId, "x.wbmp"), MvimgplugDllRequired);
            EXPECT_EQ(SaveImageAsXpm(imageId, "x.xpm"), MvimgplugDllRequired);
        }
    });
}

// A plug-in that records the TIFF quality and the save it is asked for.
class SaveRecordingPlugin : public RecordingCodecPlugin {
public:
    // Each quality SetTiffJpegCompression received, in call order.
    std::vector<int32_t> qualities;
    // The flags of each SaveU call, recorded before SaveU answers 1 or 0 as saves says.
    std::vector<int32_t> savedFlags;
    bool saves = true;
    // 0: the plug-in had no memory for its bitmap.
    PluginHandle made = 41;
    // Every raw-bits conversion yields made, so each bitmap handed over is 41 unless a test sets
    // it to 0.
    PluginHandle ConvertFromRawBits(const uint8_t*, int32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                    bool) override {
        return made;
    }
    // Always answers rgbf, 42 by default, so the converted bitmap can be told from the first one
    // in unloaded.
    PluginHandle ConvertToRGBF(PluginHandle) override { return rgbf; }
    int32_t SaveU(int32_t, PluginHandle, const std::string&, int32_t flags) override {
        savedFlags.push_back(flags);
        return saves ? 1 : 0;
    }
    void SetTiffJpegCompression(int32_t quality) override { qualities.push_back(quality); }
    PluginHandle rgbf = 42;
};

class WithRecordingPlugin : public EngineTest {
protected:
    void SetUp() override {
        InstallPlugin(plugin_);
        EngineTest::SetUp();
    }
    std::shared_ptr<SaveRecordingPlugin> plugin_ = std::make_shared<SaveRecordingPlugin>();
};

TEST_F(WithRecordingPlugin, TheTiffQualityIsBroughtInto0To100BeforeThePixelFormatIsLookedAt) {
    const int32_t colour = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);
    EXPECT_EQ(SaveImageAsTiffJpeg(colour, "a.tif", 150), OK);
    EXPECT_EQ(SaveImageAsTiffJpeg(colour, "a.tif", -1), OK);
    EXPECT_EQ(SaveImageAsTiffJpeg(RegisterBitmap(4, 4, gdiplus::PixelFormat32bppARGB), "a.tif", 50),
              UnsupportedPixelFormat);
    // 150 is clamped to 100 and -1 to 0. The ARGB image still sets quality 50 before its format is
    // refused, so there are three qualities but only two saves and two unloads of bitmap 41.
    EXPECT_EQ(plugin_->qualities, (std::vector<int32_t>{100, 0, 50}));
    EXPECT_EQ(plugin_->savedFlags, (std::vector<int32_t>{-32768, -32768}));
    EXPECT_EQ(plugin_->unloaded, (std::vector<PluginHandle>{41, 41}));
}

TEST_F(WithRecordingPlugin, ExrSavesTheFloatingPointBitmapAndUnloadsBoth) {
    const int32_t id = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);
    EXPECT_EQ(SaveImageAsExr(id, "a.exr", ExrCompressionPiz), OK);
    EXPECT_EQ(plugin_->savedFlags, (std::vector<int32_t>{ExrCompressionPiz}));
    // Bitmap 41 is unloaded right after its conversion, and the floating-point bitmap 42 after the
    // save.
    EXPECT_EQ(plugin_->unloaded, (std::vector<PluginHandle>{41, 42}));
    plugin_->rgbf = 0;
    // With no floating-point bitmap the saver answers OutOfMemory, and the last handle unloaded is
    // the original 41.
    EXPECT_EQ(SaveImageAsExr(id, "a.exr", 0), OutOfMemory);
    EXPECT_EQ(plugin_->unloaded.back(), 41u);
}

TEST_F(WithRecordingPlugin, AFailedPluginSaveIsGenericErrorNeverOk) {
    plugin_->saves = false;
    const int32_t id = RegisterBitmap(4, 4, gdiplus::PixelFormat24bppRGB);
    // The 4 by 4 picture asks 4*4*4*4 = 256 bytes of the address space, so the failed save reads
    // as GenericError.
    EXPECT_EQ(SaveImageAsIco(id, "a.ico"), GenericError);
    EXPECT_EQ(SaveImageAsXpm(id, "a.xpm"), GenericError);
    // Each failed save still unloads its bitmap: two saves, two unloads.
    EXPECT_EQ(plugin_->unloaded.size(), 2u);
}

// WBMP and XPM answer a bitmap they could not be handed with
// InvalidParameter, but memory that ran out is told as such by every saver.
TEST_F(WithRecordingPlugin, ABitmapThePluginHadNoMemoryForIsOutOfMemoryForEverySaver) {
    // The savers are expected to see a zero handle as OutOfMemory. WBMP and XPM would turn other
    // bitmap failures into InvalidParameter, but not this one.
    plugin_->made = 0;
    const int32_t grey = RegisterBitmap(4, 4, gdiplus::PixelFormat8bppIndexed);
    const int32_t black = RegisterBitmap(4, 4, gdiplus::PixelFormat1bppIndexed);
    EXPECT_EQ(SaveImageAsXpm(grey, "a.xpm"), OutOfMemory);
    EXPECT_EQ(SaveImageAsWbmp(black, "a.wbmp"), OutOfMemory);
    EXPECT_EQ(SaveImageAsIco(grey, "a.ico"), OutOfMemory);
    // No save is attempted once the bitmap could not be made.
    EXPECT_TRUE(plugin_->savedFlags.empty());
}

}  // namespace
}  // namespace scanvelt
