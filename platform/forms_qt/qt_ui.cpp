/*
 * Implements the forms Ui service on Qt widgets. Message boxes map the forms button sets and icons
 * onto QMessageBox through a local subclass that refuses Escape and the title-bar close when no
 * answer stands for giving up; input boxes use QInputDialog. The chosen pointer lives in pointer_
 * and custom_ and is shown through the application's override cursor stack, which showPointer, the
 * destructor and the dialogs' ArrowWhileAsking guards all touch. The shell calls find files
 * ignoring letter case and start the desktop opener without waiting for it to finish.
 */
#include "platform/forms_qt/qt_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/forms/error.h"
#include "platform/forms_qt/arrow_while_asking.h"
#include "platform/forms_qt/desktop_opener.h"
#include "platform/forms_qt/cursor_file.h"
#include "platform/forms_qt/mouse_pointers.h"
#include "platform/forms_qt/twips.h"
#include "platform/jet/file_name.h"

namespace forms_qt {

namespace {

// Returned by shellOpen; only kShellOpened is above 32, which the tests take as success.
constexpr int kShellOpened = 42;
constexpr int kShellFileNotFound = 2;
constexpr int kShellNoAssociation = 31;

// A message box that cannot be escaped or closed unless it has a Cancel button
// or a single button: the caller needs one of the answers it offered.
class MessageBox : public QMessageBox {
public:
    // Starts with no buttons, because msgBox adds them after construction; escapable is fixed here
    // for the box's whole life.
    MessageBox(Icon icon, const QString& title, const QString& text, bool escapable, QWidget* parent)
        : QMessageBox(icon, title, text, NoButton, parent), escapable_(escapable) {}

protected:
    // Escape is swallowed before QMessageBox can map it to an escape button or reject the dialog.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && !escapable_) return;
        QMessageBox::keyPressEvent(event);
    }
    // Ignoring the event keeps the box open when the title-bar close is used; an escapable box is
    // closed by QMessageBox as usual.
    void closeEvent(QCloseEvent* event) override {
        if (!escapable_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool escapable_;
};

struct ButtonChoice {
    QMessageBox::StandardButton button;
    forms::MsgResult result;
};

// Order matters: the first entry becomes the default button (except for YesNoDefaultNo) and is
// also the answer when the clicked button matches no entry.
std::vector<ButtonChoice> buttonsOf(forms::MsgButtons buttons) {
    using B = QMessageBox;
    using R = forms::MsgResult;
    switch (buttons) {
        case forms::MsgButtons::OkOnly: return {{B::Ok, R::Ok}};
        case forms::MsgButtons::OkCancel: return {{B::Ok, R::Ok}, {B::Cancel, R::Cancel}};
        case forms::MsgButtons::AbortRetryIgnore: return {{B::Abort, R::Abort}, {B::Retry, R::Retry}, {B::Ignore, R::Ignore}};
        case forms::MsgButtons::YesNoCancel: return {{B::Yes, R::Yes}, {B::No, R::No}, {B::Cancel, R::Cancel}};
        case forms::MsgButtons::YesNo: return {{B::Yes, R::Yes}, {B::No, R::No}};
        // Same buttons as YesNo; msgBox makes No the default for this one.
        case forms::MsgButtons::YesNoDefaultNo: return {{B::Yes, R::Yes}, {B::No, R::No}};
        case forms::MsgButtons::RetryCancel: return {{B::Retry, R::Retry}, {B::Cancel, R::Cancel}};
    }
    // Reached only for a value outside the enumerators, and falls back to a lone OK.
    return {{B::Ok, R::Ok}};
}

QMessageBox::Icon iconOf(forms::MsgIcon icon) {
    switch (icon) {
        case forms::MsgIcon::Critical: return QMessageBox::Critical;
        case forms::MsgIcon::Question: return QMessageBox::Question;
        case forms::MsgIcon::Exclamation: return QMessageBox::Warning;
        case forms::MsgIcon::Information: return QMessageBox::Information;
        case forms::MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The size is passed explicitly because a string_view need not end in a null byte; the bytes are
// read as UTF-8.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

QtUi::QtUi(std::string programTitle) : programTitle_(std::move(programTitle)) {}

// Pops every override cursor still stacked, so a pointer set through this object does not outlive
// it.
QtUi::~QtUi() {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// An empty title means the program's title, e.g. titleOr("") gives the programTitle_ passed to the
// constructor.
std::string QtUi::titleOr(std::string_view title) const { return title.empty() ? programTitle_ : std::string(title); }

// Example: YesNoCancel has a Cancel button, so the box is escapable and Escape answers Cancel.
// YesNo has neither a Cancel nor a single button, so only Yes or No can end it. OkOnly is
// escapable, with OK as its escape button.
forms::MsgResult QtUi::msgBox(std::string_view message, forms::MsgButtons buttons, forms::MsgIcon icon,
                              std::string_view title) {
    const auto choices = buttonsOf(buttons);
    const bool hasCancel = std::any_of(choices.begin(), choices.end(),
                                       [](const ButtonChoice& c) { return c.result == forms::MsgResult::Cancel; });
    MessageBox box(iconOf(icon), text(titleOr(title)), text(message), hasCancel || choices.size() == 1,
                   QApplication::activeWindow());
    for (const ButtonChoice& choice : choices) box.addButton(choice.button);
    const QMessageBox::StandardButton defaultButton =
        buttons == forms::MsgButtons::YesNoDefaultNo ? QMessageBox::No : choices.front().button;
    box.setDefaultButton(defaultButton);
    // The default takes the focus too, so that Space answers as Enter does.
    box.button(defaultButton)->setFocus();
    // A box that has neither a Cancel nor a single button gets no escape button, and MessageBox
    // swallows the key.
    if (hasCancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (choices.size() == 1) box.setEscapeButton(choices.front().button);
    {
        // Scoped to the exec alone, so the pointer chosen by setMousePointer comes back as soon as
        // the box is answered.
        ArrowWhileAsking arrow;
        box.exec();
    }
    // If no clicked button matches a choice, the loop falls through to the first choice's answer.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : choices)
        if (choice.button == clicked) return choice.result;
    return choices.front().result;
}

// Cancel and an accepted empty text both return an empty string; the text is returned as UTF-8.
std::string QtUi::inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(text(titleOr(title)));
    dialog.setLabelText(text(prompt));
    dialog.setTextValue(text(defaultText));
    // Held until the function returns, so the arrow shows while the dialog waits for an answer.
    ArrowWhileAsking arrow;
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue().toStdString();
}

void QtUi::beep() { QApplication::beep(); }

// The number is stored first, so mousePointer reports it even when the desktop has no such shape.
void QtUi::setMousePointer(int pointer) {
    pointer_ = pointer;
    showPointer();
}

// vbDefault unwinds the whole override stack. Any other value replaces the top override in place
// when one exists, so switching between pointers does not push a new entry for each switch.
void QtUi::showPointer() {
    if (pointer_ == forms::vbDefault) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        return;
    }
    // vbCustom uses the loaded cursor only when custom_ holds one; otherwise pointerShape decides,
    // as it does for any other number.
    const QCursor cursor = pointer_ == forms::vbCustom && custom_ ? *custom_ : QCursor(pointerShape(pointer_));
    if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(cursor);
    else QGuiApplication::setOverrideCursor(cursor);
}

// Lookup ignores letter case, so H_POINT.CUR finds h_point.cur. The cursor is stored even while
// another pointer shows, and it appears on the next setMousePointer(vbCustom).
void QtUi::setMouseIcon(const std::string& cursorFile) {
    const auto file = jet::findIgnoringCase(cursorFile);
    if (!file) throw forms::errors::fileNotFound();
    custom_ = loadCursorFile(QString::fromStdString(file->string()));
    if (pointer_ == forms::vbCustom) showPointer();
}

// Example: the verb "Print" lowers to "print" and returns kShellNoAssociation before the file is
// looked for; an empty verb counts as open.
int QtUi::shellOpen(const std::string& path, std::string_view verb, OpenFailed failedLater) {
    std::string lowered(verb);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!lowered.empty() && lowered != "open") return kShellNoAssociation;
    const auto file = jet::findIgnoringCase(path);
    if (!file) return kShellFileNotFound;
    if (!failedLater) {
        // A caller with nothing to say of its own still has the failure told.
        failedLater = [title = programTitle_, shown = file->string()] {
            QMessageBox::information(QApplication::activeWindow(), text(title),
                                     text("No program on this desktop opened " + shown));
        };
    }
    // The callback runs when the opener exits. Exit status 0 reports nothing; any other status
    // calls the failure handler once.
    const bool started = StartDesktopOpener(file->string(), [failed = std::move(failedLater)](int exitStatus) {
        if (exitStatus != 0) failed();
    });
    // Only the start is waited for; a start that fails at once is reported as no association.
    return started ? kShellOpened : kShellNoAssociation;
}

// Example: "viewer a.txt" becomes the program viewer with the argument a.txt. An empty or blank
// line gives false without starting anything. The child is detached and not waited for.
bool QtUi::shellRun(const std::string& commandLine) {
    QStringList parts = QProcess::splitCommand(QString::fromStdString(commandLine));
    if (parts.isEmpty()) return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

// Each size is the primary screen's pixels times kTwipsPerPixel; e.g. 1920 pixels at the 15 the
// tests expect gives 28800. With no primary screen, the sizes keep ScreenInfo's defaults.
forms::ScreenInfo QtUi::screen() const {
    forms::ScreenInfo info;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        info.widthTwips = toTwips(primary->size().width());
        info.heightTwips = toTwips(primary->size().height());
    }
    info.twipsPerPixelX = kTwipsPerPixel;
    info.twipsPerPixelY = kTwipsPerPixel;
    return info;
}

// Windows are hidden first so nothing stays on screen while the exception unwinds; the throw stops
// the caller's code after the call from running.
void QtUi::endProgram() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QCoreApplication::exit(0);
    throw forms::ProgramEnded{};
}

}  // namespace forms_qt
