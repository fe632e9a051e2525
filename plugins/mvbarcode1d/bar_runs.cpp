/*
 * Turns one row or column of a grey picture into run lengths. It finds the line's darkest and
 * lightest pixels and refuses lines with too little contrast between them. It then splits the
 * pixels at the mid grey and counts the alternating light and dark runs.
 */
#include "plugins/mvbarcode1d/bar_runs.h"

#include <algorithm>

namespace mvbarcode1d {
namespace {

// A line whose darkest and lightest pixels differ by less holds no bars:
// paper texture or a flat fill.
constexpr int kLeastContrast = 64;

}  // namespace

std::vector<int32_t> BarRuns(const barcode::GreyImage& picture, PictureLine line, bool lightBars) {
    std::vector<int32_t> runs;
    if (picture.width < 1 || picture.height < 1 ||
        picture.pixels.size() < size_t(picture.width) * size_t(picture.height))
        return runs;
    const int32_t limit = line.column ? picture.width : picture.height;
    if (line.index < 0 || line.index >= limit) return runs;
    const int32_t length = line.column ? picture.height : picture.width;
    const size_t step = line.column ? size_t(picture.width) : 1;
    // Along a row each step is one pixel; along a column each step is a whole row width.
    const uint8_t* first = picture.pixels.data() + (line.column ? size_t(line.index) : size_t(line.index) * picture.width);

    uint8_t darkest = 255, lightest = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t v = first[i * step];
        darkest = std::min(darkest, v);
        lightest = std::max(lightest, v);
    }
    if (lightest - darkest < kLeastContrast) return runs;
    // This is a rounded midpoint. Darkest 10 and lightest 200 give 105, so for dark bars a pixel
    // of 104 counts as bar and 105 as space.
    const int threshold = (int(darkest) + int(lightest) + 1) / 2;

    bool inBar = false;
    int32_t run = 0;
    for (int32_t i = 0; i < length; ++i) {
        const int v = first[i * step];
        const bool bar = lightBars ? v >= threshold : v < threshold;
        if (bar != inBar) {
            // This also fires on the first pixel when that pixel is a bar, which pushes the
            // zero-long leading light run.
            runs.push_back(run);
            run = 0;
            inBar = bar;
        }
        ++run;
    }
    runs.push_back(run);
    return runs;
}

}  // namespace mvbarcode1d
