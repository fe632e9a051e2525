#include "platform/gdiplus/codecs/gif_layout.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/gdiplus/codecs/codec_test_support.h"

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

}  // namespace
}  // namespace gdiplus::codecs
