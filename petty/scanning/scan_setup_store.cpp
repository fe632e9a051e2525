/*
 * Reads and rewrites the per-scanner page formats kept in the user's settings file. readLines
 * parses each settings line and keeps only those with four fields whose numbers a scanner takes.
 * storedScanFormat returns the last readable line for the device. storeScanFormat rebuilds the
 * file from the other devices' lines plus the new one, then writes it atomically.
 */
#include "petty/scanning/scan_setup_store.h"

#include <charconv>
#include <vector>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/settings_lines.h"
#include "platform/files/user_settings_folder.h"

namespace petty {

namespace {

// A handful of scanners fit in far less; a longer file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

struct Line {
    std::string device;
    ScanPageFormat format;
};

bool fitsAScanner(const ScanPageFormat& f) {
    // For example, 600 dpi, pixel type 1 and depth 16 pass this check, but a depth of 24 or a
    // resolution of 0 fails it.
    const bool depthKnown = f.bitDepth == 1 || f.bitDepth == 8 || f.bitDepth == 16;
    return f.resolution >= 1 && f.resolution <= 19200 && f.pixelType >= 0 && f.pixelType <= 2 && depthKnown;
}

std::optional<int32_t> wholeNumber(const std::string& text) {
    int32_t value = 0;
    // from_chars takes no leading spaces or '+', and the end check refuses trailing text, so
    // "300dpi" gives nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Line> parse(const std::vector<std::string>& fields) {
    if (fields.size() != 4 || !files::fitsSettingsField(fields[0])) return std::nullopt;
    const auto resolution = wholeNumber(fields[1]), pixelType = wholeNumber(fields[2]), bitDepth = wholeNumber(fields[3]);
    if (!resolution || !pixelType || !bitDepth) return std::nullopt;
    // Fields are read in the order lineText writes them: name, resolution, pixel type, bit depth.
    Line line{fields[0], {*resolution, *pixelType, *bitDepth}};
    if (!fitsAScanner(line.format)) return std::nullopt;
    return line;
}

std::string lineText(const std::string& device, const ScanPageFormat& f) {
    return files::settingsLine(
        {device, std::to_string(f.resolution), std::to_string(f.pixelType), std::to_string(f.bitDepth)});
}

// The readable lines of the file, in order.
std::vector<Line> readLines(const std::filesystem::path& file) {
    std::vector<Line> lines;
    for (const auto& fields : files::readSettingsLines(file, kMaxFileBytes))
        if (auto line = parse(fields)) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace

std::filesystem::path scanSetupFile() {
    const std::filesystem::path folder = files::userSettingsFolder();
    // An empty folder stays empty, so that both callers treat it as having no file.
    return folder.empty() ? folder : folder / "ostrelle" / "scan-setup";
}

std::optional<ScanPageFormat> storedScanFormat(const std::string& device) {
    const std::filesystem::path file = scanSetupFile();
    if (file.empty() || !files::fitsSettingsField(device)) return std::nullopt;
    std::optional<ScanPageFormat> found;
    for (const Line& line : readLines(file))
        if (line.device == device) found = line.format;  // the last line of a scanner holds
    return found;
}

bool storeScanFormat(const std::string& device, const ScanPageFormat& format) {
    const std::filesystem::path file = scanSetupFile();
    if (file.empty() || !files::fitsSettingsField(device) || !fitsAScanner(format)) return false;
    std::string text;
    // Every line of this device, duplicates included, is dropped and one new line is appended, and
    // unreadable lines vanish from the file.
    for (const Line& line : readLines(file))
        if (line.device != device) text += lineText(line.device, line.format);
    text += lineText(device, format);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    // storeScanFormat succeeds only when the result of writeFileAtomically converts to false.
    return !files::writeFileAtomically(file, text, files::kPrivateFile);
}

}  // namespace petty
