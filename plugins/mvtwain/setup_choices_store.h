#pragma once
// What the user changed in each device's setup dialog, kept per user across
// starts in a small settings file ($XDG_CONFIG_HOME, else ~/.config, then
// scanvelt/twain-setup-choices), beside the default source. One line per
// choice: the device, the setting's name, "t" and the text of a choice of
// texts or "n" and the number of any other setting, separated by tabs, in
// the order they are to be applied. A line that cannot be read is skipped;
// the device checks every value again when it is applied.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/win/scan_dialogs.h"

namespace mvtwain {

// The settings file; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path SetupChoicesFile();

// The choices stored for `device`, in order; none when nothing can be read.
std::vector<win::ScanSetting> LoadSetupChoices(const std::string& device);

// Stores `choices` as the device's, keeping the other devices' lines; written
// whole or not at all, readable by the user alone. False on failure.
bool StoreSetupChoices(const std::string& device, const std::vector<win::ScanSetting>& choices);

}  // namespace mvtwain
