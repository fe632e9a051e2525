#include <array>
#include <cmath>
#include <vector>

#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/row_bands.h"
#include "imaging/engine/filters/wide_byte_table.h"
#include "imaging/engine/filters/point_filters.h"

namespace scanvelt::filters {

namespace {

// The floored mean of grey(R + G + B) over every pixel.
double MeanGrey(const ArgbPixels& pixels) {
    double sum = 0;
    for (const uint32_t p : pixels) sum += GreyOfSum(RedOf(p) + GreenOf(p) + BlueOf(p));
    return std::floor(sum / static_cast<double>(pixels.size()));
}

bool InRange(int32_t v) { return v >= 0 && v <= 255; }

// Brings the three mapped channels into 0..255: a channel out of range gives
// half its excess to the other two, so the pixel keeps its hue where it can.
void SpreadExcess(int32_t& r, int32_t& g, int32_t& b) {
    while (!InRange(r) || !InRange(g) || !InRange(b)) {
        if (r <= 0 && g <= 0 && b <= 0) r = g = b = 0;
        if (r >= 255 && g >= 255 && b >= 255) r = g = b = 255;
        const auto give = [](int32_t& self, int32_t& a, int32_t& c) {
            if (self < 0) {
                const int32_t h = self / 2;
                a = CheckedAdd(a, h);
                c = CheckedAdd(c, h);
                self = 0;
            }
            if (self > 255) {
                const int32_t h = (self - 255) / 2;
                a = CheckedAdd(a, h);
                c = CheckedAdd(c, h);
                self = 255;
            }
        };
        give(r, g, b);
        give(g, r, b);
        give(b, r, g);
    }
}

// Table entries beyond this are declined in place: the excess handed on
// stays within a small multiple of the largest entry, so every sum then stays
// far inside 32 bits and the spreading cannot fail half way through the rows.
constexpr int32_t kLargestSafeEntry = 1 << 24;

}  // namespace

std::array<int32_t, 256> ContrastTable(double meanGrey, double amount) {
    const float factor = PercentFactorAbove100(AmountAsInteger(amount));
    std::array<int32_t, 256> t{};
    for (int32_t v = 0; v < 256; ++v) {
        t[static_cast<size_t>(v)] = RoundToInt32((v - meanGrey) * static_cast<double>(factor) + meanGrey);
    }
    return t;
}

bool PrepareContrastRows(const ChannelRows& rows, const FilterArguments& arguments, ChannelPlan& plan) {
    const double count = static_cast<double>(PixelCountOf(rows));
    const double mean = std::floor(static_cast<double>(SumOfGreys(rows)) / count);
    plan.Table = ContrastTable(mean, arguments.amount);
    for (const int32_t v : plan.Table) {
        if (v > kLargestSafeEntry || v < -kLargestSafeEntry) return false;
    }
    return true;
}

namespace {

// The spread colours of the pixels met last, by their colour before: the
// pixels that leave the range are mostly a few colours again and again (the
// paper, the ink, a fill), and the spreading loop costs far more than a look
// in this. A pixel's result depends on its colour alone, so a hit is exact.
class SpreadCache {
public:
    SpreadCache() : keys_(kEntries, kEmpty), values_(kEntries) {}

