/*
 * Picks the user's settings folder from the environment, treating an empty variable like an unset
 * one.
 */
#include "platform/files/user_settings_folder.h"

#include <cstdlib>

namespace files {

std::filesystem::path userSettingsFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return config;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
    return {};
}

}  // namespace files
