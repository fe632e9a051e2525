// The Ui service over Qt: message boxes, input boxes, the shell, the screen,
// the mouse pointer and the end of the program.
#include "platform/forms_qt/qt_ui.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/forms_qt/qt_test_support.h"
#include "platform/forms_qt/user_action.h"
#include "platform/jet/test_support.h"

namespace forms_qt {
namespace {

// Stands in for the desktop: an opener first on PATH that notes the file it
// is given, takes `seconds` to decide (a loaded machine), marks that it has
// finished and answers with the exit code given (xdg-open's 3 when the
// desktop has no program for the type).
class DesktopOpener {
public:
    explicit DesktopOpener(int exitCode, int seconds = 0) : path_(qgetenv("PATH")) {
        const auto script = folder_.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log().string() << "'\n"
                              << (seconds ? "sleep " + std::to_string(seconds) + "\n" : "")
                              << (exitCode ? "echo 'xdg-open: no method available for opening' >&2\n" : "")
                              << ": > '" << mark().string() << "'\n"
                              << "exit " << exitCode << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString(folder_.path().string()) + ":" + path_);
    }
    ~DesktopOpener() { qputenv("PATH", path_); }
    // The files the opener was given, one a line.
    std::string opened() const {
        std::ifstream in(log());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool finished() const { return std::filesystem::exists(mark()); }
    // Runs the event loop until the opener has finished (false if it never does).
    bool awaitFinish() const { return QTest::qWaitFor([this] { return finished(); }, 30000); }

private:
    std::filesystem::path log() const { return folder_.path() / "opened.txt"; }
    std::filesystem::path mark() const { return folder_.path() / "finished"; }
    jet::testing::TestFolder folder_;
    QByteArray path_;
};

class QtUiTest : public ::testing::Test, private testing::QtApplicationUser {
protected:
    ~QtUiTest() override {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
    QtUi ui{"Ostrelle"};
};

// What a message box showed, and the button the user then pressed (by its text).
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<std::string> buttons;
    std::string defaultButton;
};

// Presses `press` in the next message box, after noting what it shows.
void answerNextBox(ShownBox& shown, const QString& press) {
    QTimer::singleShot(0, [&shown, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) shown.buttons.push_back(b->text().remove('&').toStdString());
        if (box->defaultButton()) shown.defaultButton = box->defaultButton()->text().remove('&').toStdString();
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove('&') == press) b->click();
    });
}

struct BoxCase {
    forms::MsgButtons buttons;
    std::vector<std::string> texts;
    QString press;
    forms::MsgResult result;
};

class MessageBoxes : public QtUiTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, ShowTheButtonsAskedForAndAnswerTheOnePressed) {
    const BoxCase& c = GetParam();
    ShownBox shown;
    answerNextBox(shown, c.press);
    EXPECT_EQ(ui.msgBox("Are you sure?", c.buttons, forms::MsgIcon::Question), c.result);
    EXPECT_THAT(shown.buttons, ::testing::UnorderedElementsAreArray(c.texts));
    // The default is the first button, and No for the question of what cannot be undone.
    EXPECT_EQ(shown.defaultButton, c.buttons == forms::MsgButtons::YesNoDefaultNo ? "No" : c.texts.front());
    EXPECT_EQ(shown.title, "Ostrelle");
    EXPECT_EQ(shown.icon, QMessageBox::Question);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxes,
    ::testing::Values(BoxCase{forms::MsgButtons::OkOnly, {"OK"}, "OK", forms::MsgResult::Ok},
                      BoxCase{forms::MsgButtons::OkCancel, {"OK", "Cancel"}, "Cancel", forms::MsgResult::Cancel},
                      BoxCase{forms::MsgButtons::YesNo, {"Yes", "No"}, "No", forms::MsgResult::No},
                      BoxCase{forms::MsgButtons::YesNoDefaultNo, {"Yes", "No"}, "Yes", forms::MsgResult::Yes},
                      BoxCase{forms::MsgButtons::YesNoCancel, {"Yes", "No", "Cancel"}, "Yes", forms::MsgResult::Yes},
                      BoxCase{forms::MsgButtons::RetryCancel, {"Retry", "Cancel"}, "Retry", forms::MsgResult::Retry},
                      BoxCase{forms::MsgButtons::AbortRetryIgnore,
                              {"Abort", "Retry", "Ignore"},
                              "Ignore",
                              forms::MsgResult::Ignore}));

