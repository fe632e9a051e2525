// libFuzzer target: the TIFF writer's LZW encoder round trip. The first byte
// lays the rest out as rows of pixels (1 to 4 samples of 8 or 16 bits, the
// horizontal predictor or none, a width); the rows are differenced where the
// predictor is on and encoded by each of the encoder's lookups, and by one
// encoder kept from input to input, alone and beside the rows backwards. Every strip must be the same bytes as
// libtiff's encoder makes of the rows, fit the encoder's bound, and read back
// through libtiff's decoder as the rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdiplus/codecs/tiff_lzw_encoder.h"
#include "platform/gdiplus/codecs/tiff_lzw_test_support.h"

namespace {

using namespace gdiplus::codecs;
using testing_support::LzwStripLayout;

void Require(bool holds) {
    if (!holds) __builtin_trap();
}

std::vector<std::uint8_t> Encode(LzwStripEncoder& encoder, std::span<const std::uint8_t> samples) {
    std::vector<std::uint8_t> out(LzwEncodedBound(samples.size()));
    const std::size_t bytes = encoder.Encode(samples, out);
    Require(bytes > 0 && bytes <= out.size());
    out.resize(bytes);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t shape = data[0];
    LzwStripLayout layout;
    layout.samples = static_cast<std::uint16_t>(1 + (shape & 3));
    layout.bits = (shape & 4) != 0 ? 16 : 8;
    layout.predictor = (shape & 8) != 0;
    const std::size_t pixelBytes = std::size_t{layout.samples} * (layout.bits / 8u);
    const std::size_t pixels = (size - 1) / pixelBytes;
    if (pixels == 0) return 0;
    // The high bits choose rows of 1 to 16 times 7 pixels; a strip of one
    // row when there are fewer pixels than that.
    const std::size_t width = std::size_t{1} + (shape >> 4) * 7u;
    layout.width = static_cast<std::uint32_t>(pixels >= width ? width : pixels);
    layout.rows = static_cast<std::uint32_t>(pixels / layout.width);
    const std::span<const std::uint8_t> samples(data + 1, layout.Bytes());

    std::vector<std::uint8_t> differences(samples.begin(), samples.end());
    if (layout.predictor)
        Require(ApplyHorizontalPredictor(differences.data(), layout.rows, differences.size() / layout.rows,
                                         layout.samples, layout.bits));
    const std::optional<std::vector<std::uint8_t>> theirs = testing_support::LibtiffLzwEncode(samples, layout);
    Require(theirs.has_value());
    static LzwStripEncoder kept;
    std::vector<std::uint8_t> strips[4];
    strips[0] = Encode(kept, differences);
    const LzwStripEncoder::Lookup lookups[] = {LzwStripEncoder::Lookup::Adaptive, LzwStripEncoder::Lookup::Branchless,
                                               LzwStripEncoder::Lookup::LongMatches};
    for (int i = 0; i < 3; ++i) {
        LzwStripEncoder encoder;
        encoder.SetLookup(lookups[i]);
        strips[i + 1] = Encode(encoder, differences);
    }
    for (const std::vector<std::uint8_t>& strip : strips) Require(strip == *theirs);
    // Side by side with the same rows backwards, each strip its own bytes.
    const std::vector<std::uint8_t> backwards(differences.rbegin(), differences.rend());
    std::vector<std::uint8_t> pair[2] = {std::vector<std::uint8_t>(LzwEncodedBound(differences.size())),
                                         std::vector<std::uint8_t>(LzwEncodedBound(differences.size()))};
    const auto [firstBytes, secondBytes] = kept.EncodePair(differences, pair[0], backwards, pair[1]);
    pair[0].resize(firstBytes), pair[1].resize(secondBytes);
    LzwStripEncoder alone;
    Require(pair[0] == *theirs && pair[1] == Encode(alone, backwards));
    const std::optional<std::vector<std::uint8_t>> decoded = testing_support::LibtiffLzwDecode(strips[0], layout);
    Require(decoded.has_value() && std::equal(decoded->begin(), decoded->end(), samples.begin(), samples.end()));
    return 0;
}
