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

namespace mvbarcode1d {

struct MainAndAddOn {
    std::string main;
    std::string addOn;  // empty when the code has none
};

// The decoder's text of a code of `format` split into its main code's and
// its add-on's digits.
MainAndAddOn SplitAddOn(ZXing::BarcodeFormat format, std::string_view text);

// The add-on's own record beside its main code's: type ADD2 or ADD5, its
// digits, and corners where the add-on stands (its gap of seven to twelve
// modules and its own width to the right of the main code). None for an
// add-on of another length.
std::optional<barcode::BarcodeRecord> AddOnRecord(ZXing::BarcodeFormat format, const std::string& digits,
                                                  const barcode::BarcodeRecord& main);

}  // namespace mvbarcode1d
