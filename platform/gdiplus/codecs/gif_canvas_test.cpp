// The frames of an animated GIF are composed on one canvas, the picture the
// image shows: every frame comes out as composing the frames in order says,
// whichever frame was shown before and whatever became of its pixels, and
// the image holds that one canvas, never a second beside it.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/files/testing/allocation_watch.h"
#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/testing/gif_animation.h"
#include "platform/gdiplus/codecs/testing/picture_shapes.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

constexpr int kScreenWidth = 6, kScreenHeight = 4;

// Frames that leave, clear and restore their rectangles, one after another,
// over each other and partly transparent.
const std::vector<AnimationFrame>& Frames() {
    static const std::vector<AnimationFrame> frames = {
        {0, 0, 6, 4, DISPOSE_DO_NOT, std::vector<GifPixelType>(24, 1)},
        {1, 1, 2, 2, DISPOSE_PREVIOUS, {2, 2, 0, 2}},
        {2, 2, 3, 2, DISPOSE_BACKGROUND, {3, 0, 3, 3, 3, 3}},
        {0, 0, 2, 2, DISPOSE_PREVIOUS, {2, 3, 3, 2}},
        {1, 0, 3, 3, DISPOSE_PREVIOUS, {3, 3, 3, 0, 0, 0, 2, 2, 2}},
        {5, 3, 1, 1, DISPOSAL_UNSPECIFIED, {2}},
        {3, 1, 2, 2, DISPOSE_PREVIOUS, {1, 2, 3, 1}},
        {0, 2, 2, 2, DISPOSE_DO_NOT, {3, 3, 3, 3}},
    };
    return frames;
}

std::vector<std::uint8_t> AnimationOf(const std::vector<AnimationFrame>& frames) {
    return GiflibAnimation(kScreenWidth, kScreenHeight, frames);
}

// Each frame's screen, composed the plain way: a copy of the whole screen
// kept before every frame.
std::vector<std::vector<ARGB>> ScreensOf(const std::vector<AnimationFrame>& frames) {
    std::vector<ARGB> screen(kScreenWidth * kScreenHeight, 0);
    std::vector<std::vector<ARGB>> screens;
    for (const AnimationFrame& f : frames) {
        const std::vector<ARGB> before = screen;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (const GifPixelType i = f.indices[y * f.width + x]; i != 0)
                    screen[(f.top + y) * kScreenWidth + f.left + x] = kAnimationColours[i];
        screens.push_back(screen);
        if (f.disposal == DISPOSE_BACKGROUND)
            for (int y = 0; y < f.height; ++y)
                std::fill_n(screen.begin() + (f.top + y) * kScreenWidth + f.left, f.width, 0);
        if (f.disposal == DISPOSE_PREVIOUS) screen = before;
    }
    return screens;
}

class GifCanvasTest : public CodecTest {};

TEST_F(GifCanvasTest, EveryFrameIsComposedAsInOrderWhicheverFrameWasShownBefore) {
    const auto screens = ScreensOf(Frames());
    const std::vector<std::vector<std::uint32_t>> orders = {
        {1, 2, 3, 4, 5, 6, 7},        // step by step
        {7, 6, 5, 4, 3, 2, 1, 0},     // backwards
        {3, 5, 2, 7, 1, 4, 6, 0, 6},  // skipping either way
        {1, 3, 4, 5, 4, 7, 2, 3},     // steps after frames that restore what was under them
    };
    for (const auto& order : orders) {
        auto image = MustDecode(AnimationOf(Frames()));
        ASSERT_TRUE(image);
        EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[0]);
        for (std::uint32_t index : order) {
            SCOPED_TRACE(index);
            ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, index), Ok);
            EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[index]);
        }
    }
}

struct ChangedFrameCase {
    const char* what;
    void (*change)(Bitmap&);
};

const ChangedFrameCase kChangedFrames[] = {
    {"a pixel set", [](Bitmap& b) { ASSERT_EQ(b.SetPixel(2, 1, 0xFF123456), Ok); }},
    {"written through a lock",
     [](Bitmap& b) {
         BitmapData data;
         ASSERT_EQ(b.LockBits(Rect{0, 0, 6, 4}, ImageLockModeWrite, PixelFormat32bppARGB, data), Ok);
         for (std::uint32_t y = 0; y < data.Height; ++y)
             std::memset(static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride, 0x5A, data.Width * 4);
         ASSERT_EQ(b.UnlockBits(data), Ok);
     }},
    {"turned over", [](Bitmap& b) { ASSERT_EQ(b.RotateFlip(RotateNoneFlipX), Ok); }},
    {"turned a quarter", [](Bitmap& b) { ASSERT_EQ(b.RotateFlip(Rotate90FlipNone), Ok); }},
};

