// The codes of the filter dispatcher and the filter behind each.
#include <array>

#include "imaging/engine/filter_dispatch.h"
#include "imaging/engine/filter_negative.h"
#include "imaging/engine/filters/channel_rows.h"
#include "imaging/engine/filters/neighbourhood_filters.h"
#include "imaging/engine/filters/neighbourhood_rows.h"
#include "imaging/engine/filters/point_filters.h"

namespace scanvelt {

namespace {

using namespace filters;

// One entry per code: the working-copy filter, the palette function where there is one, a flag,
// then the pair that prepares and applies the filter to locked rows in place. Negative, brightness
// and gamma share ApplyByteMapRows, since their plans are plain byte maps. The blank page test has
// no in-place pair.
constexpr std::array kFilters{
    FilterEntry{kNegativeCode, &NegativeFilter, &NegatePalette, false, &PrepareNegativeRows, &ApplyByteMapRows},
    FilterEntry{kSmoothCode, &SmoothFilter, nullptr, false, &PrepareSmoothRows, &ApplySmoothRows},
    FilterEntry{kBrightnessCode, &BrightnessFilter, &BrightenPalette, false, &PrepareBrightnessRows,
                &ApplyByteMapRows},
    FilterEntry{kContrastCode, &ContrastFilter, nullptr, false, &PrepareContrastRows, &ApplyContrastRows},
    FilterEntry{kStretchContrastCode, &StretchContrastFilter, nullptr, false, &PrepareStretchContrastRows,
                &ApplyChannelTablesRows},
    FilterEntry{kSaturationCode, &SaturationFilter, nullptr, false, &PrepareSaturationRows, &ApplySaturationRows},
    FilterEntry{kGammaCode, &GammaFilter, nullptr, false, &PrepareGammaRows, &ApplyByteMapRows},
    FilterEntry{kSoftenCode, &SoftenFilter, nullptr, false, &PrepareSoftenRows, &ApplySoftenRows},
    FilterEntry{kSepiaCode, &SepiaFilter, nullptr, true, &PrepareSepiaRows, &ApplySepiaRows},
    FilterEntry{kColourToAlphaCode, &ColorToAlphaFilter, nullptr, false, &PrepareColourToAlphaRows,
                &ApplyColourToAlphaRows},
    FilterEntry{kBlankTestCode, &BlankPageTest, nullptr, false},
    FilterEntry{kDespeckleCode, &DespeckleFilter, nullptr, true, &PrepareDespeckleRows, &ApplyDespeckleRows},
};

}  // namespace

// A linear scan of the twelve entries. The pointer it answers points into the static table, so it
// stays valid for the life of the program.
const FilterEntry* FindFilter(int32_t code) {
    for (const FilterEntry& entry : kFilters) {
        // The first entry with the code wins, so a repeated code would hide the later entries.
        if (entry.code == code) return &entry;
    }
    // No filter has this code; callers must check for null.
    return nullptr;
}

}  // namespace scanvelt