    // Blue, green and red of the pixel whose bytes were `b`, `g`, `r`, spread.
    void Spread(const std::array<int32_t, 256>& t, uint8_t b, uint8_t g, uint8_t r, int32_t& outB, int32_t& outG,
                int32_t& outR) {
        const uint32_t key = uint32_t{b} | uint32_t{g} << 8 | uint32_t{r} << 16;
        const uint32_t slot = (key * 2654435761u) >> (32 - kBits);
        if (keys_[slot] != key) {
            int32_t sb = t[b], sg = t[g], sr = t[r];
            SpreadExcess(sr, sg, sb);
            keys_[slot] = key;
            values_[slot] = static_cast<uint32_t>(sb) | static_cast<uint32_t>(sg) << 8 | static_cast<uint32_t>(sr) << 16;
        }
        const uint32_t v = values_[slot];
        outB = static_cast<int32_t>(v & 0xFF), outG = static_cast<int32_t>(v >> 8 & 0xFF);
        outR = static_cast<int32_t>(v >> 16 & 0xFF);
    }

private:
    static constexpr uint32_t kBits = 12, kEntries = 1u << kBits, kEmpty = 0xFFFFFFFFu;  // no colour's key
    std::vector<uint32_t> keys_, values_;
};

// One pixel through the table, spread when a channel leaves the range.
inline void ContrastPixel(const std::array<int32_t, 256>& t, SpreadCache& spread, uint8_t* pixel) {
    int32_t b = t[pixel[0]], g = t[pixel[1]], r = t[pixel[2]];
    // Most pixels stay in range: no spreading for them.
    if ((static_cast<uint32_t>(r) | static_cast<uint32_t>(g) | static_cast<uint32_t>(b)) > 255u)
        spread.Spread(t, pixel[0], pixel[1], pixel[2], b, g, r);
    pixel[0] = static_cast<uint8_t>(b);
    pixel[1] = static_cast<uint8_t>(g);
    pixel[2] = static_cast<uint8_t>(r);
}

#if defined(__x86_64__)
// Sixteen pixels at a time through the byte table; those with a channel
// whose value maps outside (`outside`) are then done one by one from their
// bytes as they were. Answers where it stopped (fewer than sixteen left).
template <int32_t step>
SCANVELT_WIDE_TABLES int32_t ContrastRowWide(uint8_t* row, int32_t width, const std::array<int32_t, 256>& t,
                                             const std::array<uint8_t, 256>& bytes,
                                             const std::array<uint8_t, 256>& outside, SpreadCache& spread) {
    const WideTable mapped = LoadWide(bytes), flags = LoadWide(outside);
    const __mmask64 loaded = SixteenPixelBytes(step), colours = SixteenPixelColours(step);
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * step;
        const __m512i v = _mm512_maskz_loadu_epi8(loaded, at);
        const __m512i flagged = LookUpWide(flags, v);
        const uint64_t spreadBytes = _mm512_mask_test_epi8_mask(colours, flagged, flagged);
        alignas(64) uint8_t before[64];
        if (spreadBytes != 0) _mm512_store_si512(before, v);
        _mm512_mask_storeu_epi8(at, colours, LookUpWide(mapped, v));
        for (uint64_t left = spreadBytes; left != 0;) {
            const int32_t p = static_cast<int32_t>(__builtin_ctzll(left)) / step;
            uint8_t* pixel = at + static_cast<std::ptrdiff_t>(p) * step;
            const uint8_t* was = before + p * step;
            int32_t b = 0, g = 0, r = 0;
            spread.Spread(t, was[0], was[1], was[2], b, g, r);
            pixel[0] = static_cast<uint8_t>(b);
            pixel[1] = static_cast<uint8_t>(g);
            pixel[2] = static_cast<uint8_t>(r);
            left &= ~(uint64_t{7} << (p * step));  // the pixel's three colour bytes
        }
    }
    return x;
}

// Entries within these bounds are spread in 16-bit lanes: a channel's
// excess over 0..255 is at most 10000, the excess of a pixel's three at most
// 30000, and spreading never adds to a pixel's excess (a channel gives at
// most what it loses, half to each of the others), so every value on the way
// stays within 16 bits.
constexpr int32_t kLowest16BitEntry = -10000, kHighest16BitEntry = 255 + 10000;

// The table's entries in 16 bits, their low and high bytes as two byte
// tables; false when an entry lies beyond the bounds above (an amount far
// beyond any a caller uses: such tables take the path above).
bool SplitIntoBytes(const std::array<int32_t, 256>& t, std::array<uint8_t, 256>& low, std::array<uint8_t, 256>& high) {
    for (size_t v = 0; v < 256; ++v) {
        if (t[v] < kLowest16BitEntry || t[v] > kHighest16BitEntry) return false;
        const auto wide = static_cast<uint16_t>(static_cast<int16_t>(t[v]));
        low[v] = static_cast<uint8_t>(wide);
        high[v] = static_cast<uint8_t>(wide >> 8);
    }
    return true;
}

// (The intrinsics without a mask make gcc 12 warn of the undefined register
// they start from: every lane is asked for instead.)
constexpr __mmask32 kAll = 0xFFFFFFFFu;

// Thirty-two pixels of `step` (3 or 4) bytes lie in 96 or 128 bytes, the
// first 64 in one register and the rest in another. Gathered apart: blue of
// pixel i at byte i and green at byte 32 + i of one register, red at byte i
// of another; and the way back, the bytes of each register in turn.
struct ThirtyTwoPixels {
    __m512i blueGreen, red, back[2];
    __mmask64 loaded[2], colours[2];

