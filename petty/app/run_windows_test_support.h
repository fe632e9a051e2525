#pragma once
// For tests that run the program's windows (runWindows) with real events:
// the windows the program has loaded, and the Qt host showing them.
#include "platform/forms/forms.h"
#include "platform/forms_qt/qt_host.h"

namespace petty::testing {

// The loaded window of this class, or none.
template <class Window>
Window* loadedWindow() {
    for (forms::Form* form : forms::app().loadedForms())
        if (auto* window = dynamic_cast<Window*>(form)) return window;
    return nullptr;
}

inline forms_qt::QtHost& qtHost() { return dynamic_cast<forms_qt::QtHost&>(*forms::app().host()); }

}  // namespace petty::testing
