/*
 * Checks the GIF encoder and decoder against each other and against giflib's own reader. Frames
 * are saved one by one through Save and SaveAdd into a scratch folder, then read back with giflib
 * and with Image::FromFile. The tests cover the FrameDelay, LoopCount and comment items, indexed
 * single frames with transparency, and palettes of up to 256 colours against larger ones. They
 * also check composing animated frames by disposal method in any order of selection.
 */
#include "platform/gdiplus/codecs/gif_codec.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/testing/gif_animation.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

// Each test that writes a file puts it in folder_, a scratch folder of its own.
class GifCodecTest : public CodecTest {
protected:
    ScratchFolder folder_;
};

// Reads the item's value as 32-bit values in host byte order; a trailing partial value (length not
// a multiple of 4) is dropped.
std::vector<std::uint32_t> LongsOf(const PropertyItem& item) {
    std::vector<std::uint32_t> values(item.length / 4);
    std::memcpy(values.data(), item.value.data(), values.size() * 4);
    return values;
}

// A 4 x 3 picture of one colour whose FrameDelay item holds the given delays as LONGs, 4 bytes
// each: {10, 20, 30} gives a length of 12.
std::unique_ptr<Bitmap> Flat(ARGB colour, const std::vector<std::uint32_t>& delays) {
    auto bitmap = MakeBitmap(4, 3, PixelFormat24bppRGB);
    SetPixels(*bitmap, std::vector<ARGB>(12, colour));
    PropertyItem item{PropertyTagFrameDelay, static_cast<std::uint32_t>(4 * delays.size()), PropertyTagTypeLong, {}};
    item.value.resize(item.length);
    std::memcpy(item.value.data(), delays.data(), item.length);
    EXPECT_EQ(bitmap->SetPropertyItem(item), Ok);
    return bitmap;
}

// What giflib's own reader finds in a file: per frame the delay, and the loop count.
struct GiflibFacts {
    // These defaults stay when giflib cannot open or slurp the file, and loopCount stays -1 when
    // no NETSCAPE2.0 block is found.
    int frames = 0;
    std::vector<int> delays;
    int loopCount = -1;
    std::string comment;
};

GiflibFacts ReadWithGiflib(const std::filesystem::path& path) {
    GiflibFacts facts;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return facts;
    if (DGifSlurp(gif) == GIF_OK) {
        facts.frames = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock gcb{};
            // gcb starts zeroed, so it holds only what the frame's saved extensions give.
            DGifSavedExtensionToGCB(gif, i, &gcb);
            facts.delays.push_back(gcb.DelayTime);
            const SavedImage& image = gif->SavedImages[i];
            for (int e = 0; e < image.ExtensionBlockCount; ++e) {
                const ExtensionBlock& b = image.ExtensionBlocks[e];
                // giflib keeps the application identifier and its data sub-block as two blocks, so
                // the count is read from the block that follows.
                if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                    std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
                    const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                    // Byte 0 of the sub-block is its id and bytes 1-2 are the count, low byte
                    // first: 0x40, 0x9C gives 0x9C40 = 40000.
                    facts.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
                }
                // When several frames carry comments, the last one read is kept.
                if (b.Function == COMMENT_EXT_FUNC_CODE) facts.comment.assign(b.Bytes, b.Bytes + b.ByteCount);
            }
        }
    }
    DGifCloseFile(gif, &error);
    return facts;
}

