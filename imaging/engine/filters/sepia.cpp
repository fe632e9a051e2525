/*
 * Recolours each pixel to a tone of the argument hue and saturation whose lightness follows the
 * pixel's channel sum, through a single-precision HSL-to-RGB conversion. The working-copy form
 * reads Source and writes only the colour of Pixels. The in-place form first marks which sums
 * occur, then works out their colours, where a colour out of range throws. Only after that does it
 * rewrite the rows from the table.
 */
#include <array>
#include <vector>

#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/point_filters.h"
#include "imaging/engine/filters/row_bands.h"

namespace scanvelt::filters {

namespace {

// Channel sums run from 0 to 765, and each has one slot.
constexpr int32_t kChannelSums = 766;

RgbBytes SepiaOf(int32_t channelSum, const FilterArguments& arguments) {
    // The sum scales the argument lightness: a sum of 765 keeps it whole, and 0 gives black.
    const float l0 = static_cast<float>(channelSum / 765.0);
    return HslToRgb(arguments.hue, arguments.saturation, l0 * arguments.lightness);
}

}  // namespace

RgbBytes HslToRgb(float hue, float saturation, float lightness) {
    // With saturation 0, all three channels keep the lightness, which gives a grey.
    float r = lightness, g = lightness, b = lightness;
    if (saturation != 0.0f) {
        const float low = lightness <= 0.5f ? lightness * (1.0f - saturation)
                                            : lightness - saturation * (1.0f - lightness);
        // For example, with lightness 0.5 and saturation 1, low is 0, high is 1 and d is 1. Hue
        // 0.5 then gives red 1, green 0.5 and blue 0 before scaling.
        const float high = 2.0f * lightness - low;
        const float d = high - low;
        // Below hue 1, red is highest; a negative hue raises blue, and hue 0..1 raises green.
        if (hue < 1.0f) {
            r = high;
            if (hue < 0.0f) {
                g = low;
                b = low - hue * d;
            } else {
                b = low;
                g = low + hue * d;
            }
        } else if (hue < 3.0f) {
            g = high;
            if (hue < 2.0f) {
                b = low;
                r = low - (hue - 2.0f) * d;
            } else {
                r = low;
                b = low + (hue - 2.0f) * d;
            }
        } else {
            b = high;
            if (hue < 4.0f) {
                r = low;
                g = low - (hue - 4.0f) * d;
            } else {
                g = low;
                r = low + (hue - 4.0f) * d;
            }
        }
    }
    // Each value is scaled to 0..255 in single precision before ToChannel turns it into a byte.
    const auto byte = [](float v) { return ToChannel(static_cast<double>(v * 255.0f)); };
    return RgbBytes{byte(r), byte(g), byte(b)};
}

bool SepiaFilter(FilterPixels& pixels, const FilterArguments& arguments) {
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        // The colour comes from Source, while alpha comes from the pixel being written.
        const uint32_t source = pixels.Source[pixels.Position];
        const RgbBytes colour = SepiaOf(RedOf(source) + GreenOf(source) + BlueOf(source), arguments);
        uint32_t& p = pixels.Pixels[pixels.Position];
        p = WithColour(p, colour.red, colour.green, colour.blue);
    }
    return false;
}

bool PrepareSepiaRows(const ChannelRows& rows, const FilterArguments& arguments, ChannelPlan& plan) {
    using SumsSeen = std::array<bool, kChannelSums>;
    // There is one seen-sum table for each row band, and each table is indexed by the band that
    // ForEachPixel passes for the row.
    std::vector<SumsSeen> bands(static_cast<size_t>(RowBandCount(HeightOf(rows), PixelCountOf(rows))), SumsSeen{});
    ForEachPixel(rows, [&](int32_t band, const uint8_t* pixel) {
        bands[static_cast<size_t>(band)][static_cast<size_t>(pixel[0] + pixel[1] + pixel[2])] = true;
    });
    plan.Colours.assign(kChannelSums, 0);
    for (int32_t sum = 0; sum < kChannelSums; ++sum) {
        bool used = false;
        // A sum counts as used if any band saw it.
        for (const SumsSeen& seen : bands) used = used || seen[static_cast<size_t>(sum)];
        // The colour of an unused sum is never worked out, so only a sum that some pixel has can
        // make the call fail; its slot stays 0 and is never read.
        if (!used) continue;
        const RgbBytes colour = SepiaOf(sum, arguments);  // a colour out of range throws here
        // Blue goes in the low byte, then green, then red, so shifting by 8 x c in ApplySepiaRows
        // yields row byte c in blue, green, red order.
        plan.Colours[static_cast<size_t>(sum)] = static_cast<uint32_t>(colour.blue) |
                                                 static_cast<uint32_t>(colour.green) << 8 |
                                                 static_cast<uint32_t>(colour.red) << 16;
    }
    return true;
}

void ApplySepiaRows(ChannelRows& rows, const ChannelPlan& plan) {
    ForEachPixel(rows, [&plan](int32_t, uint8_t* pixel) {
        const uint32_t colour = plan.Colours[static_cast<size_t>(pixel[0] + pixel[1] + pixel[2])];
        for (int32_t c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(colour >> (8 * c));
    });
}

}  // namespace scanvelt::filters