    template <int32_t step>
    static SCANVELT_WIDE_TABLES ThirtyTwoPixels Of() {
        ThirtyTwoPixels p;
        alignas(64) uint8_t index[4][64] = {};
        for (int i = 0; i < 32; ++i) {
            index[0][i] = static_cast<uint8_t>(step * i);
            index[0][32 + i] = static_cast<uint8_t>(step * i + 1);
            index[1][i] = static_cast<uint8_t>(step * i + 2);
            // Blue and green of pixel i come from 0..63 of the pair, red from 64..127.
            for (int c = 0; c < 3; ++c) {
                const int at = step * i + c;
                index[2 + at / 64][at % 64] = static_cast<uint8_t>(c == 0 ? i : c == 1 ? 32 + i : 64 + i);
            }
        }
        p.blueGreen = _mm512_load_si512(index[0]);
        p.red = _mm512_load_si512(index[1]);
        p.back[0] = _mm512_load_si512(index[2]);
        p.back[1] = _mm512_load_si512(index[3]);
        p.loaded[0] = ~__mmask64{0};
        p.loaded[1] = step == 4 ? ~__mmask64{0} : __mmask64{0xFFFFFFFFull};
        p.colours[0] = step == 4 ? __mmask64{0x7777777777777777ull} : ~__mmask64{0};
        p.colours[1] = step == 4 ? p.colours[0] : p.loaded[1];
        return p;
    }
};

// SpreadExcess on thirty-two pixels at once, lane by lane: the same steps in
// the same order. A lane whose channels are all in range goes through them
// unchanged (every step is then nothing), so the lanes run until the last
// one is in range.
struct WideSpread {
    __m512i zero, top, one;

    SCANVELT_WIDE_TABLES WideSpread()
        : zero(_mm512_setzero_si512()), top(_mm512_set1_epi16(255)), one(_mm512_set1_epi16(1)) {}

    // give(self, a, c) of SpreadExcess; most often no lane has anything to
    // give, and then nothing is done at all.
    SCANVELT_WIDE_TABLES inline void Give(__m512i& self, __m512i& a, __m512i& c) const {
        const __mmask32 below = _mm512_cmplt_epi16_mask(self, zero);
        if (below != 0) {
            // self / 2, rounded towards zero as C does for a negative self.
            const __m512i half = _mm512_maskz_srai_epi16(kAll, _mm512_add_epi16(self, one), 1);
            a = _mm512_mask_add_epi16(a, below, a, half);
            c = _mm512_mask_add_epi16(c, below, c, half);
            self = _mm512_mask_mov_epi16(self, below, zero);
        }
        const __mmask32 above = _mm512_cmpgt_epi16_mask(self, top);
        if (above != 0) {
            const __m512i half = _mm512_maskz_srai_epi16(kAll, _mm512_sub_epi16(self, top), 1);
            a = _mm512_mask_add_epi16(a, above, a, half);
            c = _mm512_mask_add_epi16(c, above, c, half);
            self = _mm512_mask_mov_epi16(self, above, top);
        }
    }

    SCANVELT_WIDE_TABLES inline void Spread(__m512i& r, __m512i& g, __m512i& b) const {
        for (;;) {
            const __mmask32 outside = _mm512_cmpgt_epu16_mask(r, top) | _mm512_cmpgt_epu16_mask(g, top) |
                                      _mm512_cmpgt_epu16_mask(b, top);
            if (outside == 0) return;
            const __mmask32 allLow = _mm512_cmple_epi16_mask(r, zero) & _mm512_cmple_epi16_mask(g, zero) &
                                     _mm512_cmple_epi16_mask(b, zero);
            if (allLow != 0) {
                r = _mm512_mask_mov_epi16(r, allLow, zero);
                g = _mm512_mask_mov_epi16(g, allLow, zero);
                b = _mm512_mask_mov_epi16(b, allLow, zero);
            }
            const __mmask32 allHigh = _mm512_cmpge_epi16_mask(r, top) & _mm512_cmpge_epi16_mask(g, top) &
                                      _mm512_cmpge_epi16_mask(b, top);
            if (allHigh != 0) {
                r = _mm512_mask_mov_epi16(r, allHigh, top);
                g = _mm512_mask_mov_epi16(g, allHigh, top);
                b = _mm512_mask_mov_epi16(b, allHigh, top);
            }
            Give(r, g, b);
            Give(g, r, b);
            Give(b, r, g);
        }
    }
};

// Thirty-two 16-bit entries from the low and high bytes looked up for
// bytes 32 x `half` .. of a register.
template <int half>
SCANVELT_WIDE_TABLES inline __m512i Entries(__m512i low, __m512i high) {
    const __m512i l = _mm512_maskz_cvtepu8_epi16(kAll, _mm512_maskz_extracti64x4_epi64(0xFF, low, half));
    const __m512i h = _mm512_maskz_cvtepi8_epi16(kAll, _mm512_maskz_extracti64x4_epi64(0xFF, high, half));
    return _mm512_or_si512(l, _mm512_maskz_slli_epi16(kAll, h, 8));
}

// Thirty-two pixels at a time: a block whose channels all map in range is
// the byte map; any other is spread whole by WideSpread from its entries (in
// 16 bits: the bytes `low` and `high`). Answers where it stopped (fewer than
// thirty-two pixels left).
template <int32_t step>
SCANVELT_WIDE_TABLES int32_t ContrastRowSpreadWide(uint8_t* row, int32_t width, const std::array<uint8_t, 256>& bytes,
                                                   const std::array<uint8_t, 256>& outside,
                                                   const std::array<uint8_t, 256>& low,
                                                   const std::array<uint8_t, 256>& high) {
    const WideTable mapped = LoadWide(bytes), flags = LoadWide(outside), lows = LoadWide(low), highs = LoadWide(high);
    const ThirtyTwoPixels p = ThirtyTwoPixels::Of<step>();
    const WideSpread spread;
    int32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * step;
        const __m512i v0 = _mm512_maskz_loadu_epi8(p.loaded[0], at), v1 = _mm512_maskz_loadu_epi8(p.loaded[1], at + 64);
        const __m512i f0 = LookUpWide(flags, v0), f1 = LookUpWide(flags, v1);
        if ((_mm512_mask_test_epi8_mask(p.colours[0], f0, f0) | _mm512_mask_test_epi8_mask(p.colours[1], f1, f1)) == 0) {
            _mm512_mask_storeu_epi8(at, p.colours[0], LookUpWide(mapped, v0));
            _mm512_mask_storeu_epi8(at + 64, p.colours[1], LookUpWide(mapped, v1));
            continue;
        }
        const __m512i blueGreen = _mm512_permutex2var_epi8(v0, p.blueGreen, v1);
        const __m512i red = _mm512_permutex2var_epi8(v0, p.red, v1);
        const __m512i lowBG = LookUpWide(lows, blueGreen), highBG = LookUpWide(highs, blueGreen);
        const __m512i lowR = LookUpWide(lows, red), highR = LookUpWide(highs, red);
        __m512i b = Entries<0>(lowBG, highBG), g = Entries<1>(lowBG, highBG), r = Entries<0>(lowR, highR);
        spread.Spread(r, g, b);
        const __m512i none = _mm512_setzero_si512();
        __m512i spreadBG = _mm512_maskz_inserti64x4(0xFF, none, _mm512_maskz_cvtepi16_epi8(kAll, b), 0);
        spreadBG = _mm512_mask_inserti64x4(spreadBG, 0xFF, spreadBG, _mm512_maskz_cvtepi16_epi8(kAll, g), 1);
        const __m512i spreadR = _mm512_maskz_inserti64x4(0xFF, none, _mm512_maskz_cvtepi16_epi8(kAll, r), 0);
        _mm512_mask_storeu_epi8(at, p.colours[0], _mm512_permutex2var_epi8(spreadBG, p.back[0], spreadR));
        _mm512_mask_storeu_epi8(at + 64, p.colours[1], _mm512_permutex2var_epi8(spreadBG, p.back[1], spreadR));
    }
    return x;
}
#endif

}  // namespace

