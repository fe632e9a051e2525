#include "petty/scanning/scan_setup_store.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/user_settings_folder.h"

namespace petty {

namespace {

// A handful of scanners fit in far less; a longer file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxNameLength = 1024;

struct Line {
    std::string device;
    ScanPageFormat format;
};

bool fitsAScanner(const ScanPageFormat& f) {
    const bool depthKnown = f.bitDepth == 1 || f.bitDepth == 8 || f.bitDepth == 16;
    return f.resolution >= 1 && f.resolution <= 19200 && f.pixelType >= 0 && f.pixelType <= 2 && depthKnown;
}

bool nameFits(const std::string& device) {
    return !device.empty() && device.size() <= kMaxNameLength && device.find_first_of("\t\r\n") == std::string::npos;
}

std::optional<int32_t> wholeNumber(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Line> parse(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() != 4 || !nameFits(fields[0])) return std::nullopt;
    const auto resolution = wholeNumber(fields[1]), pixelType = wholeNumber(fields[2]), bitDepth = wholeNumber(fields[3]);
    if (!resolution || !pixelType || !bitDepth) return std::nullopt;
    Line line{fields[0], {*resolution, *pixelType, *bitDepth}};
    if (!fitsAScanner(line.format)) return std::nullopt;
    return line;
}

std::string lineText(const std::string& device, const ScanPageFormat& f) {
    return device + "\t" + std::to_string(f.resolution) + "\t" + std::to_string(f.pixelType) + "\t" +
           std::to_string(f.bitDepth) + "\n";
}

// The readable lines of the file, in order.
std::vector<Line> readLines(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) return {};
    std::ifstream in(file, std::ios::binary);
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);)
        if (auto line = parse(text)) lines.push_back(std::move(*line));
    return lines;
}

}  // namespace

std::filesystem::path scanSetupFile() {
    const std::filesystem::path folder = files::userSettingsFolder();
    return folder.empty() ? folder : folder / "ostrelle" / "scan-setup";
}

std::optional<ScanPageFormat> storedScanFormat(const std::string& device) {
    const std::filesystem::path file = scanSetupFile();
    if (file.empty() || !nameFits(device)) return std::nullopt;
    std::optional<ScanPageFormat> found;
    for (const Line& line : readLines(file))
        if (line.device == device) found = line.format;  // the last line of a scanner holds
    return found;
}

bool storeScanFormat(const std::string& device, const ScanPageFormat& format) {
    const std::filesystem::path file = scanSetupFile();
    if (file.empty() || !nameFits(device) || !fitsAScanner(format)) return false;
    std::string text;
    for (const Line& line : readLines(file))
        if (line.device != device) text += lineText(line.device, line.format);
    text += lineText(device, format);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    return !files::writeFileAtomically(file, text, files::kPrivateFileMode);
}

}  // namespace petty
