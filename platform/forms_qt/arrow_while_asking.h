#pragma once
// The arrow over a dialog that asks the user something, whatever pointer the
// program shows meanwhile (the hourglass of a step that asks on its way),
// and the program's pointer again once the dialog is answered.
#include <QGuiApplication>

namespace forms_qt {

class ArrowWhileAsking {
public:
    ArrowWhileAsking() : pushed_(QGuiApplication::overrideCursor() != nullptr) {
        if (pushed_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking() {
        if (pushed_ && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool pushed_;
};

}  // namespace forms_qt
