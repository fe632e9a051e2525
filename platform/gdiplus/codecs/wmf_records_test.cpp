// Our own reading of Windows metafiles before libwmf: which files it lets
// through, what it changes in the copy libwmf reads, and that each hostile
// file is answered with a status, quickly, by the renderer behind it.
#include "platform/gdiplus/codecs/wmf_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/files/testing/fault_inputs.h"
#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/emf_renderer.h"
#include "platform/gdiplus/codecs/testing/hostile_metafiles.h"
#include "platform/gdiplus/codecs/wmf_renderer.h"
#include "platform/gdiplus/codecs/wmf_test_support.h"

namespace gdiplus::codecs {
namespace {

using namespace wmf_testing;
using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

const WmfRecord kAnisotropic{0x0103, {8}};
const WmfRecord kSelectFont{0x012D, {2}};

struct ReadRow {
    const char* what;
    std::string wmf;
    bool read;
};

TEST(WmfRecords, OnlyMetafilesWhoseRecordsHoldTogetherAreRead) {
    std::string noEof = placeableOf(100, 60, 100, redLeftHalfAnd({}));
    noEof.resize(noEof.size() - 6);
    std::string recordPastTheEnd = placeableOf(100, 60, 100, redLeftHalfAnd({}));
    recordPastTheEnd[recordPastTheEnd.size() - 6] = 9;  // META_EOF claims 9 words
    std::string shortRecord = placeableOf(100, 60, 100, redLeftHalfAnd({}));
    shortRecord[22 + 18] = 2;  // the first record: 2 words, less than its own size and function
    const ReadRow rows[] = {
        {"a placeable metafile", placeableOf(100, 60, 100, redLeftHalfAnd({})), true},
        {"records without a placeable header", wmfOfRecords(redLeftHalfAnd({})), true},
        {"text, a polygon and a bitmap that hold their fields",
         placeableOf(100, 60, 100,
                   redLeftHalfAnd({wmfCreateFont(-12), kSelectFont, wmfTextOut(5, 30, "Bill"),
                                 {0x0324, {3, 0, 0, 50, 0, 50, 60}}, wmfStretchDib(40, 4, 2, 24, 20, 10)})),
         true},
        {"a placeable frame whose right edge is 0", placeableOf(0, 60, 100, redLeftHalfAnd({})), false},
        {"a placeable frame of no height", placeableOf(100, 0, 100, redLeftHalfAnd({})), false},
        {"a placeable frame of 0 units an inch", placeableOf(100, 60, 0, redLeftHalfAnd({})), false},
        {"no closing record", noEof, false},
        {"a record past the end of the file", recordPastTheEnd, false},
        {"a record shorter than its size and function", shortRecord, false},
        {"a rectangle without its corners", placeableOf(100, 60, 100, redLeftHalfAnd({{0x041B, {10, 10}}})), false},
        {"a window extent of 0", placeableOf(100, 60, 100, redLeftHalfAnd({{0x020C, {0, 100}}})), false},
        {"a viewport extent of 0", placeableOf(100, 60, 100, redLeftHalfAnd({{0x020E, {60, 0}}})), false},
        {"a window scale dividing by 0", placeableOf(100, 60, 100, redLeftHalfAnd({{0x0410, {0, 1, 1, 1}}})), false},
        {"text longer than its record",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0521, {40, 0x6942, 0x6C6C, 30, 5}}})), false},
        // TEXTOUT: the length, the text's words, then y and x.
        {"text whose record ends with its coordinates",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0521, {4, 0x6942, 0x6C6C, 30, 5}}})), true},
        {"text whose record is one word short of its coordinates",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0521, {4, 0x6942, 0x6C6C, 30}}})), false},
        {"text of an odd length whose record ends with its coordinates",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0521, {3, 0x6942, 0x006C, 30, 5}}})), true},
        {"text of an odd length one word short of its coordinates",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0521, {3, 0x6942, 0x006C, 30}}})), false},
        {"spaced text whose spacing is cut short",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0A32, {30, 5, 4, 0, 0x6942, 0x6C6C, 8}}})), false},
        {"a polygon of more points than its record",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0324, {30, 0, 0, 50, 0, 50, 60}}})), false},
        {"polygons of more points than their record",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x0538, {2, 3, 300, 0, 0, 50, 0, 50, 60}}})), false},
        {"a font without its face name", placeableOf(100, 60, 100, redLeftHalfAnd({{0x02FB, {12, 0, 0, 0, 400, 0, 0, 0, 0}}})),
         false},
        {"a bitmap header of 27 bytes", placeableOf(100, 60, 100, redLeftHalfAnd({wmfStretchDib(27, 4, 2, 24, 20, 10)})),
         false},
        {"a bitmap header of 64 bytes, which libwmf does not read",
         placeableOf(100, 60, 100, redLeftHalfAnd({wmfStretchDib(64, 4, 2, 24, 20, 10)})), false},
        {"a bitmap of more pixels than its record holds",
         placeableOf(100, 60, 100, redLeftHalfAnd({wmfStretchDib(40, 64, 64, 24, 20, 10)})), false},
        {"a bitmap beyond the budget",
         placeableOf(100, 60, 100, redLeftHalfAnd({wmfStretchDib(40, 1 << 20, 1 << 20, 24, 20, 10)})), false},
        {"a bitmap in the old device-dependent form",
         placeableOf(100, 60, 100, redLeftHalfAnd({{0x01F9, {0, 4, 2, 2, 0x0101, 0, 0, 0, 0, 0, 0}}})), false},
    };
    for (const ReadRow& row : rows) EXPECT_EQ(ReadWmf(BytesOf(row.wmf)), row.read) << row.what;
}

