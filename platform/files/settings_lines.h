#pragma once
// A user's small settings file as lines of tab-separated fields: what a
// program keeps per user beside userSettingsFolder(). A file is read only
// when it is small enough to be one of ours; a field is written only when it
// cannot break its line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The longest field kept (a device's name, a setting's text).
inline constexpr size_t kMaxSettingsField = 1024;

// Each line of `file` split at its tabs; none when the file is missing,
// unreadable or larger than `maxBytes`.
std::vector<std::vector<std::string>> readSettingsLines(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Whether `text` can stand as a field: at most kMaxSettingsField bytes,
// without a tab or a line end, and not empty unless `mayBeEmpty`.
bool fitsSettingsField(std::string_view text, bool mayBeEmpty = false);

// The fields joined into one line (with its line end).
std::string settingsLine(const std::vector<std::string>& fields);

}  // namespace files
