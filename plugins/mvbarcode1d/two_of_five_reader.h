#pragma once
// Finding the 2-of-5 codes of a picture that the decoder library has no
// reader for (see two_of_five.h), line by line.
#include <vector>

#include "plugins/barcode_scanner/barcode_record.h"
#include "plugins/barcode_scanner/grey_image.h"

namespace mvbarcode1d {

// The codes every row reads (upright or upside down) and, when `careful`,
// every column (codes turned a quarter either way). A code is taken where at
// least three neighbouring lines read the same type and digits; its corners
// are where the first and last of them cross it. At most `maxCodes`, from
// the top of the picture down.
std::vector<barcode::BarcodeRecord> ReadTwoOfFiveCodes(const barcode::GreyImage& picture, bool careful,
                                                       size_t maxCodes);

}  // namespace mvbarcode1d
