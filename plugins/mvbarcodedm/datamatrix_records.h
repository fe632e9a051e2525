#pragma once
// DataMatrix symbols from the decoder's regions to the records the reader
// hands out.
#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "plugins/barcode_scanner/barcode_record.h"
#include "plugins/barcode_scanner/grey_image.h"

namespace mvbarcodedm {

// A point of the decoder's raw picture, whose y axis points up from the
// bottom row.
struct RawPoint {
    double x = 0;
    double y = 0;
};

// The record of one decoded symbol: the decoded bytes (up to the first NUL),
// the corners (top-left, top-right, bottom-right, bottom-left of the upright
// symbol, given in the decoder's raw coordinates) turned into pixels of a
// picture `pictureHeight` rows high and rounded half to even, and the
// symbol's rows and columns.
barcode::BarcodeRecord BuildDataMatrixRecord(std::span<const uint8_t> decoded, const std::array<RawPoint, 4>& corners,
                                             int32_t pictureHeight, int32_t rows, int32_t columns);

// How long a scan may take, its search for candidate areas included. The
// decoder's region search follows every edge it meets: on a page of typed
// text it would run for a minute, while the host waits for the scan.
inline constexpr std::chrono::milliseconds kScanBudget{4000};

// The symbols of a picture, at most `maxCodes`, in the order found, within
// `budget`. The decoder searches from places on a grid over the picture,
// coarse to fine, and stops where it is when the budget is spent: the
// symbols it has not come to by then (small ones, found only on the finer
// grids, and those beyond the first many on a busy page) are not read.
// std::bad_alloc when memory ran out, the decoder's own included: a scan
// that lacked memory never answers with the symbols it got to.
std::vector<barcode::BarcodeRecord> ReadDataMatrixCodes(const barcode::GreyImage& picture, size_t maxCodes,
                                                        std::chrono::milliseconds budget = kScanBudget);

}  // namespace mvbarcodedm
