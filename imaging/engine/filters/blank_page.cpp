/*
 * Decides the blank-page test from a count of dark pixels. BlankPageTest takes that count over a
 * whole working copy, while a band-by-band caller can sum it before asking IsBlankWithDarkPixels.
 */
#include <cmath>

#include "imaging/engine/filters/channel_rules.h"
#include "imaging/engine/filters/neighbourhood_filters.h"
#include "platform/gdiplus/pixel_format.h"

namespace scanvelt::filters {

namespace {

bool IsDark(uint32_t p) {
    // Weighted luminance below 140 is dark; pure red gives about 76 and counts as dark.
    const auto luminance = static_cast<float>(0.587 * GreenOf(p) + 0.299 * RedOf(p) + 0.114 * BlueOf(p));
    return luminance < 140.0f;
}

bool IsDarkOneBit(uint32_t p) { return BlueOf(p) == 0; }

// x brought to one decimal, halves to even.
double ToOneDecimal(double x) { return std::nearbyint(x * 10.0) / 10.0; }

}  // namespace

int64_t CountDarkPixels(const uint32_t* pixels, size_t count, bool oneBit) {
    int64_t dark = 0;
    for (size_t i = 0; i < count; ++i) dark += (oneBit ? IsDarkOneBit(pixels[i]) : IsDark(pixels[i])) ? 1 : 0;
    return dark;
}

bool IsBlankWithDarkPixels(int64_t dark, double total, const FilterArguments& arguments) {
    // 37 dark of 1000 gives 96.3 percent light, which is blank only if option1 is below 96.3.
    const double light = ToOneDecimal(100.0 - static_cast<double>(dark) / total * 100.0);
    const auto confidence = static_cast<float>(arguments.option1);
    return light > static_cast<double>(confidence);
}

bool BlankPageTest(FilterPixels& pixels, const FilterArguments& arguments) {
    const bool oneBit = pixels.PixelFormat == gdiplus::PixelFormat1bppIndexed;
    const int64_t dark = CountDarkPixels(pixels.Pixels.data(), pixels.Pixels.size(), oneBit);
    // Marks the whole copy as visited.
    pixels.Position = pixels.Pixels.size();
    return IsBlankWithDarkPixels(dark, static_cast<double>(pixels.Width) * pixels.Height, arguments);
}

}  // namespace scanvelt::filters
