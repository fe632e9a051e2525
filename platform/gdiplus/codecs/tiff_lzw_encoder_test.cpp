// The TIFF writer's LZW encoder against libtiff: every strip of a table of
// inputs is encoded by each of the encoder's lookups, read back by libtiff's
// decoder (a TIFF written with the strip, read with TIFFReadEncodedStrip) and
// compared with its input byte for byte, and compared with what libtiff's
// own encoder makes of it, which it matches byte for byte (the Clears of
// libtiff's ratio check included). The predictor is held to libtiff's the
// same way, and the code stream's shape (where the width grows, where the
// Clears fall) is read with a small reader of its own.
#include "platform/gdiplus/codecs/tiff_lzw_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdiplus/codecs/tiff_lzw_test_support.h"

namespace gdiplus::codecs {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lookup = LzwStripEncoder::Lookup;

constexpr Lookup kLookups[] = {Lookup::Adaptive, Lookup::Branchless, Lookup::LongMatches};

std::string NameOf(Lookup lookup) {
    return lookup == Lookup::Adaptive ? "adaptive" : lookup == Lookup::Branchless ? "branchless" : "long matches";
}

Bytes Encode(LzwStripEncoder& encoder, std::span<const std::uint8_t> in) {
    Bytes out(LzwEncodedBound(in.size()));
    const std::size_t bytes = encoder.Encode(in, out);
    EXPECT_GT(bytes, 0u);
    out.resize(bytes);
    return out;
}

Bytes Encode(std::span<const std::uint8_t> in, Lookup lookup) {
    LzwStripEncoder encoder;
    encoder.SetLookup(lookup);
    return Encode(encoder, in);
}

using Layout = testing_support::LzwStripLayout;
using testing_support::LzwRowOf;

// libtiff's bytes for the strip (empty when libtiff failed).
Bytes LibtiffEncode(std::span<const std::uint8_t> samples, const Layout& layout) {
    auto strip = testing_support::LibtiffLzwEncode(samples, layout);
    EXPECT_TRUE(strip.has_value()) << "libtiff could not encode the strip";
    return strip.value_or(Bytes{});
}

std::optional<Bytes> LibtiffDecode(const Bytes& strip, const Layout& layout) {
    return testing_support::LibtiffLzwDecode(strip, layout);
}

// The code stream read as a decoder reads it: codes MSB first, 9 bits after
// a Clear, one more when the next code to assign reaches 511, 1023 or 2047.
struct Shape {
    bool wellFormed = false;     // Clear first, EndOfInformation last, nothing past it but padding
    std::size_t codes = 0;       // codes of strings
    std::size_t fullClears = 0;  // Clears of a full table (the next code 4093 to the decoder)
    std::size_t otherClears = 0; // Clears before that (libtiff's ratio check), the first one not counted
    std::vector<int> widths;     // every width the stream used
};

Shape ShapeOf(const Bytes& strip) {
    Shape shape;
    std::size_t bit = 0;
    auto read = [&](int width) -> std::optional<std::uint32_t> {
        if (bit + static_cast<std::size_t>(width) > strip.size() * 8) return std::nullopt;
        std::uint32_t code = 0;
        for (int i = 0; i < width; ++i, ++bit) code = code << 1 | ((strip[bit / 8] >> (7 - bit % 8)) & 1u);
        return code;
    };
    int width = 9;
    std::uint32_t next = 258;
    bool afterClear = false, first = true;
    for (;;) {
        const auto code = read(width);
        if (!code) return shape;
        if (std::find(shape.widths.begin(), shape.widths.end(), width) == shape.widths.end()) shape.widths.push_back(width);
        if (first && *code != 256) return shape;
        if (*code == 257) break;
        if (*code == 256) {
            if (!first) ++(next == 4093 ? shape.fullClears : shape.otherClears);
            first = false;
            width = 9, next = 258, afterClear = true;
            continue;
        }
        if (*code > next || (afterClear && *code > 255)) return shape;
        ++shape.codes;
        if (!afterClear) ++next;
        afterClear = false;
        if (next + 1 >= (1u << width) && width < 12) ++width;
    }
    // Only the zero bits that fill the last byte may follow.
    shape.wellFormed = (strip.size() * 8 - bit) < 8 && read(static_cast<int>(strip.size() * 8 - bit)).value_or(1) == 0;
    return shape;
}

std::uint64_t Next(std::uint64_t& state) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
}

Bytes Noise(std::size_t bytes, std::uint64_t seed, unsigned alphabet = 256) {
    Bytes out(bytes);
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>((Next(seed) >> 24) % alphabet);
    return out;
}

