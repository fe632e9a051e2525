#pragma once
// For tests of what a one-line field shows of its text: what it paints now,
// and what it paints scrolled to either end of its text. A field showing the
// beginning paints as `beginning`; a text that fits paints the same at both
// ends, unless the field draws it cut with an ellipsis (`cut`). Meant for a
// field that draws no caret (read-only, or without the focus): a caret would
// paint where it stands. The caret is left at the end.
#include <QChar>
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>

namespace forms_qt::testing {

// Whether the field paints a beginning of its text followed by an ellipsis:
// what it paints now is what it paints holding such a shorter text.
inline bool showsBeginningCutWithMark(QLineEdit& field) {
    const QImage now = field.grab().toImage();
    const QString text = field.text();
    const int caret = field.cursorPosition();
    const QSignalBlocker quiet(&field);
    bool found = false;
    for (qsizetype kept = text.size() - 1; kept > 0 && !found; --kept) {
        field.setText(text.left(kept) + QChar(0x2026));
        found = field.grab().toImage() == now;
    }
    field.setText(text);
    field.setCursorPosition(caret);
    return found;
}

struct LinePaintings {
    QImage now, beginning, end;
    bool cut = false;
    bool showsBeginning() const { return now == beginning; }
    bool showsEnd() const { return now == end; }
    bool fitsWhole() const { return beginning == end && !cut; }
};

inline LinePaintings paintingsOf(QLineEdit& field) {
    LinePaintings p;
    p.cut = showsBeginningCutWithMark(field);
    p.now = field.grab().toImage();
    const QSignalBlocker quiet(&field);
    field.home(false);
    p.beginning = field.grab().toImage();
    field.end(false);
    p.end = field.grab().toImage();
    return p;
}

}  // namespace forms_qt::testing
