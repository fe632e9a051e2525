// Round trips through the real codecs: files written by the savers are read
// back by the loaders and, where a tool of their own exists, by it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "imaging/engine/encoder_table.h"
#include "imaging/engine/image_loading.h"
#include "imaging/engine/image_metadata.h"
#include "imaging/engine/image_palette.h"
#include "imaging/engine/image_queries.h"
#include "imaging/engine/image_table.h"
#include "imaging/engine/multi_page.h"
#include "imaging/engine/multi_page_queries.h"
#include "imaging/engine/save_gdiplus.h"
#include "imaging/engine/save_memory.h"
#include "imaging/engine/save_prepare.h"
#include "imaging/engine/save_tiff_multipage.h"
#include "imaging/engine/testing/engine_test_support.h"
#include "imaging/engine/testing/test_files.h"
#include "platform/gdiplus/bitmap.h"

namespace scanvelt {
namespace {

using namespace testing_support;

// A fixture for tests that write files with the savers and read them back; a test is skipped when
// the TIFF, JPEG, GIF, PNG or BMP encoder cannot be found.
class RoundTripTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* pattern : {"*.tif", "*.jpg", "*.gif", "*.png", "*.bmp"}) {
            // GTEST_SKIP inside SetUp skips the test body, so a build without the codecs reports
            // skips, not failures.
            if (EncoderIndexOf(pattern) < 0) GTEST_SKIP() << "no encoder for " << pattern << ": codecs not linked";
        }
    }
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

    // PathOf puts every file a test writes inside this folder.
    ScopedTestFolder folder_{"scanvelt_round_trip"};
};

// The standard output of a tool, nullopt when it cannot be run.
std::optional<std::string> ToolOutput(const std::string& command) {
    // The command runs through the shell with stderr discarded, so callers wrap file paths in
    // single quotes.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    std::array<char, 4096> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), n);
    const int status = pclose(pipe);
    // A non-zero exit also gives nullopt, so a tool that ran but rejected the file looks the same
    // as one that could not be run.
    if (status != 0) return std::nullopt;
    return output;
}

// True when the shell's `command -v` finds the tool.
bool ToolExists(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0; }

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    // Each search restarts one character after the last hit, so overlapping matches count: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// An 8 x 6 page: a bilevel checkerboard, colour stripes, or grey steps.
int32_t MakePage(int32_t format) {
    // 8 x 6 is 48 pixels, indexed row by row: x = i % 8, y = i / 8.
    const int32_t id = RegisterBitmap(8, 6, format);
    std::vector<uint32_t> pixels(48);
    for (uint32_t i = 0; i < 48; ++i) {
        const uint32_t x = i % 8, y = i / 8;
        if (format == gdiplus::PixelFormat1bppIndexed) {
            // The 1-bit page is a checkerboard, white where x + y is odd and black elsewhere.
            pixels[i] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        } else {
            // Every other format gets three vertical stripes: red in columns 0 to 2, green in 3 to
            // 5, blue in 6 and 7.
            pixels[i] = x < 3 ? 0xFFFF0000u : x < 6 ? 0xFF00FF00u : 0xFF0000FFu;
        }
    }
    SetPixels(id, pixels);
    return id;
}

TEST_F(RoundTripTest, AThreePageTiffBuiltWithTheSaveFlags) {
    const int32_t first = MakePage(gdiplus::PixelFormat1bppIndexed);
    const int32_t colour = MakePage(gdiplus::PixelFormat24bppRGB);
    const int32_t bilevel = MakePage(gdiplus::PixelFormat1bppIndexed);
    const std::vector<uint32_t> firstPixels = PixelsOf(first), colourPixels = PixelsOf(colour);
    const std::string file = PathOf("three.tif");
    // The first page starts the file with CCITT Group 4 compression, and the next two pages are
    // added through that same ID.
    ASSERT_EQ(TiffMultiPageStart(first, file, CompressionCCITT4), OK);
    ASSERT_EQ(TiffMultiPageAdd(first, colour), OK);
    ASSERT_EQ(TiffMultiPageAdd(first, bilevel), OK);
    // Released only after the last page is added, since TiffMultiPageAdd takes it as the file's
    // first page.
    ASSERT_EQ(ReleaseImage(first), OK);

    // scripts/setup installs the oracle (libtiff-tools): a machine without it fails here.
    ASSERT_TRUE(ToolExists("tiffinfo")) << "tiffinfo is missing: run scripts/setup";
    {
        const std::optional<std::string> info = ToolOutput("tiffinfo '" + file + "'");
        ASSERT_TRUE(info.has_value()) << "tiffinfo refused the file";
        EXPECT_EQ(CountOf(*info, "TIFF Directory at offset"), 3u) << *info;
        const std::regex scheme("Compression Scheme: ([^\\n]+)");
        std::vector<std::string> schemes;
        for (std::sregex_iterator it(info->begin(), info->end(), scheme), end; it != end; ++it) {
            schemes.push_back((*it)[1]);
        }
        // The tool must show Group 4 for both bilevel pages and LZW for the colour page in
        // between.
        EXPECT_EQ(schemes, (std::vector<std::string>{"CCITT Group 4", "LZW", "CCITT Group 4"})) << *info;
    }

    int32_t id = 0;
    // The arguments are: no ICM, not GDI+ only, TIFF kept native, no owner window, path given as
    // ready, GIF kept native.
    ASSERT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), OK);
    int32_t pages = 0;
    ASSERT_EQ(GetTiffPageCount(id, pages), OK);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(PixelFormatOf(id), gdiplus::PixelFormat1bppIndexed);
    EXPECT_EQ(PixelsOf(id), firstPixels);
    ASSERT_EQ(SelectTiffPage(id, 1), OK);
    EXPECT_EQ(PixelsOf(id), colourPixels);
    ASSERT_EQ(SelectTiffPage(id, 2), OK);
    // Page 2 is compared with firstPixels because the bilevel page was built as the same
    // checkerboard as the first.
    EXPECT_EQ(PixelsOf(id), firstPixels);
}