TEST_F(QtUiTest, AMessageBoxWithItsOwnTitleAndIcon) {
    ShownBox shown;
    answerNextBox(shown, "OK");
    ui.msgBox("Failed to open 'x'", forms::MsgButtons::OkOnly, forms::MsgIcon::Information, "Documents");
    EXPECT_EQ(shown.title, "Documents");
    EXPECT_EQ(shown.text, "Failed to open 'x'");
    EXPECT_EQ(shown.icon, QMessageBox::Information);
}

TEST_F(QtUiTest, AYesNoBoxCannotBeEscaped) {
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        stillOpen = box->isVisible();
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(box)->buttons())
            if (b->text().remove('&') == "Yes") b->click();
    });
    EXPECT_EQ(ui.msgBox("Exit?", forms::MsgButtons::YesNo), forms::MsgResult::Yes);
    EXPECT_TRUE(stillOpen);
}

// Enter pressed in the box as it opens (or held down) answers its default
// button: Yes for a plain question, No for the question of an action that
// cannot be undone.
TEST_F(QtUiTest, AKeyPressedAsTheBoxOpensAnswersItsDefaultButton) {
    struct Case {
        forms::MsgButtons buttons;
        Qt::Key key;
        forms::MsgResult answer;
    };
    const Case cases[] = {
        {forms::MsgButtons::YesNo, Qt::Key_Return, forms::MsgResult::Yes},
        {forms::MsgButtons::YesNoDefaultNo, Qt::Key_Return, forms::MsgResult::No},
        {forms::MsgButtons::YesNoDefaultNo, Qt::Key_Enter, forms::MsgResult::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.buttons)) + " key " + std::to_string(c.key));
        bool stillOpen = false;
        QTimer::singleShot(0, [&c, &stillOpen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Where the key goes: the widget that has the keyboard's focus, as a real key press reaches it.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QTest::keyClick(target, c.key);
            stillOpen = box->isVisible();
            if (stillOpen) box->buttons().front()->click();  // the test goes on, failed
        });
        const forms::MsgResult answer = ui.msgBox("Close the period?", c.buttons);
        EXPECT_FALSE(stillOpen) << "the key answered nothing";
        if (!stillOpen) EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(QtUiTest, AnInputBoxAnswersTheTextOrNothingOnCancel) {
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->textValue(), "0");
        dialog->setTextValue("12");
        dialog->accept();
    });
    EXPECT_EQ(ui.inputBox("Days?", {}, "0"), "12");
    EXPECT_EQ(title, "Ostrelle");
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_EQ(ui.inputBox("Days?", "Reminder", "5"), "");
}

TEST_F(QtUiTest, OpeningAFileGivesTheShellsNumbers) {
    jet::testing::TestFolder folder;
    const auto pdf = folder.path() / "Pettycash.pdf";
    std::ofstream(pdf) << "%PDF-1.4\n";
    DesktopOpener desktop(0);
    bool failed = false;
    EXPECT_GT(ui.shellOpen((folder.path() / "PETTYCASH.PDF").string(), "Open", [&] { failed = true; }),
              32);  // found whatever its letter case
    ASSERT_TRUE(desktop.awaitFinish());
    EXPECT_EQ(desktop.opened(), pdf.string() + "\n");
    EXPECT_EQ(ui.shellOpen((folder.path() / "missing.pdf").string()), 2);
    EXPECT_EQ(ui.shellOpen(pdf.string(), "print"), 31);
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.opened(), pdf.string() + "\n");
    EXPECT_FALSE(failed);
}

// A desktop without a program for the type: the opener's failure reaches the
// caller whenever it comes, at once or seconds later, and the call never
// waits for it (it returns while the opener is still deciding).
struct OpenerFailure {
    int exitCode;
    int seconds;
};

class OpenerFailures : public QtUiTest, public ::testing::WithParamInterface<OpenerFailure> {};

