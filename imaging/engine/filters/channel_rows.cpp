#include "imaging/engine/filters/channel_rows.h"

#include <vector>

#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/row_bands.h"
#include "imaging/engine/filters/wide_byte_table.h"

namespace scanvelt::filters {
namespace {

#if defined(__x86_64__)
// Sixty-four bytes through the table at a time. With `keepFourth` every
// fourth byte (a pixel's alpha) stays as it is. Answers how many bytes it
// did; the rest are left to the plain loop.
SCANVELT_WIDE_TABLES int64_t MapBytesWide(uint8_t* row, int64_t bytes, const std::array<uint8_t, 256>& table,
                                          bool keepFourth) {
    const WideTable t = LoadWide(table);
    const __mmask64 mapped = keepFourth ? SixteenPixelColours(4) : ~__mmask64{0};
    int64_t i = 0;
    for (; i + 64 <= bytes; i += 64)
        _mm512_mask_storeu_epi8(row + i, mapped, LookUpWide(t, _mm512_loadu_si512(row + i)));
    return i;
}

SCANVELT_WIDE_TABLES inline int64_t SumOfLanes(__m512i v) {
    alignas(64) int32_t lanes[16];
    _mm512_store_si512(lanes, v);
    int64_t sum = 0;
    for (const int32_t lane : lanes) sum += lane;
    return sum;
}

// The sum over sixteen pixels at a time (of `step` bytes, 3 or 4) of the
// integer mean of blue, green and red; answers how many pixels it did, the
// rest are left to the plain loop.
template <int32_t step>
SCANVELT_WIDE_TABLES int32_t SumGreysWide(const uint8_t* row, int32_t width, int64_t& sum) {
    // Blue of pixel i to the low byte of 16-bit lane i, green to lane 16 + i;
    // red to lane i of another.
    alignas(64) uint8_t index[2][64] = {};
    for (int i = 0; i < 16; ++i) {
        index[0][2 * i] = static_cast<uint8_t>(step * i);
        index[0][32 + 2 * i] = static_cast<uint8_t>(step * i + 1);
        index[1][2 * i] = static_cast<uint8_t>(step * i + 2);
    }
    const __m512i blueGreen = _mm512_load_si512(index[0]), red = _mm512_load_si512(index[1]);
    // Every other byte: the high bytes of the lanes stay zero (and red's lanes 16..31 whole).
    constexpr __mmask64 kLowBytes = 0x5555555555555555ull;
    const __mmask64 loaded = SixteenPixelBytes(step);
    const __m512i third = _mm512_set1_epi16(static_cast<int16_t>(0xAAAB)), ones = _mm512_set1_epi16(1);
    __m512i total = _mm512_setzero_si512();
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m512i v = _mm512_maskz_loadu_epi8(loaded, row + static_cast<std::ptrdiff_t>(x) * step);
        const __m512i bg = _mm512_maskz_permutexvar_epi8(kLowBytes, blueGreen, v);
        const __m512i r = _mm512_maskz_permutexvar_epi8(kLowBytes & 0xFFFFFFFFull, red, v);
        // Lane i: blue + red; lane 16 + i: green. Then all three in lanes 0..15.
        const __m512i pairs = _mm512_add_epi16(bg, r);
        const __m512i sums = _mm512_add_epi16(pairs, _mm512_maskz_shuffle_i64x2(0xFF, pairs, pairs, 0x4E));
        // sum / 3 for sums up to 765: (sum x 0xAAAB) >> 17.
        const __m512i greys = _mm512_srli_epi16(_mm512_mulhi_epu16(sums, third), 1);
        // Lanes 0..15 are the sixteen greys (16..31 repeat them): a pair of lanes at a time into 32 bits.
        total = _mm512_add_epi32(total, _mm512_maskz_madd_epi16(0x00FF, greys, ones));
        if ((x & 0xFFFF) == 0xFFF0) {  // each 32-bit lane stays far from overflowing
            sum += SumOfLanes(total);
            total = _mm512_setzero_si512();
        }
    }
    sum += SumOfLanes(total);
    return x;
}
#endif

// The bytes of a row [from, bytes) through the table, every byte (`step` 3)
// or blue, green and red of 4-byte pixels; the wide path first where the
// processor has it.
void MapRowBytes(uint8_t* row, int64_t bytes, int32_t step, const std::array<uint8_t, 256>& table) {
    int64_t i = 0;
#if defined(__x86_64__)
    if (HasWideByteTables()) i = MapBytesWide(row, bytes, table, step == 4);
#endif
    if (step == 3) {
        // Blue, green and red follow each other with nothing between.
        for (; i < bytes; ++i) row[i] = table[row[i]];
        return;
    }
    for (; i < bytes; i += step) {
        uint8_t* pixel = row + i;
        pixel[0] = table[pixel[0]];
        pixel[1] = table[pixel[1]];
        pixel[2] = table[pixel[2]];
    }
}

}  // namespace

