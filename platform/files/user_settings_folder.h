#pragma once
// Where a program keeps a user's own settings: $XDG_CONFIG_HOME, else
// ~/.config. Each program keeps its files in a folder of its name below.
#include <filesystem>

namespace files {

// The folder; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path userSettingsFolder();

}  // namespace files