// No two neighbouring bytes repeat a pair: every byte but the first ends a
// string, so the count of bytes sets where the codes reach each width.
Bytes DistinctPairs(std::size_t bytes) {
    Bytes out;
    for (unsigned step = 1; out.size() < bytes; step += 2)
        for (unsigned j = 0; j < 256 && out.size() < bytes; ++j) out.push_back(static_cast<std::uint8_t>(step * j));
    return out;
}

// Rows of white paper with lines of text, a little noise in places, the
// predictor's differences taken: long runs of zero and short strings.
Bytes ScannedPage(std::uint32_t width, std::uint32_t rows, bool noise) {
    Bytes page(std::size_t{width} * 3 * rows);
    std::uint64_t seed = 77;
    for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = page.data() + (std::size_t{y} * width + x) * 3;
            int v = 250;
            if ((y / 12) % 2 == 1 && x > 20 && x + 20 < width && ((x * 7 + y * 3) / 3) % 5 < 2) v = 30 + (x + y) % 20;
            if (noise) v += static_cast<int>(Next(seed) % 5) - 2;
            p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v - 4), p[2] = static_cast<std::uint8_t>(v - 9);
        }
    }
    EXPECT_TRUE(ApplyHorizontalPredictor(page.data(), rows, std::size_t{width} * 3, 3, 8));
    return page;
}

struct Input {
    std::string name;
    Bytes bytes;
};

