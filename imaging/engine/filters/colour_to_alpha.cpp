#include <cmath>
#include <cstdlib>

#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/point_filters.h"

namespace scanvelt::filters {

namespace {

// The pixels within the tolerance of the colour: those whose channels' summed
// distance from it is at most the threshold.
struct ColourMatch {
    double threshold = 0;
    int32_t red = 0, green = 0, blue = 0;

    bool Matches(int32_t r, int32_t g, int32_t b) const {
        return std::abs(g - green) + std::abs(b - blue) + std::abs(r - red) <= threshold;
    }
};

// The colour is option1 as an ARGB integer, the tolerance `amount`.
ColourMatch MatchOf(const FilterArguments& arguments) {
    const auto colour = static_cast<uint32_t>(RoundToInt32(arguments.option1));
    return ColourMatch{std::floor(768.0 - (768.0 / 100.0) * arguments.amount), RedOf(colour), GreenOf(colour),
                       BlueOf(colour)};
}

}  // namespace

bool ColorToAlphaFilter(FilterPixels& pixels, const FilterArguments& arguments) {
    const ColourMatch match = MatchOf(arguments);
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        uint32_t& p = pixels.Pixels[pixels.Position];
        if (match.Matches(RedOf(p), GreenOf(p), BlueOf(p))) p &= 0x00FFFFFFu;
    }
    return false;
}

bool PrepareColourToAlphaRows(const ChannelRows& rows, const FilterArguments& arguments, ChannelPlan& plan) {
    // Only an image with an alpha channel keeps what the filter changes.
    if (rows.PixelFormat != gdiplus::PixelFormat32bppARGB) return false;
    const ColourMatch match = MatchOf(arguments);
    plan.Factor = match.threshold;
    plan.Table[0] = match.red, plan.Table[1] = match.green, plan.Table[2] = match.blue;
    return true;
}

void ApplyColourToAlphaRows(ChannelRows& rows, const ChannelPlan& plan) {
    const ColourMatch match{plan.Factor, plan.Table[0], plan.Table[1], plan.Table[2]};
    ForEachPixel(rows, [&match](int32_t, uint8_t* pixel) {
        if (match.Matches(pixel[2], pixel[1], pixel[0])) pixel[3] = 0;
    });
}

}  // namespace scanvelt::filters
