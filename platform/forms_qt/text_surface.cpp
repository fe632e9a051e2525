#include "platform/forms_qt/text_surface.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>

#include "platform/forms/controls/text_control.h"
#include "platform/forms_qt/text_input.h"

namespace forms_qt {

namespace {

// A one-line field scrolls to keep its caret in view: a caret left at the end
// of a text wider than the box shows the text's end ("004879.5" for a balance
// of 1004879.5), which reads as another number. When the focus goes to
// another control, the caret goes home so the box shows the text's beginning;
// when the program gives the focus back (a check that refuses to let the user
// leave), the caret is where the user left it. A message box or a popup
// taking the focus for a moment leaves the caret alone.
class CaretHomeOnLeaving : public QObject {
public:
    explicit CaretHomeOnLeaving(QLineEdit& field) : field_(field) { field.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &field_) return false;
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            leftAt_ = field_.cursorPosition();
            leftText_ = field_.text();
            const QSignalBlocker quiet(&field_);
            field_.home(false);
        } else if (event->type() == QEvent::FocusIn) {
            const bool givenBack = static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason &&
                                   leftAt_ >= 0 && field_.text() == leftText_;
            if (givenBack) {
                const QSignalBlocker quiet(&field_);
                field_.setCursorPosition(leftAt_);
            }
            leftAt_ = -1;
        }
        return false;
    }

private:
    QLineEdit& field_;
    int leftAt_ = -1;  // where the caret stood when the focus left, while the field is without it
    QString leftText_;
};

class LineSurface : public TextSurface {
public:
    explicit LineSurface(QLineEdit& field) : field_(field), homeOnLeaving_(field) {}
    QWidget* widget() const override { return &field_; }
    QString text() const override { return field_.text(); }
    void setText(const QString& text) override {
        const QSignalBlocker quiet(&field_);
        field_.setText(text);
        if (!userTypesInto(field_, field_.isReadOnly())) field_.home(false);
    }
    int selectionStart() const override {
        return field_.hasSelectedText() ? field_.selectionStart() : field_.cursorPosition();
    }
    int selectionLength() const override { return field_.hasSelectedText() ? field_.selectedText().size() : 0; }
    void setCaret(int position) override { field_.setCursorPosition(position); }
    void setReadOnly(bool on) override { field_.setReadOnly(on); }

private:
    QLineEdit& field_;
    CaretHomeOnLeaving homeOnLeaving_;
};

// The field shows "\n" where the runtime's text holds "\r\n".
class MultiLineSurface : public TextSurface {
public:
    explicit MultiLineSurface(QPlainTextEdit& field) : field_(field) {}
    QWidget* widget() const override { return &field_; }
    QString text() const override {
        QString text = field_.toPlainText();
        return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    void setText(const QString& text) override {
        const QSignalBlocker quiet(&field_);
        field_.setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        field_.moveCursor(userTypesInto(field_, field_.isReadOnly()) ? QTextCursor::End : QTextCursor::Start);
    }
    int selectionStart() const override { return toRuntime(field_.textCursor().selectionStart()); }
    int selectionLength() const override {
        const QTextCursor cursor = field_.textCursor();
        return toRuntime(cursor.selectionEnd()) - toRuntime(cursor.selectionStart());
    }
    void setCaret(int position) override {
        QTextCursor cursor = field_.textCursor();
        cursor.setPosition(toField(position));
        field_.setTextCursor(cursor);
    }
    void setReadOnly(bool on) override { field_.setReadOnly(on); }

private:
    int toRuntime(int fieldPosition) const {
        return fieldPosition + static_cast<int>(field_.toPlainText().left(fieldPosition).count(QLatin1Char('\n')));
    }
    int toField(int runtimePosition) const {
        const QString runtimeText = text().left(runtimePosition);
        return runtimePosition - static_cast<int>(runtimeText.count(QLatin1String("\r\n")));
    }
    QPlainTextEdit& field_;
};

size_t bytesBefore(const QString& text, int position) {
    return static_cast<size_t>(text.left(position).toUtf8().size());
}

int positionAfterBytes(const std::string& text, size_t bytes) {
    return static_cast<int>(QString::fromStdString(text.substr(0, std::min(bytes, text.size()))).size());
}

bool typesCharacter(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event.text();
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}

}  // namespace

bool userTypesInto(const QWidget& field, bool readOnly) {
    if (readOnly) return false;
    const QWidget* target = &field;
    while (target->focusProxy()) target = target->focusProxy();
    return field.window()->focusWidget() == target;
}

std::unique_ptr<TextSurface> lineSurface(QLineEdit& field) { return std::make_unique<LineSurface>(field); }
std::unique_ptr<TextSurface> multiLineSurface(QPlainTextEdit& field) {
    return std::make_unique<MultiLineSurface>(field);
}

void showText(TextSurface& surface, const forms::TextControl& control) {
    const QString text = QString::fromStdString(control.text());
    if (surface.text() != text) surface.setText(text);
}

bool isTypingKey(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return typesCharacter(event);
}

void typeKey(TextSurface& surface, forms::TextControl& control, const QKeyEvent& event) {
    const bool backspace = event.key() == Qt::Key_Backspace;
    const bool del = event.key() == Qt::Key_Delete;

    const QString shown = surface.text();
    const forms::TextSelection at{bytesBefore(shown, surface.selectionStart()),
                           bytesBefore(shown, surface.selectionStart() + surface.selectionLength()) -
                               bytesBefore(shown, surface.selectionStart())};
    size_t caret;
    if (backspace) {
        caret = pressBackspace(control, at);
    } else if (del) {
        caret = pressDelete(control, at);
    } else {
        caret = typeCharacter(control, event.text().toStdString(), at);
    }
    // A key that changed nothing leaves the caret and the selection as they were.
    if (control.text() == shown.toStdString()) return;
    showText(surface, control);
    surface.setCaret(positionAfterBytes(control.text(), caret));
}

}  // namespace forms_qt
