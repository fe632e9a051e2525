/*
 * Keeps one scanner device name for each user in a one-line file under the user's settings folder.
 * DefaultSourceFile finds the path, or returns an empty path when there is no settings folder.
 * LoadDefaultSource reads the first line back, and StoreDefaultSource writes the name and a
 * newline whole through an atomic writer.
 */
#include "plugins/mvtwain/default_source_store.h"

#include <fstream>

#include "platform/files/atomic_file_writer.h"
#include "platform/files/user_settings_folder.h"

namespace mvtwain {
namespace {

// A device name is one short line; anything longer is not ours.
constexpr size_t kMaxNameLength = 1024;

}  // namespace

std::filesystem::path DefaultSourceFile() {
    const std::filesystem::path folder = files::userSettingsFolder();
    return folder.empty() ? folder : folder / "scanvelt" / "twain-default-source";
}

std::string LoadDefaultSource() {
    const auto file = DefaultSourceFile();
    if (file.empty()) return "";
    std::ifstream in(file);
    std::string name;
    // A missing file, an empty file or a first line over 1024 characters all read as no name, the
    // same as an empty one.
    if (!in || !std::getline(in, name) || name.size() > kMaxNameLength) return "";
    return name;
}

bool StoreDefaultSource(const std::string& device) {
    const auto file = DefaultSourceFile();
    if (file.empty() || device.empty() || device.size() > kMaxNameLength || device.find('\n') != std::string::npos)
        return false;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    return !files::writeFileAtomically(file, device + "\n", files::kPrivateFile);
}

}  // namespace mvtwain
