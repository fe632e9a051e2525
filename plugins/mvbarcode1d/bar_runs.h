#pragma once
// The widths of the bars and spaces a line of the picture crosses: what a
// width code (one whose digits are told by narrow and wide elements) is read
// from.
#include <cstdint>
#include <vector>

#include "plugins/barcode_scanner/grey_image.h"

namespace mvbarcode1d {

// One line of pixels across the picture: row `index` read left to right, or
// column `index` read top to bottom.
struct PictureLine {
    bool column = false;
    int32_t index = 0;
};

// The runs of a line, alternating light and dark, the first always light
// (zero long when the line starts dark). `dark` says which pixels count as
// bars: below the line's own mid grey, or above it when `lightBars` (a code
// printed light on a dark ground). Empty when the line is out of the
// picture or shows no contrast worth reading.
std::vector<int32_t> BarRuns(const barcode::GreyImage& picture, PictureLine line, bool lightBars);

}  // namespace mvbarcode1d
