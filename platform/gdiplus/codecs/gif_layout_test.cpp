#include "platform/gdiplus/codecs/gif_layout.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/files/testing/fault_inputs.h"
#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/testing/picture_shapes.h"
#include "platform/gdiplus/pixel_ceiling.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

struct FrameSpec {
    std::uint16_t left, top, width, height;
    std::uint8_t index;  // every pixel's colour: 0 red, 1 green, 2 blue, 3 white
};

int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// A GIF89a written by giflib: the screen and the frames, one colour each.
std::vector<std::uint8_t> GifOf(std::uint16_t screenWidth, std::uint16_t screenHeight,
                                const std::vector<FrameSpec>& frames) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, Append, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif) return bytes;
    GifColorType colours[4] = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0xFF}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map), GIF_OK);
    for (const FrameSpec& f : frames) {
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr), GIF_OK);
        std::vector<GifPixelType> row(f.width, f.index);
        for (int y = 0; y < f.height; ++y) EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return bytes;
}

class GifLayoutTest : public CodecTest {};

TEST_F(GifLayoutTest, TheCanvasIsTheScreenUnlessTheScreenIsFarLargerThanItsFrames) {
    struct Case {
        const char* what;
        std::uint16_t screenWidth, screenHeight;
        std::vector<FrameSpec> frames;
        Status status;
        std::uint32_t left, top, width, height;  // the canvas
    };
    const Case cases[] = {
        {"a small screen stays whole", 100, 80, {{5, 5, 10, 10, 0}}, Ok, 0, 0, 100, 80},
        {"frames covering a quarter of a large screen", 3000, 3000, {{0, 0, 1500, 1500, 0}}, Ok, 0, 0, 3000, 3000},
        {"one small frame on a large screen", 5000, 5000, {{100, 200, 1000, 1000, 0}}, Ok, 100, 200, 1000, 1000},
        {"tiny frames on a vast screen", 23000, 23000, {{5, 7, 1, 1, 0}, {6, 7, 1, 1, 1}, {5, 8, 1, 1, 2}}, Ok, 5, 7,
         2, 2},
        {"a frame partly off the screen", 23000, 23000, {{22990, 22995, 20, 20, 0}}, Ok, 22990, 22995, 10, 5},
        {"no frame on the screen", 23000, 23000, {{30000, 30000, 1, 1, 0}}, Ok, 0, 0, 1, 1},
        {"tiny frames in far corners", 23000, 23000, {{0, 0, 1, 1, 0}, {22999, 22999, 1, 1, 0}}, OutOfMemory, 0, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> gif = GifOf(c.screenWidth, c.screenHeight, c.frames);
        GifLayout layout;
        ASSERT_EQ(ReadGifLayout(gif, layout), c.status);
        if (c.status != Ok) continue;
        EXPECT_EQ(layout.frames.size(), c.frames.size());
        EXPECT_EQ(layout.canvasLeft, c.left);
        EXPECT_EQ(layout.canvasTop, c.top);
        EXPECT_EQ(layout.canvasWidth, c.width);
        EXPECT_EQ(layout.canvasHeight, c.height);
    }
}

// Each frame composed on the canvas of the frames' own area: three pixels
// come one by one, nothing of the screen beyond them is made.
TEST_F(GifLayoutTest, TinyFramesOnAVastScreenAreComposedOnTheirOwnArea) {
    const std::vector<std::uint8_t> gif =
        GifOf(23000, 23000, {{5, 7, 1, 1, 0}, {6, 7, 1, 1, 1}, {5, 8, 1, 1, 2}});
    std::unique_ptr<Image> image;
    ASSERT_EQ(Decode(gif, image), Ok);
    ASSERT_EQ(image->GetWidth(), 2u);
    ASSERT_EQ(image->GetHeight(), 2u);
    ASSERT_EQ(image->GetFrameCount(FrameDimensionTime), 3u);
    const std::vector<ARGB> shown[3] = {
        {0xFFFF0000, 0, 0, 0},
        {0xFFFF0000, 0xFF00FF00, 0, 0},
        {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0},
    };
    for (std::uint32_t i : {0u, 2u, 1u}) {
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, i), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*image)), shown[i]) << i;
    }
}

