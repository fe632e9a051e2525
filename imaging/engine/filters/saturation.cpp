/*
 * Pushes each pixel's red, green and blue away from its own grey by amount / 100, or toward it for
 * a negative amount (−100 gives the grey itself). The working-copy form and the in-place row form
 * share the same factor and the same per-channel rounding and limiting, so both give equal bytes.
 */
#include <cmath>

#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/point_filters.h"

namespace scanvelt::filters {

namespace {

// The factor passes through single precision before being held as a double, so both forms use the
// same float-rounded value; for example, amount 33 gives 0.33f, not 0.33.
double SaturationFactor(const FilterArguments& arguments) {
    return static_cast<float>(static_cast<double>(AmountAsInteger(arguments.amount)) / 100.0);
}

// The result is rounded first and limited second. With factor 0.5 and grey 100, a channel of 200
// gives 250, while a channel of 240 gives 310, which is limited to 255.
int32_t Saturate(double factor, int32_t c, int32_t grey) {
    return LimitToChannel(RoundToInt32(factor * (c - grey) + c));
}

}  // namespace

bool SaturationFilter(FilterPixels& pixels, const FilterArguments& arguments) {
    const double factor = SaturationFactor(arguments);
    for (pixels.Position = 0; pixels.Position < pixels.Pixels.size(); ++pixels.Position) {
        uint32_t& p = pixels.Pixels[pixels.Position];
        const int32_t r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
        // The grey comes from the unchanged channels once, so all three channels are spread about
        // the same centre.
        const int32_t grey = GreyOfSum(r + g + b);
        p = WithColour(p, Saturate(factor, r, grey), Saturate(factor, g, grey), Saturate(factor, b, grey));
    }
    return false;
}

bool PrepareSaturationRows(const ChannelRows&, const FilterArguments& arguments, ChannelPlan& plan) {
    plan.Factor = SaturationFactor(arguments);
    // A channel is at most 255 from its pixel's grey: below this every
    // result fits 32 bits, so the rows cannot fail half way.
    return std::fabs(plan.Factor) * 255.0 + 255.0 < 2147483647.0;
}

void ApplySaturationRows(ChannelRows& rows, const ChannelPlan& plan) {
    const double factor = plan.Factor;
    ForEachPixel(rows, [factor](int32_t, uint8_t* pixel) {
        // The grey is taken before the loop writes, so green and red still spread about the
        // pixel's original grey after blue has changed.
        const int32_t grey = GreyOfSum(pixel[0] + pixel[1] + pixel[2]);
        for (int32_t c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(Saturate(factor, pixel[c], grey));
    });
}

}  // namespace scanvelt::filters
