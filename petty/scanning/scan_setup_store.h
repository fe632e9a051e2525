#pragma once
// The page format a user chose for each scanner in its setup dialog, kept for
// the user across scan windows and starts of the program, in a small settings
// file of the user's ($XDG_CONFIG_HOME, else ~/.config, then
// ostrelle/scan-setup): one line per scanner, its name, resolution, pixel type
// and bit depth separated by tabs. A line that cannot be read, or holds a
// value no scanner takes, counts as no choice: the window's defaults hold.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace petty {

struct ScanPageFormat {
    int32_t resolution = 300;  // dots per inch
    int32_t pixelType = 2;     // 0 black and white, 1 grey, 2 RGB
    int32_t bitDepth = 8;
    bool operator==(const ScanPageFormat&) const = default;
};

// The settings file; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path scanSetupFile();

// The format stored for the scanner named `device`; nullopt when none is
// stored, or the file or its line cannot be read.
std::optional<ScanPageFormat> storedScanFormat(const std::string& device);

// Stores `format` for `device`, keeping the other scanners' lines; the file
// is written whole or not at all, readable by the user alone. False when it
// could not be written or the name or format cannot be kept.
bool storeScanFormat(const std::string& device, const ScanPageFormat& format);

}  // namespace petty
