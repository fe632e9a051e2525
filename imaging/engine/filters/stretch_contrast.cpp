/*
 * Stretches red, green and blue each on its own, so that the smallest value a channel takes over
 * the rectangle becomes 0 and its largest becomes 255, using one lookup table per channel. The
 * working copy gathers the ranges in one pass and applies the tables in a second. The in-place
 * form gathers the ranges per row band and merges them. It then stores the three tables in the
 * plan for ApplyChannelTablesRows.
 */
#include <array>
#include <vector>

#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/point_filters.h"
#include "imaging/engine/filters/row_bands.h"

namespace scanvelt::filters {

namespace {

// The range starts inverted at 255..0, so the first value taken sets both ends. A range that takes
// no values stays 255..0, which Settle leaves alone and Table turns into all zeros.
struct ChannelRange {
    int32_t low = 255;
    int32_t high = 0;
    void Take(int32_t v) {
        if (v < low) low = v;
        if (v > high) high = v;
    }
    // Merging keeps the smaller low and the larger high, which gives the same range as taking
    // every value one by one.
    void Take(const ChannelRange& other) {
        if (other.low < low) low = other.low;
        if (other.high > high) high = other.high;
    }
    // A channel without spread keeps its values: 0..255 onto itself.
    void Settle() {
        if (low == high) {
            low = 0;
            high = 255;
        }
    }
    // Only entries low..high are filled; the rest stay 0, which no pixel of the rectangle can
    // index. With low 50 and high 150, the value 100 gives 50 x 255 / 100 = 127.5 before
    // ToChannel.
    std::array<uint8_t, 256> Table() const {
        std::array<uint8_t, 256> table{};
        for (int32_t c = low; c <= high; ++c) {
            table[static_cast<size_t>(c)] =
                static_cast<uint8_t>(ToChannel(static_cast<double>((c - low) * 255) / (high - low)));
        }
        return table;
    }
};

// Blue, green and red.
using PixelRanges = std::array<ChannelRange, 3>;

}  // namespace

bool StretchContrastFilter(FilterPixels& pixels, const FilterArguments&) {
    ChannelRange red, green, blue;
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        const uint32_t p = pixels.Pixels[pixels.Position];
        red.Take(RedOf(p));
        green.Take(GreenOf(p));
        blue.Take(BlueOf(p));
    }
    red.Settle();
    green.Settle();
    blue.Settle();
    // The tables are built only after all three ranges are settled, because a flat channel would
    // otherwise divide by zero.
    const std::array<uint8_t, 256> r = red.Table(), g = green.Table(), b = blue.Table();
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        uint32_t& p = pixels.Pixels[pixels.Position];
        p = WithColour(p, r[RedOf(p)], g[GreenOf(p)], b[BlueOf(p)]);
    }
    return false;
}

bool PrepareStretchContrastRows(const ChannelRows& rows, const FilterArguments&, ChannelPlan& plan) {
    // Each band gathers its own blue, green and red ranges; these are merged below, and the merged
    // range is the same as one gathered over every row.
    std::vector<PixelRanges> bands(static_cast<size_t>(RowBandCount(HeightOf(rows), PixelCountOf(rows))));
    ForEachPixel(rows, [&](int32_t band, const uint8_t* pixel) {
        PixelRanges& ranges = bands[static_cast<size_t>(band)];
        for (size_t c = 0; c < 3; ++c) ranges[c].Take(pixel[c]);
    });
    PixelRanges ranges;
    for (const PixelRanges& band : bands) {
        for (size_t c = 0; c < 3; ++c) ranges[c].Take(band[c]);
    }
    for (size_t c = 0; c < 3; ++c) {
        ranges[c].Settle();
        plan.Channels[c] = ranges[c].Table();
    }
    return true;
}

void ApplyChannelTablesRows(ChannelRows& rows, const ChannelPlan& plan) {
    ForEachPixel(rows, [&plan](int32_t, uint8_t* pixel) {
        // The channels are indexed in blue, green, red order, matching how the ranges were
        // gathered; byte 3 is not touched.
        for (size_t c = 0; c < 3; ++c) pixel[c] = plan.Channels[c][pixel[c]];
    });
}

}  // namespace scanvelt::filters
