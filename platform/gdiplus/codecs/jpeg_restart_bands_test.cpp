// A page larger than one band is encoded in bands joined by restart markers:
// the file is the one a single libjpeg compressor with that restart interval
// writes, and it decodes to the same pixels as the file of one compressor
// without restarts.
#include "platform/gdiplus/codecs/jpeg_restart_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/codecs/codec_support.h"
#include "platform/gdiplus/codecs/codec_test_support.h"
#include "platform/gdiplus/codecs/jpeg_test_support.h"

namespace gdiplus::codecs {
namespace {

using namespace testing_support;

class JpegRestartBandsTest : public CodecTest {};

// What the marker segments and the scan of a file say about its bands.
struct FileFacts {
    std::uint32_t frameHeight = 0;  // 0: no frame header
    std::uint32_t restartInterval = 0;  // 0: no DRI
    std::vector<std::uint8_t> app1;     // the first APP1's data
    std::vector<int> restarts;          // RSTn numbers in the scan, in order
    bool endsWithEoi = false;
};

FileFacts ReadFacts(const std::vector<std::uint8_t>& bytes) {
    FileFacts facts;
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const std::uint8_t code = bytes[at + 1];
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (code == 0xC0 || code == 0xC1) facts.frameHeight = std::uint32_t{bytes[at + 5]} << 8 | bytes[at + 6];
        if (code == 0xDD) facts.restartInterval = std::uint32_t{bytes[at + 4]} << 8 | bytes[at + 5];
        if (code == 0xE1 && facts.app1.empty()) facts.app1.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        at += 2 + length;
        if (code == 0xDA) break;
    }
    // In the entropy-coded data a 0xFF is followed by a stuffed 0 or a marker.
    for (; at + 1 < bytes.size(); ++at) {
        if (bytes[at] != 0xFF || bytes[at + 1] == 0) continue;
        if (bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7) facts.restarts.push_back(bytes[at + 1] - 0xD0);
        if (bytes[at + 1] == 0xD9) facts.endsWithEoi = at + 2 == bytes.size();
        ++at;
    }
    return facts;
}

TEST_F(JpegRestartBandsTest, APageInBandsIsOneCompressorsFileWithRestarts) {
    struct Case {
        bool grey;
        std::int32_t width;
        std::int32_t height;  // 0: one row more than a band
        std::int32_t quality;
    };
    const Case cases[] = {
        {false, 1501, 1000, 75},  // neither dimension a multiple of an MCU
        {false, 1504, 1920, 100},  // both whole MCUs
        {false, 1501, 0, 1},
        {true, 2501, 1700, 1},
        {true, 2504, 3360, 75},
        {true, 2501, 0, 100},
    };
    for (const Case& c : cases) {
        const int components = c.grey ? 1 : 3;
        const JpegMcuGeometry mcu = DefaultMcuGeometry(static_cast<std::uint32_t>(c.width), components);
        const std::uint64_t rowBytes = static_cast<std::uint64_t>(c.width) * static_cast<std::uint64_t>(components);
        const std::int32_t height =
            c.height != 0 ? c.height
                          : static_cast<std::int32_t>(PlanJpegBands(static_cast<std::uint32_t>(c.width), 0xFFFF, rowBytes, mcu).rowsPerBand) + 1;
        SCOPED_TRACE(::testing::Message() << (c.grey ? "grey " : "colour ") << c.width << "x" << height << " q" << c.quality);
        const JpegBandPlan plan = PlanJpegBands(static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(height), rowBytes, mcu);
        ASSERT_GE(plan.bands, 2u);  // the case is one for bands

        auto page = MakeBitmap(c.width, height, c.grey ? PixelFormat8bppIndexed : PixelFormat24bppRGB);
        ASSERT_TRUE(page);
        if (c.grey) ASSERT_EQ(page->SetPalette(GreyPalette(256)), Ok);
        std::vector<ARGB> argb(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(height));
        std::vector<std::uint8_t> samples;  // as the encoder takes them: grey, or blue-green-red
        samples.reserve(argb.size() * static_cast<std::size_t>(components));
        for (std::size_t i = 0; i < argb.size(); ++i) {
            const std::size_t x = i % static_cast<std::size_t>(c.width), y = i / static_cast<std::size_t>(c.width);
            // Edges and gradients that change across every band boundary.
            const auto v = static_cast<std::uint8_t>(x * 3 + y * 5 + ((x / 7 + y / 11) % 2) * 90);
            argb[i] = c.grey ? MakeARGB(0xFF, v, v, v)
                             : MakeARGB(0xFF, v, static_cast<std::uint8_t>(y * 2 + x / 5), static_cast<std::uint8_t>(v ^ (x & 0x5A)));
            samples.push_back(BlueOf(argb[i]));
            if (c.grey) continue;
            samples.push_back(GreenOf(argb[i]));
            samples.push_back(RedOf(argb[i]));
        }
        ASSERT_EQ(page->WritePixels(Rect{0, 0, c.width, height}, PixelFormat32bppARGB, c.width * 4, argb.data()), Ok);
        ASSERT_EQ(page->SetResolution(300, 300), Ok);
        const PropertyItem maker = Item(271, PropertyTagTypeASCII, Ascii("Scanner Maker"));
        ASSERT_EQ(page->SetPropertyItem(maker), Ok);

        const auto banded = Encode(*page, kJpegCodec.clsid, {EncoderParameter::Long(EncoderQuality, static_cast<std::uint32_t>(c.quality))});
        const FileFacts facts = ReadFacts(banded);
        EXPECT_EQ(facts.frameHeight, static_cast<std::uint32_t>(height));
        EXPECT_EQ(facts.restartInterval, plan.restartInterval);
        EXPECT_EQ(facts.restartInterval, plan.rowsPerBand / mcu.mcuHeight * mcu.mcusPerRow);
        std::vector<int> inOrder;
        for (std::uint32_t k = 0; k + 1 < plan.bands; ++k) inOrder.push_back(static_cast<int>(k % 8));
        EXPECT_EQ(facts.restarts, inOrder);
        EXPECT_TRUE(facts.endsWithEoi);
        ASSERT_FALSE(facts.app1.empty());

        const auto w = static_cast<std::uint32_t>(c.width), h = static_cast<std::uint32_t>(height);
        const J_COLOR_SPACE space = c.grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
        EXPECT_TRUE(banded == EncodeWithLibjpeg(samples, w, h, components, space, c.quality, 300, plan.restartInterval, facts.app1));
        const LibjpegPixels whole = DecodeWithLibjpeg(EncodeWithLibjpeg(samples, w, h, components, space, c.quality, 300));
        const LibjpegPixels fromBands = DecodeWithLibjpeg(banded);
        EXPECT_EQ(fromBands.width, w);
        EXPECT_EQ(fromBands.height, h);
        EXPECT_EQ(fromBands.components, components);
        EXPECT_TRUE(fromBands.samples == whole.samples);

        auto decoded = MustDecode(banded);
        ASSERT_TRUE(decoded);
        PropertyItem read;
        ASSERT_EQ(decoded->GetPropertyItem(maker.id, read), Ok);
        EXPECT_EQ(read, maker);
    }
}

// The bands depend on the page alone; a page of one band is encoded whole.
TEST(JpegBandPlanTest, BandsAreWholeMcuRowsWithinTheRestartIntervalsRange) {
    struct Case {
        std::uint32_t width, height;
        int components;
        std::uint32_t rowsPerBand, bands, restartInterval;
    };
    for (const Case& c : {
             // An A4 colour page at 300 dpi: 35 MCU rows of 155 MCUs a band.
             Case{2480, 3508, 3, 560, 7, 35 * 155},
             // A4 grey: 211 MCU rows of 310 MCUs.
             Case{2480, 3508, 1, 1688, 3, 211 * 310},
             // The bytes allow 211 MCU rows, but 211 rows of 311 MCUs overflow the restart interval.
             Case{2481, 3508, 1, 1680, 3, 210 * 311},
             // Below a band's bytes: whole.
             Case{1201, 917, 3, 917, 1, 0},
             Case{2480, 560, 3, 560, 1, 0},
             Case{2480, 561, 3, 560, 2, 35 * 155},
         }) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.components);
        const JpegBandPlan plan = PlanJpegBands(c.width, c.height, std::uint64_t{c.width} * static_cast<std::uint64_t>(c.components),
                                                DefaultMcuGeometry(c.width, c.components));
        EXPECT_EQ(plan.rowsPerBand, c.rowsPerBand);
        EXPECT_EQ(plan.bands, c.bands);
        EXPECT_EQ(plan.restartInterval, c.restartInterval);
    }
}