// Only the frames composed are decoded: a later frame whose data cannot be
// decoded spoils that frame alone, not the file's first picture.
TEST_F(GifLayoutTest, AFrameIsDecodedOnlyWhenItIsComposed) {
    std::vector<std::uint8_t> gif = GifOf(4, 4, {{0, 0, 4, 4, 0}, {0, 0, 4, 4, 1}});
    GifLayout layout;
    ASSERT_EQ(ReadGifLayout(gif, layout), Ok);
    // The second frame's LZW code size (after its 9-byte descriptor) made one no decoder takes.
    gif[layout.frames[1].descriptor + 9] = 12;
    std::unique_ptr<Image> image;
    ASSERT_EQ(Decode(gif, image), Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*image)), std::vector<ARGB>(16, 0xFFFF0000));
    EXPECT_NE(image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
}

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Frames anywhere on or off a screen of any size, each shape a few bytes or
// kilobytes (padded to what a real file of the frames' size holds): the
// canvas and every frame on the screen stay within the pixel ceiling or the
// file is refused as out of memory before anything is made; a frame off the
// screen neither widens the canvas nor counts.
TEST_F(GifLayoutTest, ACanvasOrFrameOnTheScreenPastThePixelCeilingIsRefused) {
    constexpr std::uint16_t kA4Width = 9922, kA4Height = 14032;  // A4 at 1200 dpi
    static_assert(WithinPixelCeiling(kA4Width, kA4Height));
    struct Case {
        const char* what;
        std::string gif;
        Status status;
        std::uint32_t left, top, width, height;  // the canvas
    };
    const Case cases[] = {
        {"two frames in opposite corners of a vast screen",
         GifShape(23000, 23000, {{0, 0, 2048, 2048}, {20952, 20952, 2048, 2048}}), OutOfMemory, 0, 0, 0, 0},
        {"four frames in the four corners",
         GifShape(23000, 23000,
                  {{0, 0, 1448, 1448}, {21552, 0, 1448, 1448}, {0, 21552, 1448, 1448}, {21552, 21552, 1448, 1448}}),
         OutOfMemory, 0, 0, 0, 0},
        {"pixels in two corners and a large frame off the screen",
         GifShape(23000, 23000, {{0, 0, 1, 1}, {22999, 22999, 1, 1}, {30000, 30000, 4096, 4096}}), OutOfMemory, 0, 0, 0, 0},
        {"two frames as large as the vast screen",
         GifShape(23000, 23000, {{0, 0, 23000, 23000, 200'000}, {0, 0, 23000, 23000, 200'000}}), OutOfMemory, 0, 0, 0,
         0},
        {"one frame past the ceiling on a screen of its size",
         GifShape(23170, 23170, {{0, 0, 23170, 23170, 200'000}}), OutOfMemory, 0, 0, 0, 0},
        {"a screen one row past the ceiling, covered",
         GifShape(15000, 10001, {{0, 0, 15000, 10001, 40'000}}), OutOfMemory, 0, 0, 0, 0},
        {"an A4 page at 1200 dpi", GifShape(kA4Width, kA4Height, {{0, 0, kA4Width, kA4Height, 40'000}}), Ok, 0, 0,
         kA4Width, kA4Height},
        {"a page on a vast screen: the canvas is the page",
         GifShape(23000, 23000, {{100, 200, kA4Width, kA4Height, 40'000}}), Ok, 100, 200, kA4Width, kA4Height},
        {"a vast frame off a small screen does not count",
         GifShape(100, 100, {{0, 0, 1, 1}, {200, 200, 30000, 30000}}), Ok, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifLayout layout;
        ASSERT_EQ(ReadGifLayout(BytesOf(c.gif), layout), c.status);
        if (c.status != Ok) continue;
        EXPECT_EQ(layout.canvasLeft, c.left);
        EXPECT_EQ(layout.canvasTop, c.top);
        EXPECT_EQ(layout.canvasWidth, c.width);
        EXPECT_EQ(layout.canvasHeight, c.height);
    }
}

// A frame off the screen is never decoded: its data, cut short here, would
// fail the frame if it were. The canvas it is shown on is the one before it.
TEST_F(GifLayoutTest, AFrameOffTheScreenIsNeitherDecodedNorDrawn) {
    const std::string gif = GifShape(4, 3, {{1, 1, 1, 1}, {200, 200, 50, 50}});
    std::unique_ptr<Image> image;
    ASSERT_EQ(Decode(BytesOf(gif), image), Ok);
    ASSERT_EQ(image->GetFrameCount(FrameDimensionTime), 2u);
    const std::vector<ARGB> first = PixelsOf(AsBitmap(*image));
    ASSERT_EQ(first[1 * 4 + 1], 0xFFFF0000u);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*image)), first);
}

// One frame that stops above the screen's bottom and short of its right:
// the rows and columns beyond it are the background, whatever lies in memory
// after the frame's indices.
TEST_F(GifLayoutTest, TheScreenBeyondAOneFrameImageIsTheBackground) {
    for (const std::uint16_t top : {0, 1, 2}) {
        SCOPED_TRACE(top);
        const std::vector<std::uint8_t> gif = GifOf(6, 7, {{1, top, 4, 3, 1}});  // green on red
        std::unique_ptr<Image> image;
        ASSERT_EQ(Decode(gif, image), Ok);
        const std::vector<ARGB> pixels = PixelsOf(AsBitmap(*image));
        ASSERT_EQ(pixels.size(), 42u);
        for (std::uint32_t y = 0; y < 7; ++y)
            for (std::uint32_t x = 0; x < 6; ++x) {
                const bool inFrame = x >= 1 && x < 5 && y >= top && y < top + 3u;
                EXPECT_EQ(pixels[y * 6 + x], inFrame ? 0xFF00FF00u : 0xFFFF0000u) << x << "," << y;
            }
    }
}

// A file cut within its screen descriptor: every length from the signature
// to one byte short of the descriptor's end is refused, and nothing past the
// last byte is read (the sanitizer build sees any read past the block).
TEST_F(GifLayoutTest, AGifCutWithinItsScreenDescriptorIsRefused) {
    const std::vector<std::uint8_t> whole = GifOf(4, 4, {{0, 0, 4, 4, 0}});
    for (std::size_t length = 6; length <= 12; ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        GifLayout layout;
        EXPECT_EQ(ReadGifLayout(cut, layout), InvalidParameter);
        std::unique_ptr<Image> image;
        EXPECT_NE(Decode(cut, image), Ok);
    }
}

// The committed inputs of the decoders' fuzz target: a file cut within its
// screen descriptor (read past its end), pixels in the far corners of a
// screen past the pixel ceiling beside a frame off it (a canvas of the whole
// screen), and one frame that stops above the screen's bottom (rows beyond it
// taken from past the frame's indices). Each is read and decoded as its
// layout says: refused, refused as out of memory before anything is made, or
// the frame's pixel over the background on the whole screen.
TEST_F(GifLayoutTest, TheFuzzTargetsInputsAreReadAsTheirLayoutSays) {
    const struct {
        const char* name;
        Status status;
        std::uint32_t width, height;  // the canvas
        std::vector<ARGB> pixels;
    } rows[] = {
        {"gif-cut-within-its-screen-descriptor.gif", InvalidParameter, 0, 0, {}},
        {"gif-pixels-in-far-corners-of-a-vast-screen-and-a-frame-off-it.gif", OutOfMemory, 0, 0, {}},
        // Red in the frame and as the background.
        {"gif-whose-only-frame-stops-above-the-screen-bottom.gif", Ok, 1, 3, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> gif = files::testing::FaultInputBytes("platform_gdiplus_codecs_fuzz", row.name);
        ASSERT_FALSE(gif.empty());
        GifLayout layout;
        ASSERT_EQ(ReadGifLayout(gif, layout), row.status);
        std::unique_ptr<Image> image;
        if (row.status != Ok) {
            EXPECT_NE(Decode(gif, image), Ok);
            continue;
        }
        EXPECT_EQ(layout.canvasWidth, row.width);
        EXPECT_EQ(layout.canvasHeight, row.height);
        ASSERT_EQ(Decode(gif, image), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*image)), row.pixels);
    }
}

}  // namespace
}  // namespace gdiplus::codecs
