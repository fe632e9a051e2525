#pragma once
// For tests that run the program's windows (runWindows) with real events:
// the windows the program has loaded, the Qt host showing them, and a screen
// of the smallest supported size to show them on.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "petty/shell/startup_pettycash.h"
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

// Set off before runWindows: once the event loop runs, the password is typed
// into the log-in and Enter pressed; `then` is set off to run a moment after.
// Without a log-in window the program is ended (the test's checks then fail).
inline void logInOnceShown(std::string password, std::function<void()> then) {
    QTimer::singleShot(300, [password = std::move(password), then = std::move(then)] {
        STARTUPpettycash* login = loadedWindow<STARTUPpettycash>();
        if (!login) return QCoreApplication::exit(1);
        forms::user::typeText(login->Text1, password);
        QTimer::singleShot(300, then);
        forms::user::pressKey(login->Text1, forms::vbKeyReturn);
    });
}

// While it lives, a QApplication made starts on Qt's offscreen platform with
// one screen of the given size (its description written into `folder`). That
// platform maximises a window as a desktop does, where a virtual display
// without a window manager leaves it at its normal size.
class OffscreenScreen {
public:
    OffscreenScreen(const std::filesystem::path& folder, int width, int height)
        : platform_("QT_QPA_PLATFORM",
                    ("offscreen:configfile=" + describe(folder / "screens.json", width, height)).c_str()) {}

private:
    static std::string describe(const std::filesystem::path& file, int width, int height) {
        std::ofstream(file) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )" << width
                            << R"(, "height": )" << height
                            << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        return file.string();
    }
    win::testing::ScopedEnvironment platform_;
};

// The smallest screen the program supports, 1366 by 768.
class SmallestScreen : public OffscreenScreen {
public:
    explicit SmallestScreen(const std::filesystem::path& folder) : OffscreenScreen(folder, 1366, 768) {}
};

// Saves what the screen shows as `file` in the test's screenshots folder,
// for a person to look at.
inline void saveScreen(const std::string& file) {
    std::filesystem::create_directories(SCREENSHOT_DIR);
    QGuiApplication::primaryScreen()->grabWindow(0).save((std::filesystem::path(SCREENSHOT_DIR) / file).c_str());
}

// The Qt application a test runs the windows in, named as the program is.
class ProgramApplication {
private:
    int argc_ = 1;
    char name_[9] = "ostrelle";
    char* argv_[2] = {name_, nullptr};
    QApplication qt_{argc_, argv_};
};

}  // namespace petty::testing