// Bands written by libjpeg on their own join into the file libjpeg writes
// for the whole page, past RST7 too; what is not a band's file is refused.
TEST(JpegJoinBandsTest, JoinedBandsAreTheWholePagesFile) {
    constexpr std::uint32_t kWidth = 37, kBandRows = 16, kBands = 11, kHeight = kBands * kBandRows - 9;
    std::vector<std::uint8_t> samples(std::size_t{kWidth} * kHeight * 3);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 7 + i / 97);
    const std::uint32_t interval = DefaultMcuGeometry(kWidth, 3).mcusPerRow;
    std::vector<std::vector<std::uint8_t>> bands;
    for (std::uint32_t k = 0; k < kBands; ++k) {
        const std::uint32_t rows = std::min(kBandRows, kHeight - k * kBandRows);
        const std::size_t from = std::size_t{k} * kBandRows * kWidth * 3;
        const std::vector<std::uint8_t> band(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                             samples.begin() + static_cast<std::ptrdiff_t>(from + std::size_t{rows} * kWidth * 3));
        bands.push_back(EncodeWithLibjpeg(band, kWidth, rows, 3, JCS_RGB, 90, 0, interval));
    }
    std::vector<std::uint8_t> joined;
    ASSERT_TRUE(JoinJpegBands(bands, kHeight, joined));
    EXPECT_TRUE(joined == EncodeWithLibjpeg(samples, kWidth, kHeight, 3, JCS_RGB, 90, 0, interval));
    const FileFacts facts = ReadFacts(joined);
    EXPECT_EQ(facts.restarts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_TRUE(DecodeWithLibjpeg(joined).samples == DecodeWithLibjpeg(EncodeWithLibjpeg(samples, kWidth, kHeight, 3, JCS_RGB, 90)).samples);

    std::vector<std::uint8_t> untouched{1, 2, 3};
    for (auto broken : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(bands[1].begin(), bands[1].end() - 2),
                        std::vector<std::uint8_t>(bands[1].begin() + 2, bands[1].end())}) {
        auto withBroken = bands;
        withBroken[1] = broken;
        EXPECT_FALSE(JoinJpegBands(withBroken, kHeight, untouched));
        EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2, 3}));
    }
    EXPECT_FALSE(JoinJpegBands(bands, 0x10000, untouched));
}

}  // namespace
}  // namespace gdiplus::codecs