TEST_F(GifCodecTest, ThreeFramesKeepDelaysLoopCountAndComment) {
    // The first frame carries the list of delays, as a page of the engine does.
    auto first = Flat(0xFFFF0000, {10, 20, 30});
    // 40000 is above the largest signed 16-bit value, so this checks that the SHORT is carried as
    // unsigned.
    PropertyItem loop{PropertyTagLoopCount, 2, PropertyTagTypeShort, {0x40, 0x9C}};  // 40000
    ASSERT_EQ(first->SetPropertyItem(loop), Ok);
    // The item keeps an 8-byte character-code header, here with spaces, while the file and
    // CommentTextOf are expected to give only the text after it.
    const std::string text = "ASCII   three frames";
    ASSERT_EQ(first->SetPropertyItem(Item(PropertyTagExifUserComment, PropertyTagTypeASCII, Ascii(text))), Ok);

    const auto path = folder_ / "three.gif";
    const EncoderParameters multi = {EncoderParameter::Long(EncoderSaveFlag, EncoderValueMultiFrame)};
    const EncoderParameters time = {EncoderParameter::Long(EncoderSaveFlag, EncoderValueFrameDimensionTime)};
    // The first Save opens a multi-frame file, each SaveAdd with the time dimension appends a
    // frame, and the flush finishes the file.
    ASSERT_EQ(first->Save(path, kGifCodec.clsid, &multi), Ok);
    ASSERT_EQ(first->SaveAdd(*Flat(0xFF00FF00, {10, 20, 30}), time), Ok);
    ASSERT_EQ(first->SaveAdd(*Flat(0xFF0000FF, {10, 20, 30}), time), Ok);
    ASSERT_EQ(first->SaveAdd({EncoderParameter::Long(EncoderSaveFlag, EncoderValueFlush)}), Ok);

    // Every frame's own list is {10, 20, 30}, so each frame taking value i of it gives three
    // different delays.
    const GiflibFacts facts = ReadWithGiflib(path);
    EXPECT_EQ(facts.frames, 3);
    EXPECT_EQ(facts.delays, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(facts.loopCount, 40000);
    EXPECT_EQ(facts.comment, "three frames");

    std::unique_ptr<Image> decoded;
    ASSERT_EQ(Image::FromFile(path, false, decoded), Ok);
    ASSERT_EQ(decoded->GetFrameCount(FrameDimensionTime), 3u);
    PropertyItem item;
    ASSERT_EQ(decoded->GetPropertyItem(PropertyTagFrameDelay, item), Ok);
    EXPECT_EQ(LongsOf(item), (std::vector<std::uint32_t>{10, 20, 30}));
    ASSERT_EQ(decoded->GetPropertyItem(PropertyTagLoopCount, item), Ok);
    EXPECT_EQ(item, loop);
    ASSERT_EQ(decoded->GetPropertyItem(PropertyTagExifUserComment, item), Ok);
    EXPECT_EQ(CommentTextOf(item), "three frames");
    const ARGB colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // Frames are selected out of order, so each screen is composed without relying on the one
    // selected before it.
    for (std::uint32_t i : {2u, 0u, 1u}) {
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionTime, i), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), std::vector<ARGB>(12, colours[i])) << i;
    }
}

// Palette entry 1 has alpha 0, so the middle pixel must come back as the transparent index.
TEST_F(GifCodecTest, SingleFrameStaysIndexedWithItsTransparency) {
    auto bitmap = MakeBitmap(3, 1, PixelFormat8bppIndexed);
    ColorPalette palette;
    palette.Count = 3;
    palette.Entries[0] = 0xFFFF0000;
    palette.Entries[1] = 0x00000000;
    palette.Entries[2] = 0xFF00FF00;
    ASSERT_EQ(bitmap->SetPalette(palette), Ok);
    SetPixels(*bitmap, {0xFF00FF00, 0x00000000, 0xFFFF0000});
    auto decoded = MustDecode(Encode(*bitmap, kGifCodec.clsid));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetRawFormat(), ImageFormatGIF);
    EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat8bppIndexed);
    // An unanimated GIF reports no frames along the time dimension.
    EXPECT_EQ(decoded->GetFrameCount(FrameDimensionTime), 0u);
    EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), PixelsOf(*bitmap));
}