// A frame's pixels changed by the host are no base for the next: that is
// composed as if they had not been.
TEST_F(GifCanvasTest, AFrameChangedByTheHostIsNoBaseForTheNext) {
    const auto screens = ScreensOf(Frames());
    for (const ChangedFrameCase& c : kChangedFrames) {
        SCOPED_TRACE(c.what);
        auto image = MustDecode(AnimationOf(Frames()));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 3), Ok);
        c.change(AsBitmap(*image));
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 4), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[4]);
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 5), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[5]);
    }
}

// Clones share the file's frames: each steps from its own picture, one
// between the steps of the other.
TEST_F(GifCanvasTest, ClonesStepThroughTheFramesEachFromItsOwnPicture) {
    const auto screens = ScreensOf(Frames());
    auto image = MustDecode(AnimationOf(Frames()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 1), Ok);
    std::unique_ptr<Image> clone;
    ASSERT_EQ(image->Clone(clone), Ok);
    for (std::uint32_t index = 2; index < Frames().size(); ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(clone->SelectActiveFrame(FrameDimensionTime, index), Ok);
        ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, index), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*clone)), screens[index]);
        EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[index]);
    }
}

// A frame whose data is cut short is refused before the picture shown is
// touched: it stays the frame it was, and the next step goes on from it.
TEST_F(GifCanvasTest, AFrameThatCannotBeDecodedLeavesThePictureShown) {
    std::vector<AnimationFrame> frames = Frames();
    const auto screens = ScreensOf(frames);
    std::vector<std::uint8_t> bytes = AnimationOf(frames);
    // After the last, a frame of two pixels whose codes end after the first
    // (clear 4, index 1, end 5).
    const std::uint8_t broken[] = {0x21, 0xF9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                   0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00};
    ASSERT_EQ(bytes.back(), ';');
    bytes.insert(bytes.end() - 1, std::begin(broken), std::end(broken));
    auto image = MustDecode(bytes);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetFrameCount(FrameDimensionTime), frames.size() + 1);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 6), Ok);
    EXPECT_NE(image->SelectActiveFrame(FrameDimensionTime, static_cast<std::uint32_t>(frames.size())), Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[6]);
    ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, 7), Ok);
    EXPECT_EQ(PixelsOf(AsBitmap(*image)), screens[7]);
}

// A canvas of 4096 x 4096 (64 MB) made by frames of one pixel in opposite
// corners, which clear and restore what they cover: decoding it and showing
// its frames in any order holds the canvas once, and little beside it.
TEST_F(GifCanvasTest, ShowingTheFramesHoldsOneCanvas) {
    if (!files::testing::AllocationWatch::Watched())
        GTEST_SKIP() << "allocations are seen through the address sanitizer's allocator";
    constexpr std::uint16_t kSide = 4096;
    constexpr std::int64_t kCanvasBytes = std::int64_t{kSide} * kSide * 4;
    constexpr std::int64_t kMargin = std::int64_t{4} << 20;
    const std::string gif = GifShape(kSide, kSide,
                                     {{0, 0, 1, 1, 0, DISPOSE_PREVIOUS},
                                      {kSide - 1, kSide - 1, 1, 1, 0, DISPOSE_BACKGROUND},
                                      {0, 0, 1, 1, 0, DISPOSE_DO_NOT},
                                      {kSide - 1, 0, 1, 1, 0, DISPOSE_PREVIOUS},
                                      {0, kSide - 1, 1, 1, 0, DISPOSE_PREVIOUS}});
    const std::vector<std::uint8_t> bytes(gif.begin(), gif.end());
    files::testing::AllocationWatch watch;
    {
        auto image = MustDecode(bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->GetWidth(), kSide);
        for (std::uint32_t index : {1, 2, 3, 4, 0, 4, 2, 3, 1})
            ASSERT_EQ(image->SelectActiveFrame(FrameDimensionTime, index), Ok) << index;
        // Frame 1 in its corner, where frame 0 gave back what was under it.
        ARGB first = 1, second = 0;
        ASSERT_EQ(AsBitmap(*image).GetPixel(0, 0, first), Ok);
        ASSERT_EQ(AsBitmap(*image).GetPixel(kSide - 1, kSide - 1, second), Ok);
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, 0xFFFF0000u);
    }
    watch.Stop();
    EXPECT_LE(watch.MostHeld(), kCanvasBytes + kMargin)
        << "held " << watch.MostHeld() / (1 << 20) << " MB at once for a canvas of " << kCanvasBytes / (1 << 20)
        << " MB";
}

}  // namespace
}  // namespace gdiplus::codecs