TEST_P(OpenerFailures, ReachTheCallerWheneverTheyComeAndNothingWaitsForThem) {
    jet::testing::TestFolder folder;
    const auto pdf = folder.path() / "bill.pdf";
    std::ofstream(pdf) << "%PDF-1.4\n";
    DesktopOpener desktop(GetParam().exitCode, GetParam().seconds);
    int told = 0;
    EXPECT_GT(ui.shellOpen(pdf.string(), "Open", [&] { ++told; }), 32);
    if (GetParam().seconds > 0) EXPECT_FALSE(desktop.finished()) << "the call waited for the opener";
    EXPECT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 30000)) << "the failure was never told";
    EXPECT_TRUE(desktop.finished());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(desktop.opened(), pdf.string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(AtOnceOrLate, OpenerFailures,
                         ::testing::Values(OpenerFailure{3, 0}, OpenerFailure{4, 3}));

// A caller with no message of its own: the failure is still told, with the file's path.
TEST_F(QtUiTest, ALateOpenerFailureWithoutACallersMessageIsToldNamingTheFile) {
    jet::testing::TestFolder folder;
    const auto pdf = folder.path() / "bill.pdf";
    std::ofstream(pdf) << "%PDF-1.4\n";
    DesktopOpener desktop(4, 1);
    QString shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    watcher.start(20);
    EXPECT_GT(ui.shellOpen(pdf.string()), 32);
    EXPECT_FALSE(desktop.finished());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 30000));
    EXPECT_TRUE(shown.contains(QString::fromStdString(pdf.string()))) << shown.toStdString();
}

TEST_F(QtUiTest, TheScreenIsMeasuredInTwips) {
    const forms::ScreenInfo screen = ui.screen();
    const QSize pixels = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(screen.widthTwips, pixels.width() * 15);
    EXPECT_EQ(screen.heightTwips, pixels.height() * 15);
    EXPECT_EQ(screen.twipsPerPixelX, 15);
}

TEST_F(QtUiTest, TheMousePointerIsTheApplicationsOverrideCursor) {
    ui.setMousePointer(forms::vbHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setMousePointer(forms::vbArrow);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    ui.setMousePointer(forms::vbCustom);  // no cursor file loaded: the arrow
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    EXPECT_EQ(ui.mousePointer(), forms::vbCustom);
    ui.setMousePointer(forms::vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A step that runs under the hourglass and asks on its way: the question
// shows the arrow, and the hourglass is back once it is answered.
TEST_F(QtUiTest, ABoxAskedDuringABusyStepShowsTheArrowThenTheBusyPointerAgain) {
    ui.setMousePointer(forms::vbHourglass);
    std::vector<Qt::CursorShape> during;
    const auto noteAndAnswer = [&] {
        during.push_back(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                           : Qt::BlankCursor);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Ok)->click();
        else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    };
    QTimer::singleShot(0, noteAndAnswer);
    ui.msgBox("Completed !");
    QTimer::singleShot(0, noteAndAnswer);
    ui.inputBox("File name without extension:");
    EXPECT_EQ(during, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setMousePointer(forms::vbDefault);
}

TEST_F(QtUiTest, TheCustomPointerIsTheCursorFileWhenItCanBeReadElseTheArrow) {
    jet::testing::TestFolder folder;
    QFile file(QString::fromStdString((folder.path() / "h_point.cur").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testing::cursorFileBytes(6, 2));
    file.close();
    ui.setMousePointer(forms::vbCustom);
    ui.setMouseIcon((folder.path() / "H_POINT.CUR").string());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(6, 2));

    std::ofstream(folder.path() / "broken.cur") << "no cursor";
    ui.setMouseIcon((folder.path() / "broken.cur").string());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
}

TEST_F(QtUiTest, AMissingCursorFileIsError53) {
    try {
        ui.setMouseIcon("/nonexistent/h_point.cur");
        FAIL() << "no error";
    } catch (const forms::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

TEST_F(QtUiTest, EndingTheProgramQuitsEveryEventLoop) {
    bool afterEnd = false;
    QTimer::singleShot(0, [&] {
        QEventLoop nested;  // a modal form's loop
        QTimer::singleShot(0, [&] {
            act([&] {
                ui.endProgram();
                afterEnd = true;
            });
        });
        nested.exec();
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(afterEnd);
}

}  // namespace
}  // namespace forms_qt