std::vector<Input> Inputs() {
    std::vector<Input> inputs;
    inputs.push_back({"one byte", {0x42}});
    inputs.push_back({"two bytes", {0, 0}});
    inputs.push_back({"three bytes", {7, 7, 7}});
    inputs.push_back({"a byte of each value", DistinctPairs(256)});
    // 7.4 million bytes fill a table with runs of one byte: three tables and
    // a half, runs of every length up to 3836 bytes and past the 255 that
    // the long-match walk keeps.
    inputs.push_back({"constant run over three tables", Bytes(26'000'000, 0)});
    inputs.push_back({"constant run of 0xFF", Bytes(300'000, 0xFF)});
    inputs.push_back({"runs of changing bytes", [] {
                          Bytes b;
                          for (int i = 0; b.size() < 200'000; ++i) b.insert(b.end(), 1 + (i * 37) % 700, static_cast<std::uint8_t>(i * 11));
                          return b;
                      }()});
    inputs.push_back({"random noise", Noise(300'000, 1)});
    inputs.push_back({"noise of four values", Noise(100'000, 2, 4)});
    inputs.push_back({"gradient", [] {
                          Bytes b(150'000);
                          for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i % 3000) * 255 / 3000);
                          return b;
                      }()});
    // A pattern that compresses well, then one that compresses worse: the
    // ratio check clears the table.
    inputs.push_back({"ratio falls", [] {
                          Bytes b;
                          for (int i = 0; i < 25'000; ++i) b.push_back(static_cast<std::uint8_t>(i % 17));
                          const Bytes rest = Noise(40'000, 3, 6);
                          b.insert(b.end(), rest.begin(), rest.end());
                          return b;
                      }()});
    inputs.push_back({"scanned page, clean", ScannedPage(1000, 40, false)});
    inputs.push_back({"scanned page, noisy", ScannedPage(1000, 40, true)});
    inputs.push_back({"scanned page, one row", ScannedPage(2480, 1, true)});
    return inputs;
}

TEST(TiffLzwEncoderTest, LibtiffDecodesEveryStripToItsInput) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        const Layout layout = LzwRowOf(input.bytes.size());
        const Bytes theirs = LibtiffEncode(input.bytes, layout);
        for (Lookup lookup : kLookups) {
            SCOPED_TRACE(NameOf(lookup));
            const Bytes strip = Encode(input.bytes, lookup);
            ASSERT_LE(strip.size(), LzwEncodedBound(input.bytes.size()));
            const auto decoded = LibtiffDecode(strip, layout);
            ASSERT_TRUE(decoded.has_value()) << "libtiff could not read the strip";
            EXPECT_TRUE(*decoded == input.bytes) << "libtiff read other bytes";
            EXPECT_TRUE(strip == theirs) << "not libtiff's bytes: " << strip.size() << " bytes, libtiff's " << theirs.size();
            EXPECT_TRUE(ShapeOf(strip).wellFormed);
        }
    }
}

TEST(TiffLzwEncoderTest, TheInputsReachWhatTheyAreMeantTo) {
    // The table above holds strips that fill the table, that libtiff's ratio
    // check clears, and that use every width.
    std::size_t fullClears = 0, otherClears = 0;
    std::vector<int> widths;
    for (const Input& input : Inputs()) {
        const Shape shape = ShapeOf(Encode(input.bytes, Lookup::Adaptive));
        fullClears += shape.fullClears, otherClears += shape.otherClears;
        if (input.name == "constant run over three tables") EXPECT_EQ(shape.fullClears, 3u);
        if (input.name == "ratio falls") EXPECT_GE(shape.otherClears, 1u);
        for (int w : shape.widths)
            if (std::find(widths.begin(), widths.end(), w) == widths.end()) widths.push_back(w);
    }
    EXPECT_GT(fullClears, 10u);
    EXPECT_GE(otherClears, 1u);
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{9, 10, 11, 12}));
}

TEST(TiffLzwEncoderTest, AnEmptyStripIsAClearAndTheEnd) {
    LzwStripEncoder encoder;
    const Bytes strip = Encode(encoder, {});
    EXPECT_EQ(strip, (Bytes{0x80, 0x40, 0x40}));
    const Shape shape = ShapeOf(strip);
    EXPECT_TRUE(shape.wellFormed);
    EXPECT_EQ(shape.codes, 0u);
    // libtiff finds the end at once: no byte of a one-byte strip.
    EXPECT_FALSE(LibtiffDecode(strip, LzwRowOf(1)).has_value());
}

TEST(TiffLzwEncoderTest, EveryCodeWidthBoundary) {
    // With no pair repeated, n bytes leave the next code at 258 + n after the
    // last one: the ends of the strips below fall on each side of every
    // width change (EndOfInformation at 9, 10, 11, 12 bits), of the full
    // table (the last code's Clear) and of the same in the second table.
    const Bytes pairs = DistinctPairs(9000);
    std::vector<std::size_t> lengths;
    for (std::size_t boundary : {253u, 765u, 1789u, 3835u, 3836u + 253u, 3836u + 765u, 3836u + 1789u, 2 * 3836u})
        for (std::size_t n = boundary - 3; n <= boundary + 3; ++n) lengths.push_back(n);
    std::vector<int> endWidths;
    for (std::size_t n : lengths) {
        SCOPED_TRACE(n);
        const std::span<const std::uint8_t> in(pairs.data(), n);
        const Bytes theirs = LibtiffEncode(in, LzwRowOf(n));
        for (Lookup lookup : kLookups) {
            SCOPED_TRACE(NameOf(lookup));
            const Bytes strip = Encode(in, lookup);
            const auto decoded = LibtiffDecode(strip, LzwRowOf(n));
            ASSERT_TRUE(decoded.has_value());
            EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), in.begin(), in.end()));
            EXPECT_TRUE(strip == theirs);
            const Shape shape = ShapeOf(strip);
            EXPECT_TRUE(shape.wellFormed);
            EXPECT_EQ(shape.codes, n);
        }
    }
}

TEST(TiffLzwEncoderTest, OneEncoderForManyStrips) {
    // The table and the lookup chosen carry from strip to strip: long
    // strings after short ones and back.
    const std::vector<Bytes> strips = {ScannedPage(600, 3, true), ScannedPage(600, 3, false), Bytes(20'000, 0),
                                       Noise(20'000, 9), ScannedPage(600, 3, false), Bytes(5, 1),
                                       ScannedPage(600, 3, true), {}, Bytes(70'000, 3)};
    LzwStripEncoder encoder;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes strip = Encode(encoder, strips[i]);
        if (strips[i].empty()) continue;
        EXPECT_TRUE(strip == LibtiffEncode(strips[i], LzwRowOf(strips[i].size())));
        const auto decoded = LibtiffDecode(strip, LzwRowOf(strips[i].size()));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == strips[i]);
    }
}

TEST(TiffLzwEncoderTest, TwoStripsSideBySideAreEachStripsOwnBytes) {
    // EncodePair walks two strips at once, through the table's fills and
    // Clears, the ratio checks, and one strip ending long before the other;
    // the adaptive encoder codes the strips after long strings one by one.
    std::vector<Input> inputs = Inputs();
    inputs.erase(std::remove_if(inputs.begin(), inputs.end(),
                                [](const Input& input) { return input.bytes.size() > 160'000; }),
                 inputs.end());
    inputs.push_back({"empty", {}});
    std::vector<Bytes> alone;
    for (const Input& input : inputs) alone.push_back(Encode(input.bytes, Lookup::Branchless));
    for (Lookup lookup : {Lookup::Branchless, Lookup::Adaptive}) {
        SCOPED_TRACE(NameOf(lookup));
        LzwStripEncoder encoder;
        encoder.SetLookup(lookup);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            for (std::size_t j = 0; j < inputs.size(); ++j) {
                SCOPED_TRACE(inputs[i].name + " beside " + inputs[j].name);
                Bytes a(LzwEncodedBound(inputs[i].bytes.size())), b(LzwEncodedBound(inputs[j].bytes.size()));
                const auto [aBytes, bBytes] = encoder.EncodePair(inputs[i].bytes, a, inputs[j].bytes, b);
                a.resize(aBytes), b.resize(bBytes);
                EXPECT_TRUE(a == alone[i]);
                EXPECT_TRUE(b == alone[j]);
            }
        }
    }
}

TEST(TiffLzwEncoderTest, TooSmallAnOutputIsRefusedUntouched) {
    const Bytes in = Noise(5000, 4);
    Bytes out(LzwEncodedBound(in.size()) - 1, 0xAB);
    LzwStripEncoder encoder;
    EXPECT_EQ(encoder.Encode(in, out), 0u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xAB; }));
    EXPECT_EQ(encoder.Encode({}, std::span<std::uint8_t>(out.data(), 15)), 0u);
    // A pair codes neither strip when either output is too small.
    Bytes enough(LzwEncodedBound(in.size()), 0xAB);
    EXPECT_EQ(encoder.EncodePair(in, enough, in, out), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(encoder.EncodePair(in, out, in, enough), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_TRUE(std::all_of(enough.begin(), enough.end(), [](std::uint8_t b) { return b == 0xAB; }));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xAB; }));
}

TEST(TiffLzwEncoderTest, TheBoundHoldsTheWorstCase) {
    // Noise is LZW's worst case: a code of up to 12 bits for little more
    // than a byte.
    for (std::size_t n : {1u, 2u, 100u, 4000u, 100'000u}) {
        const Bytes in = Noise(n, n);
        const Bytes strip = Encode(in, Lookup::Adaptive);
        EXPECT_LE(strip.size(), LzwEncodedBound(n));
        EXPECT_GE(LzwEncodedBound(n), n * 3 / 2);
    }
}

TEST(TiffLzwEncoderTest, ThePredictorIsLibtiffs) {
    // Rows of each sample size and count, narrow and wide (the whole blocks
    // of 16 bytes and the bytes after them), several rows a strip: our
    // differences encoded are libtiff's strip with its predictor, and
    // libtiff reads the samples back.
    struct Case {
        std::uint16_t bits, samples;
        std::uint32_t width, rows;
    };
    const Case cases[] = {{8, 1, 1, 3},   {8, 1, 37, 5},   {8, 2, 19, 4},  {8, 3, 1, 2},    {8, 3, 5, 7},
                          {8, 3, 1001, 6}, {8, 4, 33, 5},  {8, 4, 800, 3}, {16, 1, 1, 3},   {16, 1, 77, 4},
                          {16, 3, 3, 5},   {16, 3, 501, 4}, {16, 4, 9, 3}, {16, 4, 300, 5}, {16, 2, 41, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.samples) + " samples, " +
                     std::to_string(c.width) + " x " + std::to_string(c.rows));
        const Layout layout{c.width, c.rows, c.samples, c.bits, true};
        // Smooth samples with noise, so that the differences are small and
        // wrap around now and then.
        Bytes samples(layout.Bytes());
        std::uint64_t seed = 5 + c.width;
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::uint8_t>(i / 7 + (Next(seed) % 9) * ((i % 5) == 0 ? 31 : 1));
        Bytes differences = samples;
        ASSERT_TRUE(ApplyHorizontalPredictor(differences.data(), c.rows, differences.size() / c.rows, c.samples, c.bits));
        const Bytes strip = Encode(differences, Lookup::Adaptive);
        EXPECT_TRUE(strip == LibtiffEncode(samples, layout));
        const auto decoded = LibtiffDecode(strip, layout);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == samples);
    }
}

TEST(TiffLzwEncoderTest, ThePredictorRefusesWhatItDoesNotDifference) {
    Bytes row(12, 9);
    EXPECT_FALSE(ApplyHorizontalPredictor(row.data(), 1, 12, 3, 4));
    EXPECT_FALSE(ApplyHorizontalPredictor(row.data(), 1, 12, 3, 32));
    EXPECT_FALSE(ApplyHorizontalPredictor(row.data(), 1, 12, 0, 8));
    EXPECT_FALSE(ApplyHorizontalPredictor(row.data(), 1, 10, 3, 8));
    EXPECT_EQ(row, Bytes(12, 9));
}

}  // namespace
}  // namespace gdiplus::codecs
