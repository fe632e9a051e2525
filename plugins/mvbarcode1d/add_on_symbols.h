#pragma once
// The two- and five-digit add-on symbols printed to the right of an EAN or
// UPC code. The decoder reads one together with its main code and gives both
// in one text, "main add-on"; the reader hands them out as two codes.
#include <optional>
#include <string>
#include <string_view>

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>

#include "plugins/barcode_scanner/barcode_record.h"
#include "plugins/barcode_scanner/grey_image.h"

namespace mvbarcode1d {

struct MainAndAddOn {
    std::string main;
    std::string addOn;  // empty when the code has none
};

// The decoder's text of a code of `format` split into its main code's and
// its add-on's digits.
MainAndAddOn SplitAddOn(ZXing::BarcodeFormat format, std::string_view text);

// The add-on's own record beside its main code's: type ADD2 or ADD5, its
// digits, and corners where the add-on stands in `picture`: a box with the
// main code's lean from the add-on's first bar to its last, measured along
// the main code's reading line where it leaves seven to twelve modules
// after the main code (the whole of that stretch where no bar is found
// there). None for an add-on of another length.
std::optional<barcode::BarcodeRecord> AddOnRecord(const barcode::GreyImage& picture, ZXing::BarcodeFormat format,
                                                  const std::string& digits, const barcode::BarcodeRecord& main);

}  // namespace mvbarcode1d
