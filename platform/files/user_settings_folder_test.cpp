/*
 * Checks the folder chosen for set, empty and unset XDG_CONFIG_HOME and HOME, each variable held
 * by a guard that restores it afterwards.
 */
#include "platform/files/user_settings_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace files {
namespace {

// Sets (or, for nullopt, clears) an environment variable for one scope.
class Variable {
public:
    // Keeps the prior value before changing it, so the destructor can put an unset variable back
    // as unset rather than empty.
    Variable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~Variable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserSettingsFolder, IsXdgConfigHomeElseTheHomesConfigElseNone) {
    struct Case {
        std::optional<std::string> config, home;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"/cfg", "/home/ravi", "/cfg"},
        {"", "/home/ravi", "/home/ravi/.config"},
        {std::nullopt, "/home/ravi", "/home/ravi/.config"},
        {std::nullopt, "", ""},
        {std::nullopt, std::nullopt, ""},
    };
    // Both guards are made anew on each pass and destroyed at its end, so every case starts from
    // the environment the test began with.
    for (const Case& c : cases) {
        Variable config("XDG_CONFIG_HOME", c.config);
        Variable home("HOME", c.home);
        EXPECT_EQ(userSettingsFolder(), c.folder) << c.config.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace files