void MapChannelBytes(ChannelRows& rows, const std::array<uint8_t, 256>& table) {
    ForEachRowBand(HeightOf(rows), PixelCountOf(rows), [&](int32_t, int32_t first, int32_t end) {
        const int32_t width = WidthOf(rows), step = BytesPerPixelOf(rows);
        for (int32_t y = first; y < end; ++y) {
            uint8_t* row = RowOf(rows, y);
            if (step == 3 || step == 4) {
                MapRowBytes(row, int64_t{width} * step, step, table);
                continue;
            }
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * step;
                pixel[0] = table[pixel[0]];
                pixel[1] = table[pixel[1]];
                pixel[2] = table[pixel[2]];
            }
        }
    });
}

std::array<bool, 256> ChannelValuesUsed(const ChannelRows& rows) {
    std::vector<std::array<bool, 256>> seen(static_cast<size_t>(RowBandCount(HeightOf(rows), PixelCountOf(rows))));
    ForEachRowBand(HeightOf(rows), PixelCountOf(rows), [&](int32_t band, int32_t first, int32_t end) {
        std::array<bool, 256>& used = seen[static_cast<size_t>(band)];
        used.fill(false);
        const int32_t width = WidthOf(rows), step = BytesPerPixelOf(rows);
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* row = RowOf(rows, y);
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * step;
                used[pixel[0]] = used[pixel[1]] = used[pixel[2]] = true;
            }
        }
    });
    std::array<bool, 256> used{};
    for (const std::array<bool, 256>& band : seen) {
        for (size_t v = 0; v < 256; ++v) used[v] = used[v] || band[v];
    }
    return used;
}

int64_t SumOfGreys(const ChannelRows& rows) {
    std::vector<int64_t> sums(static_cast<size_t>(RowBandCount(HeightOf(rows), PixelCountOf(rows))), 0);
    ForEachRowBand(HeightOf(rows), PixelCountOf(rows), [&](int32_t band, int32_t first, int32_t end) {
        int64_t sum = 0;
        const int32_t width = WidthOf(rows), step = BytesPerPixelOf(rows);
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* row = RowOf(rows, y);
            int32_t x = 0;
#if defined(__x86_64__)
            if (HasWideByteTables() && step == 3) x = SumGreysWide<3>(row, width, sum);
            if (HasWideByteTables() && step == 4) x = SumGreysWide<4>(row, width, sum);
#endif
            for (; x < width; ++x) {
                const uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * step;
                sum += GreyOfSum(pixel[0] + pixel[1] + pixel[2]);
            }
        }
        sums[static_cast<size_t>(band)] = sum;
    });
    int64_t total = 0;
    for (const int64_t sum : sums) total += sum;
    return total;
}

std::array<uint8_t, 256> ByteTableOf(const ChannelPlan& plan) {
    std::array<uint8_t, 256> bytes{};
    for (size_t v = 0; v < 256; ++v) bytes[v] = static_cast<uint8_t>(LimitToChannel(plan.Table[v]) == plan.Table[v] ? plan.Table[v] : 0);
    return bytes;
}

void ApplyByteMapRows(ChannelRows& rows, const ChannelPlan& plan) { MapChannelBytes(rows, ByteTableOf(plan)); }

}  // namespace scanvelt::filters