TEST_F(GifCodecTest, ColourImagesKeepExactColoursUpTo256) {
    struct Case {
        std::int32_t width;
        bool exact;
    };
    // 16 x 16 gives exactly 256 colours, which fit one palette; 40 x 16 gives 640, which do not.
    for (const Case& c : {Case{16, true}, Case{40, false}}) {
        // 16 x 16 distinct colours fit a palette; 40 x 16 do not.
        auto bitmap = MakeBitmap(c.width, 16, PixelFormat32bppARGB);
        std::vector<ARGB> pixels;
        // Multiplying by 97 keeps every value distinct, because i * 97 stays below 2^24 for every
        // i here.
        for (std::int32_t i = 0; i < c.width * 16; ++i) pixels.push_back(0xFF000000 | static_cast<ARGB>(i * 97));
        // Alpha 0 is below 128, so the encoder must write this pixel as transparent even when the
        // other colours are mapped onto the halftone palette.
        pixels[5] = 0;  // transparent
        SetPixels(*bitmap, pixels);
        auto decoded = MustDecode(Encode(*bitmap, kGifCodec.clsid));
        ASSERT_TRUE(decoded);
        const auto read = PixelsOf(AsBitmap(*decoded));
        EXPECT_EQ(AlphaOf(read[5]), 0);
        EXPECT_EQ(read == pixels, c.exact) << c.width;
        if (!c.exact) {
            // Mapped onto the halftone palette: each channel within one step of its cube.
            for (std::size_t i = 0; i < read.size(); ++i) {
                if (i == 5) continue;
                EXPECT_NEAR(RedOf(read[i]), RedOf(pixels[i]), 0x33);
                EXPECT_NEAR(BlueOf(read[i]), BlueOf(pixels[i]), 0x33);
            }
        }
    }
}

// A GIF of giflib's making whose second frame is small, offset and partly
// transparent, whose third is one pixel, and whose first frame asks for the
// disposal method given.
std::vector<std::uint8_t> AnimationWithDisposal(int firstDisposal) {
    // A 3 x 2 screen whose palette indices 1, 2 and 3 stand for red, green and blue, with 0 left
    // transparent.
    return GiflibAnimation(3, 2,
                           {{0, 0, 3, 2, firstDisposal, {1, 1, 1, 1, 1, 1}},  // all red
                            {1, 1, 2, 1, DISPOSE_DO_NOT, {2, 0}},             // green, then a transparent pixel
                            {0, 0, 1, 1, DISPOSE_DO_NOT, {3}}});              // one blue pixel
}

TEST_F(GifCodecTest, FramesAreComposedAsTheirDisposalSays) {
    constexpr ARGB R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, T = 0;
    struct Case {
        int disposal;
        std::vector<ARGB> second;
    };
    // Frame 1 covers (1,1) and (2,1). Index 4 turns green, while index 5 lies under its
    // transparent pixel and keeps whatever frame 0 left behind. That is red when frame 0 is not
    // disposed, and clear both for a background disposal and for a restore, because a restore
    // gives back the empty canvas that lay under frame 0.
    for (const Case& c : {Case{DISPOSE_DO_NOT, {R, R, R, R, G, R}}, Case{DISPOSE_BACKGROUND, {T, T, T, T, G, T}},
                          Case{DISPOSE_PREVIOUS, {T, T, T, T, G, T}}}) {
        SCOPED_TRACE(c.disposal);
        auto decoded = MustDecode(AnimationWithDisposal(c.disposal));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat32bppARGB);
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionTime, 1), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), c.second);
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionTime, 0), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), std::vector<ARGB>(6, R));
        // Skipping ahead and stepping back compose the frames passed over
        // without showing them, to the same screens.
        std::vector<ARGB> third = c.second;
        // Frame 1 is not disposed, so frame 2 only adds its blue pixel at (0,0) on top of the
        // second screen.
        third[0] = B;
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionTime, 2), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), third);
        // Going back from frame 2 to frame 1 must compose frame 1 again from the start, not build
        // on the screen shown.
        ASSERT_EQ(decoded->SelectActiveFrame(FrameDimensionTime, 1), Ok);
        EXPECT_EQ(PixelsOf(AsBitmap(*decoded)), c.second);
    }
}

}  // namespace
}  // namespace gdiplus::codecs
