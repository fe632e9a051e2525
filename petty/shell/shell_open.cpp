#include "petty/shell/shell_open.h"

#include <filesystem>

#include "petty/shell/program_paths.h"
#include "platform/forms/ui.h"

namespace petty {

bool openWithDesktop(const std::string& path) {
    const std::string shown = shownPath(path);
    const auto tell = [shown] {
        forms::ui().msgBox("No program on this desktop opens " + std::filesystem::path(shown).filename().string() +
                               "; the file is " + shown,
                           forms::MsgButtons::OkOnly, forms::MsgIcon::Information);
    };
    // The shell's codes above 32 mean the desktop took the file; its program
    // may still fail to open it later, and the user is told then.
    if (forms::ui().shellOpen(path, "Open", tell) > 32) return true;
    tell();
    return false;
}

}  // namespace petty
