#include "platform/gdiplus/codecs/emf_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/emf_records.h"
#include "platform/gdiplus/codecs/testing/emf_fixtures.h"
#include "platform/gdiplus/codecs/testing/hostile_metafiles.h"

namespace gdiplus::codecs {
namespace {

using emf_testing::EmfWithRectangles;
using emf_testing::kFixtureDpi;
using emf_testing::WithRecordBeforeEof;

ARGB pixel(Bitmap& bitmap, int x, int y) {
    ARGB color = 0;
    EXPECT_EQ(bitmap.GetPixel(x, y, color), Ok);
    return color;
}

class EmfRenderer : public testing_support::CodecTest {};

// 200 x 100 device pixels, the left half red.
const std::vector<std::uint8_t> kRedLeftHalf = EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x000000FF}});
// The same, the left half white: drawn white stays opaque over nothing.
const std::vector<std::uint8_t> kWhiteLeftHalf = EmfWithRectangles(200, 100, {{0, 0, 100, 100, 0x00FFFFFF}});

TEST_F(EmfRenderer, AMetafileHasTheSizeOfItsFrameAtItsDevicesResolution) {
    const struct {
        std::int32_t frameWidth, frameHeight;
    } cases[] = {{200, 100}, {48, 160}, {1000, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        std::int32_t width = 0, height = 0;
        double dpiX = 0, dpiY = 0;
        ASSERT_TRUE(EmfPixelSize(EmfWithRectangles(c.frameWidth, c.frameHeight, {}), width, height, dpiX, dpiY));
        EXPECT_EQ(width, c.frameWidth);
        EXPECT_EQ(height, c.frameHeight);
        EXPECT_NEAR(dpiX, kFixtureDpi, 1e-9);
        EXPECT_NEAR(dpiY, kFixtureDpi, 1e-9);
    }
}

TEST_F(EmfRenderer, TheFrameIsScaledIntoTheAskedSizeOverTheBackground) {
    const struct {
        const std::vector<std::uint8_t>& emf;
        std::int32_t width, height;
        MetafileBackground background;
        ARGB inside;  // the rectangle
        ARGB beyond;  // the frame where the metafile draws nothing
    } cases[] = {{kRedLeftHalf, 200, 100, MetafileBackground::OpaqueWhite, 0xFFFF0000u, 0xFFFFFFFFu},
                 {kRedLeftHalf, 400, 200, MetafileBackground::Transparent, 0xFFFF0000u, 0x00000000u},
                 {kRedLeftHalf, 100, 50, MetafileBackground::OpaqueWhite, 0xFFFF0000u, 0xFFFFFFFFu},
                 {kRedLeftHalf, 200, 100, MetafileBackground::Transparent, 0xFFFF0000u, 0x00000000u},
                 {kWhiteLeftHalf, 200, 100, MetafileBackground::Transparent, 0xFFFFFFFFu, 0x00000000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " background " << static_cast<int>(c.background) << " inside "
                                        << std::hex << c.inside);
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(RenderEmf(c.emf, c.width, c.height, c.background, bitmap), Ok);
        ASSERT_EQ(bitmap->GetWidth(), static_cast<std::uint32_t>(c.width));
        ASSERT_EQ(bitmap->GetHeight(), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppARGB);
        EXPECT_EQ(pixel(*bitmap, c.width / 4, c.height / 2), c.inside) << "inside the rectangle, opaque";
        EXPECT_EQ(pixel(*bitmap, c.width * 3 / 4, c.height / 2), c.inside == c.beyond ? c.inside : c.beyond)
            << "the frame beyond it";
        EXPECT_EQ(pixel(*bitmap, c.width - 1, 0), c.beyond) << "the far corner";
    }
}

TEST_F(EmfRenderer, RectanglesLandWhereTheyWereDrawn) {
    // Four quadrants of a 160 x 80 frame in four colours, drawn at twice the size.
    const std::vector<std::uint8_t> emf = EmfWithRectangles(
        160, 80, {{0, 0, 80, 40, 0x000000FF}, {80, 0, 160, 40, 0x0000FF00}, {0, 40, 80, 80, 0x00FF0000},
                  {80, 40, 160, 80, 0x0000FFFF}});
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(RenderEmf(emf, 320, 160, MetafileBackground::Transparent, bitmap), Ok);
    const struct {
        int x, y;
        ARGB color;
    } samples[] = {{40, 40, 0xFFFF0000u}, {280, 40, 0xFF00FF00u}, {40, 120, 0xFF0000FFu}, {280, 120, 0xFFFFFF00u}};
    for (const auto& s : samples) EXPECT_EQ(pixel(*bitmap, s.x, s.y), s.color) << s.x << "," << s.y;
}

// An EMR_STRETCHDIBITS of a bitmap of width x height 24-bit pixels whose
// record holds `bitsHeld` bytes of them.
std::vector<std::uint8_t> StretchDibits(std::int32_t width, std::int32_t height, std::uint32_t bitsHeld) {
    std::vector<std::uint8_t> record(80 + 40 + bitsHeld, 0);
    auto put = [&](std::size_t at, std::uint32_t value) { std::memcpy(record.data() + at, &value, 4); };
    put(0, 81);
    put(4, static_cast<std::uint32_t>(record.size()));
    put(40, static_cast<std::uint32_t>(width));   // cxSrc
    put(44, static_cast<std::uint32_t>(height));  // cySrc
    put(48, 80);                                  // offBmiSrc
    put(52, 40);                                  // cbBmiSrc
    put(56, 120);                                 // offBitsSrc
    put(60, bitsHeld);                            // cbBitsSrc
    put(68, 0x00CC0020);                          // SRCCOPY
    put(72, static_cast<std::uint32_t>(width));
    put(76, static_cast<std::uint32_t>(height));
    put(80, 40);
    put(84, static_cast<std::uint32_t>(width));
    put(88, static_cast<std::uint32_t>(height));
    put(92, 1 | 24 << 16);  // planes, bit count
    return record;
}

TEST_F(EmfRenderer, BrokenAndTruncatedMetafilesAndSizesOutOfBoundsAreRefused) {
    std::vector<std::uint8_t> longerThanTheFile = kRedLeftHalf;
    longerThanTheFile[48] += 4;
    std::vector<std::uint8_t> recordPastTheEnd = kRedLeftHalf;
    recordPastTheEnd[kRedLeftHalf.size() - 16] = 0x40;  // EMR_EOF's size
    std::vector<std::uint8_t> noEof = kRedLeftHalf;
    noEof[kRedLeftHalf.size() - 20] = 0x46;  // EMR_EOF becomes another record
    std::vector<std::uint8_t> descriptionBeyondTheHeader = kRedLeftHalf;
    descriptionBeyondTheHeader[60] = 200;  // characters of description, at offset 0x6C: past the header's 108 bytes
    descriptionBeyondTheHeader[64] = 0x6C;
    const std::vector<std::uint8_t> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 200, 0, 100, 0};
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'E', 'M', 'F'}},
        {"a WMF", wmf},
        {"only the header's first half", {kRedLeftHalf.begin(), kRedLeftHalf.begin() + 44}},
        {"cut before its end", {kRedLeftHalf.begin(), kRedLeftHalf.end() - 8}},
        {"more bytes claimed than the file has", longerThanTheFile},
        {"a record beyond the metafile", recordPastTheEnd},
        {"no closing record", noEof},
        {"a description beyond the header", descriptionBeyondTheHeader},
        {"a bitmap of more pixels than its record holds", WithRecordBeforeEof(kRedLeftHalf, StretchDibits(64, 64, 64))},
        {"a bitmap beyond the budget", WithRecordBeforeEof(kRedLeftHalf, StretchDibits(1 << 20, 1 << 20, 0))},
        // A monochrome brush record of 12 bytes: its bitmap's place would be read from the records after it.
        {"a brush record too short for its bitmap",
         WithRecordBeforeEof(kRedLeftHalf, {93, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t width = 0, height = 0;
        double dpiX = 0, dpiY = 0;
        EXPECT_FALSE(EmfPixelSize(c.bytes, width, height, dpiX, dpiY));
        std::unique_ptr<Bitmap> bitmap;
        EXPECT_EQ(RenderEmf(c.bytes, 10, 10, MetafileBackground::Transparent, bitmap), UnknownImageFormat);
        EXPECT_EQ(bitmap, nullptr);
    }
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(RenderEmf(kRedLeftHalf, 0, 10, MetafileBackground::OpaqueWhite, bitmap), InvalidParameter);
    EXPECT_EQ(RenderEmf(kRedLeftHalf, 20000, 20000, MetafileBackground::OpaqueWhite, bitmap), InvalidParameter);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(EmfRenderer, ABitmapThatHoldsItsPixelsIsDrawn) {
    // 4 x 2 pixels of 24 bits: rows of 12 bytes, all of them there.
    const std::vector<std::uint8_t> emf = WithRecordBeforeEof(kRedLeftHalf, StretchDibits(4, 2, 24));
    EmfHeader header;
    ASSERT_TRUE(ReadEmf(emf, header));
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(RenderEmf(emf, 200, 100, MetafileBackground::Transparent, bitmap), Ok);
}

// Text runs of glyph indices are left out (libemf2svg would shut fontconfig
// down under cairo to look them up); the rest of the drawing stands, and the
// fonts stay usable for the drawing that follows.
TEST_F(EmfRenderer, TextOfGlyphIndicesIsLeftOutAndTheRestDrawn) {
    const std::vector<std::uint8_t> glyphText = emf_testing::EmfWithGlyphIndexText();
    const std::vector<std::uint8_t> manyRecords = emf_testing::EmfOfManyRecords();
    for (const auto* emf : {&manyRecords, &glyphText, &manyRecords, &glyphText}) {
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(RenderEmf(*emf, 240, 80, MetafileBackground::Transparent, bitmap), Ok);
        if (emf != &glyphText) continue;
        EXPECT_EQ(pixel(*bitmap, 60, 40), 0xFFFF0000u) << "the rectangle";
        for (int y = 0; y < 80; ++y)
            for (int x = 124; x < 240; ++x) ASSERT_EQ(pixel(*bitmap, x, y), 0u) << "no text at " << x << "," << y;
    }
}

// Dashed lines are drawn solid: laying out the dashes of a line that a
// hostile mapping stretches far beyond the picture would take cairo minutes.
TEST_F(EmfRenderer, DashedLinesAreDrawnSolid) {
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(RenderEmf(emf_testing::EmfWithDashedLine(), 100, 20, MetafileBackground::Transparent, bitmap), Ok);
    for (int x = 2; x < 98; ++x) {
        const ARGB drawn = pixel(*bitmap, x, 10);
        EXPECT_NE(drawn >> 24, 0u) << "a gap at " << x;
        EXPECT_EQ(drawn & 0xFFFFFFu, 0u) << "black at " << x;
    }
    EXPECT_EQ(pixel(*bitmap, 50, 2), 0u) << "beside the line";
}

// Text is drawn; a font of a size no page holds is left out (librsvg would
// abort the program laying it out), and the rest of the drawing stands.
TEST_F(EmfRenderer, TextIsDrawnAndGiantTextLeftOut) {
    // A font's name comes from the file and may hold what closes a tag; a
    // size of 1,000,000 units is within reach of the check only at the
    // drawing's scale.
    const struct {
        std::int32_t fontHeight;
        const char* fontName;
        bool drawn;
    } cases[] = {{40, "Liberation Sans", true},
                 {150'000'000, "Liberation Sans", false},
                 {150'000'000, "Liberation Sans>", false},
                 {1'000'000, "Liberation Sans", false},
                 {40, "Liberation Sans>", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fontHeight) + " " + c.fontName);
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_EQ(RenderEmf(emf_testing::EmfWithText(c.fontHeight, c.fontName), 200, 60,
                            MetafileBackground::Transparent, bitmap),
                  Ok);
        int inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) inked += pixel(*bitmap, x, y) >> 24 != 0;
        EXPECT_EQ(inked > 50, c.drawn) << inked << " pixels inked";
    }
}