void ApplyContrastRows(ChannelRows& rows, const ChannelPlan& plan) {
    const std::array<int32_t, 256>& t = plan.Table;
    // A pixel whose channels all map in range is a plain byte map.
    const std::array<uint8_t, 256> bytes = ByteTableOf(plan);
    std::array<uint8_t, 256> outside{};
    for (size_t v = 0; v < 256; ++v) outside[v] = static_cast<uint32_t>(t[v]) > 255u ? 0xFF : 0;
#if defined(__x86_64__)
    std::array<uint8_t, 256> low{}, high{};
    const bool sixteenBits = SplitIntoBytes(t, low, high);
#endif
    ForEachRowBand(HeightOf(rows), PixelCountOf(rows), [&](int32_t, int32_t first, int32_t end) {
        const int32_t width = WidthOf(rows), step = BytesPerPixelOf(rows);
        SpreadCache spread;
        for (int32_t y = first; y < end; ++y) {
            uint8_t* row = RowOf(rows, y);
            int32_t x = 0;
#if defined(__x86_64__)
            if (HasWideByteTables() && sixteenBits) {
                if (step == 3) x = ContrastRowSpreadWide<3>(row, width, bytes, outside, low, high);
                if (step == 4) x = ContrastRowSpreadWide<4>(row, width, bytes, outside, low, high);
            } else if (HasWideByteTables()) {
                if (step == 3) x = ContrastRowWide<3>(row, width, t, bytes, outside, spread);
                if (step == 4) x = ContrastRowWide<4>(row, width, t, bytes, outside, spread);
            }
#endif
            for (uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * step; x < width; ++x, pixel += step)
                ContrastPixel(t, spread, pixel);
        }
    });
}

bool ContrastFilter(FilterPixels& pixels, const FilterArguments& arguments) {
    if (pixels.Pixels.empty()) return false;
    const double mean = MeanGrey(pixels.Pixels);
    const std::array<int32_t, 256> t = ContrastTable(mean, arguments.amount);
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        uint32_t& p = pixels.Pixels[pixels.Position];
        int32_t r = t[RedOf(p)], g = t[GreenOf(p)], b = t[BlueOf(p)];
        SpreadExcess(r, g, b);
        p = WithColour(p, r, g, b);
    }
    return false;
}

}  // namespace scanvelt::filters
