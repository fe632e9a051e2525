/*
 * Reads and rewrites the per-user file of setup choices, one tab-separated line of four fields per
 * choice, checked by the settings-line helpers. Loading parses every line and keeps the lines of
 * the given device. Storing reads the file again and keeps the other devices' lines that parse. It
 * then appends this device's writable choices and replaces the file atomically.
 */
#include "plugins/mvtwain/setup_choices_store.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/settings_lines.h"
#include "platform/files/user_settings_folder.h"

namespace mvtwain {
namespace {

// Far more than the options of a few devices; a longer file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;

struct Line {
    std::string device;
    win::ScanSetting setting;
};

bool parse(const std::vector<std::string>& fields, Line& line) {
    if (fields.size() != 4 || !files::fitsSettingsField(fields[0]) || !files::fitsSettingsField(fields[1])) return false;
    line.device = fields[0];
    line.setting.name = fields[1];
    if (fields[2] == "t") {
        line.setting.kind = win::ScanSetting::Kind::TextChoice;
        line.setting.text = fields[3];
        return files::fitsSettingsField(fields[3], true);
    }
    // An empty number is refused here because strtod stops at the end of an empty field. The
    // full-consumption check below would otherwise accept it as 0.
    if (fields[2] != "n" || fields[3].empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(fields[3].c_str(), &end);
    // The whole field must be consumed and the value must be finite, so "1.5x", "nan" and "inf"
    // are refused.
    if (end != fields[3].c_str() + fields[3].size() || !std::isfinite(value)) return false;
    line.setting.kind = win::ScanSetting::Kind::Number;
    line.setting.value = value;
    return true;
}

// Whether the choice can be written as a line that reads back the same.
bool keepable(const win::ScanSetting& s) {
    if (!files::fitsSettingsField(s.name)) return false;
    return s.kind == win::ScanSetting::Kind::TextChoice ? files::fitsSettingsField(s.text, true) : std::isfinite(s.value);
}

std::string lineText(const std::string& device, const win::ScanSetting& s) {
    std::ostringstream number;
    // Seventeen significant digits let any finite double read back as exactly the same value. The
    // number is formatted even for a text line, where it goes unused.
    number.precision(17);
    number << s.value;
    const bool text = s.kind == win::ScanSetting::Kind::TextChoice;
    return files::settingsLine({device, s.name, text ? "t" : "n", text ? s.text : number.str()});
}

// Lines that do not parse are dropped here, so storing also removes them from the file.
std::vector<Line> readLines() {
    std::vector<Line> lines;
    for (const auto& fields : files::readSettingsLines(SetupChoicesFile(), kMaxFileBytes))
        if (Line line; parse(fields, line)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::filesystem::path SetupChoicesFile() {
    const std::filesystem::path folder = files::userSettingsFolder();
    return folder.empty() ? folder : folder / "scanvelt" / "twain-setup-choices";
}

std::vector<win::ScanSetting> LoadSetupChoices(const std::string& device) {
    std::vector<win::ScanSetting> choices;
    for (Line& line : readLines())
        if (line.device == device) choices.push_back(std::move(line.setting));
    return choices;
}

bool StoreSetupChoices(const std::string& device, const std::vector<win::ScanSetting>& choices) {
    const std::filesystem::path file = SetupChoicesFile();
    if (file.empty() || !files::fitsSettingsField(device)) return false;
    // This device's lines move to the end of the file, after every other device's, in the order of
    // choices. Choices that would not read back the same are left out.
    std::string text;
    for (const Line& line : readLines())
        if (line.device != device) text += lineText(line.device, line.setting);
    for (const win::ScanSetting& s : choices)
        if (keepable(s)) text += lineText(device, s);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    // writeFileAtomically reports failure as a true value, hence the negation.
    return !files::writeFileAtomically(file, text, files::kPrivateFile);
}

}  // namespace mvtwain