// Text and face names that hold SVG markup stay text: libemf2svg writes them
// into its document unescaped, and the markup would reach librsvg (a style
// of a giant font aborts the program, dashes of a line across a billion
// pixels hold it for seconds, an image names a file to load). Each file is
// drawn, its text as text, in black and nothing else.
TEST_F(EmfRenderer, MarkupInTextAndFaceNamesStaysText) {
    for (const metafile_testing::HostileMetafile& c : metafile_testing::HostileMetafiles()) {
        if (!c.emf) continue;
        SCOPED_TRACE(c.what);
        std::unique_ptr<Bitmap> bitmap;
        const std::vector<std::uint8_t> emf(c.bytes.begin(), c.bytes.end());
        const Status status = RenderEmf(emf, 200, 60, MetafileBackground::Transparent, bitmap);
        EXPECT_EQ(status, Ok);
        if (status != Ok) continue;
        int inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const ARGB drawn = pixel(*bitmap, x, y);
                inked += drawn >> 24 != 0;
                ASSERT_EQ(drawn & 0xFFFFFFu, 0u) << "only black text at " << x << "," << y;
            }
        EXPECT_GT(inked, 50) << "the text is drawn";
    }
}

// Some barcode programs number their objects past the header's count of
// handles (a pen at index 11 of 4); libemf2svg refuses such a file unless
// the count is raised in the copy it reads.
TEST_F(EmfRenderer, ObjectsNumberedPastTheHandleCountAreDrawn) {
    std::vector<std::uint8_t> emf = kRedLeftHalf;
    for (std::size_t at = 0; at + 12 <= emf.size();) {
        std::uint32_t type = 0, size = 0, index = 0;
        std::memcpy(&type, emf.data() + at, 4);
        std::memcpy(&size, emf.data() + at + 4, 4);
        std::memcpy(&index, emf.data() + at + 8, 4);
        if ((type == 37 || type == 39 || type == 40) && index == 1) emf[at + 8] = 11;  // the brush
        at += size;
    }
    emf[56] = 4;
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(RenderEmf(emf, 200, 100, MetafileBackground::Transparent, bitmap), Ok);
    EXPECT_EQ(pixel(*bitmap, 50, 50), 0xFFFF0000u);
}

// Every cut of a metafile is refused or drawn; never a crash.
TEST_F(EmfRenderer, CutMetafilesNeverCrash) {
    for (size_t keep = 1; keep < kRedLeftHalf.size(); keep += 3) {
        std::unique_ptr<Bitmap> bitmap;
        RenderEmf(std::span(kRedLeftHalf).first(keep), 20, 10, MetafileBackground::Transparent, bitmap);
        EXPECT_EQ(bitmap, nullptr) << keep;
    }
}

}  // namespace
}  // namespace gdiplus::codecs
