#pragma once
// For tests that run the program's windows (runWindows) with real events:
// the windows the program has loaded, the Qt host showing them, and a screen
// of the smallest supported size to show them on.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/forms/forms.h"
#include "platform/forms_qt/qt_host.h"
#include "platform/win/testing/scratch_folder.h"

namespace petty::testing {

// The loaded window of this class, or none.
template <class Window>
Window* loadedWindow() {
    for (forms::Form* form : forms::app().loadedForms())
        if (auto* window = dynamic_cast<Window*>(form)) return window;
    return nullptr;
}

inline forms_qt::QtHost& qtHost() { return dynamic_cast<forms_qt::QtHost&>(*forms::app().host()); }

// While it lives, a QApplication made starts on Qt's offscreen platform with
// one screen of 1366 by 768 (its description written into `folder`). That
// platform maximises a window as a desktop does, where a virtual display
// without a window manager leaves it at its normal size.
class SmallestScreen {
public:
    explicit SmallestScreen(const std::filesystem::path& folder)
        : platform_("QT_QPA_PLATFORM", ("offscreen:configfile=" + describe(folder / "screens.json")).c_str()) {}

private:
    static std::string describe(const std::filesystem::path& file) {
        std::ofstream(file) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        return file.string();
    }
    win::testing::ScopedEnvironment platform_;
};

}  // namespace petty::testing