TEST_F(RoundTripTest, ASavedJpegCarriesItsExifButNoTimeZoneOffset) {
    const int32_t id = MakePage(gdiplus::PixelFormat24bppRGB);
    ASSERT_EQ(SetPropertyItemAscii(id, 0x010F, "Scanvelt maker", false), OK);
    const uint8_t offset[2] = {2, 0};
    // Stores two bytes under the time-zone offset tag with property type 3; after the reload this
    // tag must be gone.
    ASSERT_EQ(SetPropertyItemValues(id, kTagTimeZoneOffset, 3, offset, false), OK);
    const std::string file = PathOf("exif.jpg");
    ASSERT_EQ(SaveImageAsJpeg(id, file, 90, true), OK);

    const std::vector<uint8_t> raw = ReadFileBytes(file);
    const std::string bytes(raw.begin(), raw.end());
    // The explicit length of 6 keeps the two NUL bytes of the Exif identifier in the search
    // string.
    EXPECT_NE(bytes.find(std::string("Exif\0\0", 6)), std::string::npos);
    EXPECT_NE(bytes.find("Scanvelt maker"), std::string::npos);

    int32_t loaded = 0;
    ASSERT_EQ(LoadImageFromFile(loaded, file, false, false, true, 0, true, true), OK);
    int32_t size = 0;
    EXPECT_EQ(GetPropertyItemSize(loaded, 0x010F, size), OK);
    // The saved file keeps the ASCII property written above, but the time-zone offset does not
    // survive the reload.
    EXPECT_EQ(GetPropertyItemSize(loaded, kTagTimeZoneOffset, size), PropertyNotFound);
    EXPECT_EQ(SizeOf(loaded), std::make_pair(8, 6));
}

// A GIF of three frames written through the GIF encoder's multi-frame save.
std::string WriteThreeFrameGif(const std::string& file, const std::vector<uint32_t>& delays, uint16_t loops) {
    // Four little-endian bytes per frame delay, so delays of 10, 20 and 30 make a 12-byte value.
    gdiplus::PropertyItem delayItem{gdiplus::PropertyTagFrameDelay, static_cast<uint32_t>(4 * delays.size()),
                                    gdiplus::PropertyTagTypeLong, {}};
    for (uint32_t d : delays) {
        for (int i = 0; i < 4; ++i) delayItem.value.push_back(static_cast<uint8_t>(d >> (8 * i)));
    }
    // A 16-bit little-endian count: 40000, which is 0x9C40, is stored as 0x40 then 0x9C.
    const gdiplus::PropertyItem loopItem{gdiplus::PropertyTagLoopCount, 2, gdiplus::PropertyTagTypeShort,
                                         {static_cast<uint8_t>(loops), static_cast<uint8_t>(loops >> 8)}};
    std::vector<std::unique_ptr<gdiplus::Bitmap>> frames;
    // Three solid 4 x 4 frames, red, green and blue, each carrying both animation items.
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        std::unique_ptr<gdiplus::Bitmap> frame;
        EXPECT_EQ(gdiplus::Bitmap::Create(4, 4, gdiplus::PixelFormat32bppARGB, frame), gdiplus::Ok);
        for (int32_t i = 0; i < 16; ++i) frame->SetPixel(i % 4, i / 4, colour);
        frame->SetPropertyItem(delayItem);
        frame->SetPropertyItem(loopItem);
        frames.push_back(std::move(frame));
    }
    const gdiplus::Guid gif = EncoderClsid(EncoderIndexOf("*.gif"));
    const gdiplus::EncoderParameters start{
        gdiplus::EncoderParameter::Long(gdiplus::EncoderSaveFlag, gdiplus::EncoderValueMultiFrame)};
    const gdiplus::EncoderParameters add{
        gdiplus::EncoderParameter::Long(gdiplus::EncoderSaveFlag, gdiplus::EncoderValueFrameDimensionTime)};
    // The first frame opens the file in multi-frame mode, and the other two are added along the
    // time dimension.
    EXPECT_EQ(frames[0]->Save(file, gif, &start), gdiplus::Ok);
    EXPECT_EQ(frames[0]->SaveAdd(*frames[1], add), gdiplus::Ok);
    EXPECT_EQ(frames[0]->SaveAdd(*frames[2], add), gdiplus::Ok);
    frames.clear();  // completes the file
    return file;
}

