#pragma once
// For tests of what a one-line field shows of its text: what it paints now,
// and what it paints scrolled to either end of its text. A field showing the
// beginning paints as `beginning`; a text that fits paints the same at both
// ends. Meant for a field that draws no caret (read-only, or without the
// focus): a caret would paint where it stands. The caret is left at the end.
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>

namespace forms_qt::testing {

struct LinePaintings {
    QImage now, beginning, end;
    bool showsBeginning() const { return now == beginning; }
    bool showsEnd() const { return now == end; }
    bool fitsWhole() const { return beginning == end; }
};

inline LinePaintings paintingsOf(QLineEdit& field) {
    LinePaintings p;
    p.now = field.grab().toImage();
    const QSignalBlocker quiet(&field);
    field.home(false);
    p.beginning = field.grab().toImage();
    field.end(false);
    p.end = field.grab().toImage();
    return p;
}

}  // namespace forms_qt::testing
