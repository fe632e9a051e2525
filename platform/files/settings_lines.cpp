/*
 * Reads and writes lines of tab-separated fields, one record per line.
 */
#include "platform/files/settings_lines.h"

#include <fstream>
#include <sstream>

namespace files {

std::vector<std::vector<std::string>> readSettingsLines(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const std::uintmax_t size = file.empty() ? 0 : std::filesystem::file_size(file, error);
    // An empty path, a size that cannot be read or a file over maxBytes gives no lines at all.
    if (file.empty() || error || size > maxBytes) return {};
    std::ifstream in(file, std::ios::binary);
    std::vector<std::vector<std::string>> lines;
    for (std::string text; std::getline(in, text);) {
        std::vector<std::string> fields;
        std::istringstream line(text);
        for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
        // getline yields nothing after a final tab, so "a\t" would read as {"a"}; the appended
        // empty field makes it {"a", ""}.
        if (!text.empty() && text.back() == '\t') fields.emplace_back();
        lines.push_back(std::move(fields));
    }
    return lines;
}

bool fitsSettingsField(std::string_view text, bool mayBeEmpty) {
    // A field with no tab, CR or LF is read back by readSettingsLines as the one field
    // settingsLine wrote.
    return (mayBeEmpty || !text.empty()) && text.size() <= kMaxSettingsField &&
           text.find_first_of("\t\r\n") == std::string_view::npos;
}

std::string settingsLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
    return line + "\n";
}

}  // namespace files
