#include "plugins/mvtwain/setup_choices_store.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/user_settings_folder.h"

namespace mvtwain {
namespace {

// Far more than the options of a few devices; a longer file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;
constexpr size_t kMaxFieldLength = 1024;

struct Line {
    std::string device;
    win::ScanSetting setting;
};

bool fieldFits(const std::string& text) {
    return !text.empty() && text.size() <= kMaxFieldLength && text.find_first_of("\t\r\n") == std::string::npos;
}

bool parse(const std::string& text, Line& line) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() != 4 || !fieldFits(fields[0]) || !fieldFits(fields[1])) return false;
    line.device = fields[0];
    line.setting.name = fields[1];
    if (fields[2] == "t") {
        if (fields[3].size() > kMaxFieldLength) return false;
        line.setting.kind = win::ScanSetting::Kind::TextChoice;
        line.setting.text = fields[3];
        return true;
    }
    if (fields[2] != "n" || fields[3].empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(fields[3].c_str(), &end);
    if (end != fields[3].c_str() + fields[3].size() || !std::isfinite(value)) return false;
    line.setting.kind = win::ScanSetting::Kind::Number;
    line.setting.value = value;
    return true;
}

std::string lineText(const std::string& device, const win::ScanSetting& s) {
    std::ostringstream out;
    out.precision(17);
    out << device << '\t' << s.name << '\t';
    if (s.kind == win::ScanSetting::Kind::TextChoice) out << "t\t" << s.text;
    else out << "n\t" << s.value;
    out << '\n';
    return out.str();
}

std::vector<Line> readLines() {
    const std::filesystem::path file = SetupChoicesFile();
    std::error_code error;
    const std::uintmax_t size = file.empty() ? 0 : std::filesystem::file_size(file, error);
    if (file.empty() || error || size > kMaxFileBytes) return {};
    std::ifstream in(file, std::ios::binary);
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);)
        if (Line line; parse(text, line)) lines.push_back(std::move(line));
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
    if (file.empty() || !fieldFits(device)) return false;
    std::string text;
    for (const Line& line : readLines())
        if (line.device != device) text += lineText(line.device, line.setting);
    for (const win::ScanSetting& s : choices) {
        const bool textFits = s.kind != win::ScanSetting::Kind::TextChoice ||
                              (s.text.size() <= kMaxFieldLength && s.text.find_first_of("\t\r\n") == std::string::npos);
        if (fieldFits(s.name) && textFits && (s.kind == win::ScanSetting::Kind::TextChoice || std::isfinite(s.value)))
            text += lineText(device, s);
    }
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    return !files::writeFileAtomically(file, text, files::kPrivateFileMode);
}

}  // namespace mvtwain
