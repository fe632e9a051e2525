/*
 * Binds a runtime text box to a QPlainTextEdit or a QLineEdit, chosen once in the constructor from
 * multiLine(), and reached afterwards only through a TextSurface. User edits and typing keys go to
 * the runtime as user actions, and runtime property changes come back through changed(). A
 * one-line field also has a LineTextFit that is refitted each time the text is shown. Its password
 * character is drawn by a PasswordStyle proxy.
 */
#include "platform/forms_qt/views/text_box_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>

#include "platform/forms_qt/form_view.h"
#include "platform/forms/user_input.h"

namespace forms_qt {

namespace {

// Draws the box's own password character instead of the style's.
class PasswordStyle : public QProxyStyle {
public:
    explicit PasswordStyle(QChar mask) : mask_(mask) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the password character is replaced; every other hint comes from the style that is
        // proxied.
        if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar mask_;
};

}  // namespace

TextBoxView::TextBoxView(forms::TextBox& box, FormView& owner) : ControlView(box, owner), box_(box) {
    if (box.multiLine()) {
        auto* field = new QPlainTextEdit(&owner);
        surface_ = multiLineSurface(*field);
        // textChanged fires for every change of the plain text, while textEdited fires only for
        // edits the user makes in the line field.
        QObject::connect(field, &QPlainTextEdit::textChanged, this, [this] { fieldEdited(); });
        // In a plain text edit, mouse clicks reach the viewport, not the editor itself.
        routeMouseClicks(field->viewport());
    } else {
        auto* field = new QLineEdit(&owner);
        surface_ = lineSurface(*field);
        fit_ = new LineTextFit(*field);
        QObject::connect(field, &QLineEdit::textEdited, this, [this] { fieldEdited(); });
        routeMouseClicks(field);
    }
    surface_->widget()->setFocusPolicy(Qt::ClickFocus);
    setWidget(surface_->widget());
    routeKeysAndFocus(surface_->widget());
}

void TextBoxView::changed(forms::Property p) {
    switch (p) {
        case forms::Property::Text: showRuntimeState(); break;
        case forms::Property::Locked: surface_->setReadOnly(box_.locked()); break;
        case forms::Property::PasswordChar: showPasswordChar(); break;
        default: ControlView::changed(p);
    }
}

void TextBoxView::showRuntimeState() {
    showText(*surface_, box_);
    if (fit_) fit_->refit();  // the text is shown with the field's signals blocked
}

bool TextBoxView::keyPressed(QKeyEvent& event) {
    if (!isTypingKey(event)) return ControlView::keyPressed(event);
    userAction([&] { typeKey(*surface_, box_, event); });
    return true;
}

void TextBoxView::showPasswordChar() {
    // Only a one-line field can hide its text, so a multi-line box returns here.
    auto* field = qobject_cast<QLineEdit*>(surface_->widget());
    if (!field) return;
    QStyle* previous = field->style();
    // A character of '\0' means no mask: the text is shown as typed, and the field uses the
    // application style again.
    if (box_.passwordChar() == '\0') {
        field->setEchoMode(QLineEdit::Normal);
        field->setStyle(QApplication::style());
    } else {
        auto* style = new PasswordStyle(QChar::fromLatin1(box_.passwordChar()));
        style->setParent(field);
        field->setStyle(style);
        field->setEchoMode(QLineEdit::Password);
    }
    // Only a PasswordStyle made here is deleted, never the shared application style. deleteLater
    // lets the current event finish first.
    if (dynamic_cast<PasswordStyle*>(previous)) previous->deleteLater();
}

void TextBoxView::fieldEdited() {
    // The text is copied now, so the action carries the text as it was when the edit happened.
    const std::string edited = surface_->text().toStdString();
    userAction([this, edited] { forms::user::editText(box_, edited); });
}

}  // namespace forms_qt