TEST_F(RoundTripTest, AThreeFrameGifKeepsDelaysAndLoopCount) {
    // A count of 40000 checks that the whole unsigned 16-bit value survives, not just the values a
    // signed 16-bit field can hold.
    for (const uint16_t loops : {uint16_t{0}, uint16_t{5}, uint16_t{40000}}) {
        const std::string file = WriteThreeFrameGif(PathOf("anim.gif"), {10, 20, 30}, loops);
        ASSERT_TRUE(ToolExists("giftext")) << "giftext is missing (giflib-tools): run scripts/setup";
        {
            const std::optional<std::string> text = ToolOutput("giftext '" + file + "'");
            ASSERT_TRUE(text.has_value()) << "giftext refused the file";
            EXPECT_EQ(CountOf(*text, "Image #"), 3u) << *text;
        }
        // Both loaders must keep the frames in one image with the same delays and loop count.
        for (const bool fromStream : {false, true}) {
            int32_t id = 0;
            // Read as a file is, a stream keeps its frames in the image.
            if (fromStream) {
                ASSERT_EQ(LoadImageFromStream(id, StreamOf(ReadFileBytes(file)), false), OK);
            } else {
                ASSERT_EQ(LoadImageFromFile(id, file, false, false, true, 0, true, true), OK);
            }
            EXPECT_FALSE(GifFramesSplit(id));
            std::vector<int32_t> delays;
            ASSERT_EQ(GetGifFrameDelays(id, delays), OK);
            EXPECT_EQ(delays, (std::vector<int32_t>{10, 20, 30})) << loops << fromStream;
            EXPECT_EQ(FindImageEntry(id)->GifLoopCount, loops) << fromStream;
            ASSERT_EQ(SelectGifFrame(id, 1), OK);
            // Frame 1 is the green frame, so its first pixel must be opaque green.
            EXPECT_EQ(PixelsOf(id)[0], 0xFF00FF00u);

            // Saved again, the current frame carries the animation items.
            const std::string again = PathOf("again.gif");
            ASSERT_EQ(SaveImageAsGif(id, again), OK);
            int32_t reloaded = 0;
            // The re-saved GIF must load again; only the status is checked.
            ASSERT_EQ(LoadImageFromFile(reloaded, again, false, false, true, 0, true, true), OK);
            ReleaseImage(reloaded);
            ReleaseImage(id);
        }
    }
}

TEST_F(RoundTripTest, MemorySavesHoldExactlyTheEncodedBytes) {
    const int32_t id = MakePage(gdiplus::PixelFormat24bppRGB);
    // " PNG " checks that the format name is accepted with spaces around it and in upper case.
    for (const char* format : {"png", " PNG ", "jpg", "tif", "bmp", "pcx"}) {
        int32_t count = 0;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(SaveImageToBytes(id, count, bytes, format, 0), OK) << format;
        // The returned count must equal the number of bytes actually produced.
        EXPECT_EQ(static_cast<size_t>(count), bytes.size());
        // Written to a file by the matching saver, the bytes are the same.
        const std::string name = std::string(format).find("png") != std::string::npos ||
                                         std::string(format).find("PNG") != std::string::npos
                                     ? "m.png"
                                     : "m.other";
        // Only the PNG formats are compared byte for byte with a file written by the file saver.
        if (name == "m.png") {
            ASSERT_EQ(SaveImageAsPng(id, PathOf(name)), OK);
            EXPECT_EQ(bytes, ReadFileBytes(PathOf(name))) << format;
        }
        std::shared_ptr<win::Stream> stream;
        ASSERT_EQ(SaveImageToStream(id, stream, format, 0), OK);
        win::StreamStat stat;
        ASSERT_EQ(stream->Stat(&stat), win::S_OK);
        // The stream saver must produce exactly as many bytes as the byte saver for the same
        // format.
        EXPECT_EQ(stat.size, bytes.size()) << format;
        int32_t loaded = 0;
        ASSERT_EQ(LoadImageFromStream(loaded, stream, false), OK) << format;
        EXPECT_EQ(SizeOf(loaded), std::make_pair(8, 6));
        ReleaseImage(loaded);
    }
    std::string text;
    ASSERT_EQ(SaveImageToString(id, text, "bmp", 0), OK);
    // Saved as BMP into a string, the data must begin with the "BM" signature.
    EXPECT_EQ(text.substr(0, 2), "BM");
}

}  // namespace
}  // namespace scanvelt
