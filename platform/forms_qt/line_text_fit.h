#pragma once
// A one-line text box narrower than its text shows the text whole in a
// smaller font, down to four fifths of the box's own; a text too long even
// then is drawn cut at the box's edge with an ellipsis, so that the part shown
// never reads as a whole text of its own ("2322200" for 23222006.51). While
// the user types into the box it scrolls to its caret as every field does
// (text_surface.h), in the smaller font where that holds the text.
#include <QFont>
#include <QObject>

class QLineEdit;

namespace forms_qt {

class LineTextFit : public QObject {
public:
    // Follows the field's size and font; refit() after the field's text was
    // set with its signals blocked.
    explicit LineTextFit(QLineEdit& field);
    void refit();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool drawsCut() const;
    void drawCut();

    QLineEdit& field_;
    QFont own_;  // the font the box was given; the field shows it or a smaller one
    bool fitting_ = false;
};

}  // namespace forms_qt