TEST(WmfRecords, BitmapsTogetherBeyondTheBudgetAreRefused) {
    const std::uint64_t budget = MaxDecodedImageBytes();
    SetMaxDecodedImageBytes(64 * 64 * 4 * 3 / 2);  // one bitmap of 64 x 64, not two
    const WmfRecord bitmap = wmfStretchDib(40, 64, 64, 64 * 64 * 3, 20, 10);
    EXPECT_TRUE(ReadWmf(BytesOf(placeableOf(100, 60, 100, redLeftHalfAnd({bitmap})))));
    EXPECT_FALSE(ReadWmf(BytesOf(placeableOf(100, 60, 100, redLeftHalfAnd({bitmap, bitmap})))));
    SetMaxDecodedImageBytes(budget);
}

// The copy handed to libwmf: the fonts' heights and widths held to the
// picture's size in their units, their widths to 8 times their heights, face names ended, the header's counts true.
TEST(WmfRecords, FontsLargerThanThePictureAreMadeAsLargeAsThePicture) {
    const struct {
        const char* what;
        std::vector<WmfRecord> records;
        std::int16_t frameHeight;  // 0: no placeable header
        std::int16_t height, width;  // the font's, in the copy
    } rows[] = {
        {"a font of the frame's units", {wmfCreateFont(-12, 5)}, 60, -12, 5},
        {"a font taller than the frame", {wmfCreateFont(-30000, 200)}, 60, -60, 100},
        {"a font of -32768", {wmfCreateFont(-32768)}, 60, -60, 0},
        {"a font of the default height", {wmfCreateFont(0, 20)}, 60, -12, 20},
        {"a font of the default height in a window of 8 units", {kAnisotropic, {0x020C, {8, 8}}, wmfCreateFont(0)}, 60,
         -8, 0},
        {"a font of -32768 in MM_LOMETRIC without a frame", {{0x0103, {2}}, wmfCreateFont(-32768, -32768)}, 0, -32767,
         -32767},
        {"a font of -32768 in the default mode without a frame, held to the window", {wmfCreateFont(-32768, -32768)}, 0,
         -60, -100},
        {"a font taller than a window of 32767 x 1", {kAnisotropic, {0x020C, {1, 32767}}, wmfCreateFont(20, 20)}, 60,
         1, 8},
        {"a font 64 times as wide as tall", {wmfCreateFont(-10, 640)}, 60, -10, 80},
        {"a font 64 times as wide as tall, of a negative width", {wmfCreateFont(-10, -640)}, 60, -10, -80},
        {"a font 8 times as wide as tall", {wmfCreateFont(-10, 80)}, 60, -10, 80},
        {"a font thousands of times as wide as a window of 32767 x 1 is tall",
         {kAnisotropic, {0x020C, {1, 32767}}, wmfCreateFont(21268, 28257)}, 60, 1, 8},
        {"a font thousands of times as wide as a window of 32767 x 1 is tall, in the default mode",
         {{0x020C, {1, 32767}}, wmfCreateFont(21268, 28257)}, 60, 1, 8},
        {"a font taller than a window of 32767 x 1 in MM_TEXT", {{0x0103, {1}}, {0x020C, {1, 32767}}, wmfCreateFont(20)},
         60, 1, 0},
        {"a font of twips in a frame of 100 an inch", {{0x0103, {6}}, wmfCreateFont(-240)}, 60, -240, 0},
        {"a font larger than twips of the frame", {{0x0103, {6}}, wmfCreateFont(-1000)}, 60, -864, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<WmfRecord> records = redLeftHalfAnd(row.records);
        Bytes wmf = BytesOf(row.frameHeight ? placeableOf(100, row.frameHeight, 100, records) : wmfOfRecords(records));
        ASSERT_TRUE(ReadWmf(wmf));
        MakeWmfSafeForLibwmf(wmf);
        const std::size_t font = wmf.size() - 6 - 2 * (3 + 9 + 16);  // the last record before META_EOF
        ASSERT_EQ(wmf[font + 4] | wmf[font + 5] << 8, 0x02FB);
        EXPECT_EQ(static_cast<std::int16_t>(wmf[font + 6] | wmf[font + 7] << 8), row.height);
        EXPECT_EQ(static_cast<std::int16_t>(wmf[font + 8] | wmf[font + 9] << 8), row.width);
    }
}

TEST(WmfRecords, AFaceNameEndsWithinItsRecordAndTheHeaderCountsWhatIsThere) {
    std::string wmf = placeableOf(100, 60, 100, redLeftHalfAnd({wmfCreateFont(-12, 0, std::string(32, 'F'))}));
    wmf[22 + 6] = 1, wmf[22 + 7] = 0;   // a size of 1 word
    wmf[22 + 12] = 2, wmf[22 + 13] = 0;  // the largest record: 2 words
    Bytes bytes = BytesOf(wmf);
    ASSERT_TRUE(ReadWmf(bytes));
    MakeWmfSafeForLibwmf(bytes);
    const std::size_t faceEnd = bytes.size() - 6 - 1;
    EXPECT_EQ(bytes[faceEnd], 0) << "the face name's last byte";
    EXPECT_EQ(bytes[faceEnd - 1], 'F');
    EXPECT_EQ((bytes[22 + 6] | bytes[22 + 7] << 8) * 2u, bytes.size() - 22) << "the metafile's size in words";
    EXPECT_EQ(bytes[22 + 12] | bytes[22 + 13] << 8, 3 + 9 + 16) << "the font is the largest record";
}

TEST(WmfRecords, AMirroredBitmapCoversTheSamePlaceTheRightWayRound) {
    WmfRecord blit = wmfStretchDib(40, 4, 2, 24, -21, -10);
    blit.params[9] = 30, blit.params[10] = 40;  // its destination's y and x
    Bytes wmf = BytesOf(placeableOf(100, 60, 100, redLeftHalfAnd({blit})));
    ASSERT_TRUE(ReadWmf(wmf));
    MakeWmfSafeForLibwmf(wmf);
    const std::size_t destination = wmf.size() - 6 - 2 * (3 + blit.params.size()) + 6 + 7 * 2;
    auto at = [&](int word) {
        return static_cast<std::int16_t>(wmf[destination + word * 2] | wmf[destination + word * 2 + 1] << 8);
    };
    EXPECT_EQ(at(0), 10) << "height";
    EXPECT_EQ(at(1), 21) << "width";
    EXPECT_EQ(at(2), 20) << "y";
    EXPECT_EQ(at(3), 19) << "x";
}

constexpr const char* kWmfTarget = "platform_gdiplus_wmf_fuzz";

// The committed inputs that held libwmf for minutes (a bitmap header of a
// size no writer uses) or had it divide by 0 (a frame of no width): refused
// before libwmf sees them.
TEST(WmfRecords, TheFuzzTargetsRefusedInputsAreRefused) {
    for (const char* name : {"bitmap-whose-header-is-27-bytes.wmf", "placeable-frame-whose-right-edge-is-0.wmf"}) {
        SCOPED_TRACE(name);
        const Bytes wmf = files::testing::FaultInputBytes(kWmfTarget, name);
        ASSERT_FALSE(wmf.empty());
        EXPECT_FALSE(ReadWmf(wmf));
    }
}

// The committed inputs that libwmf drew for minutes, or crashed in, until the
// copy it reads was changed: the words of that copy at a place of the file
// (a font's height and width, a blit's destination height, width, y and x).
// The fuzz gate replays them through the renderer, where a later check or a
// limit may answer for a change taken out; this is where its loss shows.
TEST(WmfRecords, TheCopyOfTheFuzzTargetsInputsHandedToLibwmfHoldsTheirHarm) {
    const struct {
        const char* name;
        bool headerRewritten;  // read as the target reads it the second time: a sound header written over
        std::size_t at;
        std::vector<std::int16_t> words;
    } rows[] = {
        // Fonts in a window of 1000 x 600.
        {"font-of-minus-30000.wmf", false, 128 + 6, {-600, 0}},
        {"font-of-minus-32767.wmf", false, 128 + 6, {-600, 0}},
        {"font-of-minus-32768.wmf", false, 128 + 6, {-600, 0}},
        {"font-of-the-default-height-0.wmf", false, 128 + 6, {-12, 0}},
        // Fonts in a window of 32767 x 1.
        {"window-of-32767-by-1-under-text.wmf", false, 58 + 6, {1, 0}},
        {"font-28257-units-wide-in-a-window-1-unit-tall.wmf", false, 58 + 6, {1, 8}},
        {"font-21268-tall-in-a-window-1-unit-tall-in-the-default-mode.wmf", true, 58 + 6, {1, 8}},
        // A STRETCHDIB to 21 x 10 drawn from its destination's far corner.
        {"bitmap-mirrored-both-ways.wmf", false, 50 + 6 + 7 * 2, {10, 21, -10, -21}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes wmf = files::testing::FaultInputBytes(kWmfTarget, row.name);
        ASSERT_GE(wmf.size(), 22u + 18u);
        if (row.headerRewritten) {
            const std::uint8_t sound[] = {1, 0, 9, 0, 0x00, 0x03};  // in memory, 9 words, version 3
            std::memcpy(wmf.data() + 22, sound, sizeof sound);
        }
        ASSERT_TRUE(ReadWmf(wmf));
        MakeWmfSafeForLibwmf(wmf);
        ASSERT_LE(row.at + row.words.size() * 2, wmf.size());
        std::vector<std::int16_t> words;
        for (std::size_t i = 0; i < row.words.size(); ++i)
            words.push_back(static_cast<std::int16_t>(wmf[row.at + i * 2] | wmf[row.at + i * 2 + 1] << 8));
        EXPECT_EQ(words, row.words);
    }
}

class HostileMetafiles : public testing_support::CodecTest {};

// Files that crashed or aborted the program inside the libraries, or held it
// for seconds to minutes: each is drawn or refused, with a status.
TEST_F(HostileMetafiles, EachIsAnsweredWithAStatus) {
    for (const metafile_testing::HostileMetafile& file : metafile_testing::HostileMetafiles()) {
        SCOPED_TRACE(file.what);
        const Bytes bytes = BytesOf(file.bytes);
        std::unique_ptr<Bitmap> bitmap;
        if (file.emf) {
            EXPECT_EQ(RenderEmf(bytes, 200, 60, MetafileBackground::OpaqueWhite, bitmap),
                      file.drawn ? Ok : UnknownImageFormat);
            continue;
        }
        std::int32_t width = 0, height = 0;
        EXPECT_EQ(WmfPixelSize(bytes, 96, width, height), file.drawn);
        EXPECT_EQ(RenderWmf(bytes, 96, 57, MetafileBackground::OpaqueWhite, bitmap),
                  file.drawn ? Ok : UnknownImageFormat);
    }
}

}  // namespace
}  // namespace gdiplus::codecs
