// The scan dialogs driven as a user drives them: clicks and keys.
#include "platform/forms_qt/scan_dialogs_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/forms_qt/qt_test_support.h"
#include "platform/win/pending_messages.h"

namespace forms_qt {
namespace {

// Strips '&' mnemonic markers so a caption like "&Cancel" matches "Cancel"; returns the first
// matching button, or nullptr when none matches.
QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text().remove('&') == text) return button;
    return nullptr;
}

// Runs `user` on the modal dialog once it is shown.
void whenShown(std::function<void(QWidget*)> user) {
    // The zero-delay timer is queued before the test calls a modal dialog function, which blocks;
    // the timer fires once that dialog's own event loop runs, and the dialog is the active modal
    // widget. A failed ASSERT here returns only from this lambda.
    QTimer::singleShot(0, [user] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        user(dialog);
    });
}

class ScanDialogsQtTest : public ::testing::Test {
protected:
    // The Qt application comes from testing::qtApp in the body, which runs after the dialogs
    // member has been constructed; the member lives for the whole test.
    ScanDialogsQtTest() { testing::qtApp(); }
    ScopedQtScanDialogs dialogs;
};

TEST_F(ScanDialogsQtTest, SourceListPicksTheClickedDevice) {
    whenShown([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Source");
        auto* list = dialog->findChild<QListWidget*>("sources");
        ASSERT_NE(list, nullptr);
        // The request's last field is 0, and the list opens on its first row; the click below must
        // move it.
        EXPECT_EQ(list->currentRow(), 0);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport at the
        // centre of row 1.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(buttonNamed(dialog, "Select"), Qt::LeftButton);
    });
    // 9 lies outside the two-entry list, so the result shows whether ChooseScanSource wrote the
    // index.
    size_t chosen = 9;
    EXPECT_EQ(win::ChooseScanSource({0, {"test:0 (Noname)", "test:1 (Noname)"}, 0}, chosen), win::DialogAnswer::Accepted);
    EXPECT_EQ(chosen, 1u);
}

TEST_F(ScanDialogsQtTest, SourceListCancelChoosesNothing) {
    whenShown([](QWidget* dialog) { QTest::mouseClick(buttonNamed(dialog, "Cancel"), Qt::LeftButton); });
    size_t chosen = 9;
    EXPECT_EQ(win::ChooseScanSource({0, {"a", "b"}, 1}, chosen), win::DialogAnswer::Cancelled);
    // Cancelling leaves the out-parameter exactly as passed, here the sentinel 9.
    EXPECT_EQ(chosen, 9u);
}

// Choosing the scanner runs under the busy pointer (the devices are looked
// for first); the list itself shows the arrow, and the busy pointer is back
// once it is answered.
TEST_F(ScanDialogsQtTest, TheDialogsShowTheArrowUnderABusyPointer) {
    // The test pushes the wait cursor itself before either dialog opens, standing for the search
    // that precedes them.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<Qt::CursorShape> during;
    const auto note = [&during] {
        // BlankCursor records "no override at all", so an empty override stack is not mistaken for
        // the arrow.
        during.push_back(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                           : Qt::BlankCursor);
    };
    whenShown([&](QWidget* dialog) {
        note();
        QTest::mouseClick(buttonNamed(dialog, "Cancel"), Qt::LeftButton);
    });
    size_t chosen = 0;
    win::ChooseScanSource({0, {"a", "b"}, 0}, chosen);
    whenShown([&](QWidget* dialog) {
        note();
        QTest::mouseClick(buttonNamed(dialog, "Cancel"), Qt::LeftButton);
    });
    win::ScanSetupRequest setup{0, "a", {}};
    win::EditScanSetup(setup);
    // One arrow is noted per dialog. After both return, the wait cursor must again be the top
    // override, so the dialogs pop only what they pushed.
    EXPECT_EQ(during, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

TEST_F(ScanDialogsQtTest, SetupDialogAppliesWhatTheUserChangedOnOk) {
    win::ScanSetupRequest request;
    request.sourceName = "test:0";
    win::ScanSetting resolution;
    resolution.name = "resolution";
    resolution.title = "Resolution";
    resolution.unit = "dpi";
    resolution.minimum = 1;
    resolution.maximum = 1200;
    resolution.value = 50;
    win::ScanSetting mode;
    mode.name = "mode";
    mode.kind = win::ScanSetting::Kind::TextChoice;
    mode.choices = {"Gray", "Color"};
    mode.text = "Gray";
    win::ScanSetting depth;
    depth.name = "depth";
    depth.kind = win::ScanSetting::Kind::NumberChoice;
    depth.numbers = {1, 8, 16};
    depth.value = 8;
    win::ScanSetting preview;
    preview.name = "preview";
    preview.kind = win::ScanSetting::Kind::Toggle;
    request.settings = {resolution, mode, depth, preview};

    whenShown([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "test:0");
        auto* spin = dialog->findChild<QDoubleSpinBox*>("resolution");
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        // Ctrl+A selects the spin box's text so that typing "300" replaces 50 rather than
        // appending to it.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, "300");
        auto* modeBox = dialog->findChild<QComboBox*>("mode");
        modeBox->setFocus();
        // Down moves the text choice from "Gray" to "Color". The same key on the number choice
        // below moves 8 to 16, the next entry in {1, 8, 16}.
        QTest::keyClick(modeBox, Qt::Key_Down);
        auto* depthBox = dialog->findChild<QComboBox*>("depth");
        depthBox->setFocus();
        QTest::keyClick(depthBox, Qt::Key_Down);
        auto* box = dialog->findChild<QCheckBox*>("preview");
        // Clicks 4 pixels in, at mid-height, where the check indicator sits; the toggle starts
        // with its default value and must end as 1.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::mouseClick(buttonNamed(dialog, "OK"), Qt::LeftButton);
    });
    // ASSERT, since the index reads below would be meaningless if the dialog was not accepted.
    ASSERT_EQ(win::EditScanSetup(request), win::DialogAnswer::Accepted);
    EXPECT_EQ(request.settings[0].value, 300);
    EXPECT_EQ(request.settings[1].text, "Color");
    EXPECT_EQ(request.settings[2].value, 16);
    EXPECT_EQ(request.settings[3].value, 1);
}

TEST_F(ScanDialogsQtTest, SetupDialogCancelKeepsTheValues) {
    win::ScanSetupRequest request;
    win::ScanSetting resolution;
    resolution.name = "resolution";
    resolution.maximum = 1200;
    resolution.value = 50;
    request.settings = {resolution};
    whenShown([](QWidget* dialog) {
        auto* spin = dialog->findChild<QDoubleSpinBox*>("resolution");
        spin->setFocus();
        // Up raises the shown value from 50 to 51, then Escape rejects the dialog; the request
        // must keep 50.
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(win::EditScanSetup(request), win::DialogAnswer::Cancelled);
    EXPECT_EQ(request.settings[0].value, 50);
}

TEST_F(ScanDialogsQtTest, ProgressWindowCancelStopsTheScan) {
    // ShowScanProgress returns true while the scan may go on. Here it reports 1 << 20 of 4 << 20.
    EXPECT_TRUE(win::ShowScanProgress({"test:0", 1, 1 << 20, 4 << 20}));
    auto* window = [] {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->objectName() == "scanProgress" && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    }();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    // The cancel click is handled through the event queue, which RunPendingMessages drains before
    // progress is reported again.
    win::RunPendingMessages();
    EXPECT_FALSE(win::ShowScanProgress({"test:0", 1, 2 << 20, 4 << 20}));
    win::CloseScanProgress();
    testing::settle();
    // Each visible top-level window is checked so that no progress window stays shown after
    // CloseScanProgress.
    for (auto* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->objectName() == "scanProgress" && w->isVisible());
    // The next scan starts with a fresh window.
    EXPECT_TRUE(win::ShowScanProgress({"test:0", 1, 0, 0}));
    win::CloseScanProgress();
}

// A scan runs from a modal window: the progress window is that window's own
// (above it, not blocked by it), and closing it by its title bar cancels the
// scan as its button does; it stays, saying so, until the engine closes it.
TEST_F(ScanDialogsQtTest, ProgressWindowBelongsToTheScanWindowAndItsCloseCancels) {
    QWidget scanWindow;
    // An application-modal window stands for the window a scan runs from; a top-level progress
    // window would be blocked by it.
    scanWindow.setWindowModality(Qt::ApplicationModal);
    scanWindow.show();
    testing::settle();
    EXPECT_TRUE(win::ShowScanProgress({"test:0", 1, 1 << 20, 4 << 20}));
    // The progress window is looked up among the scan window's children, not among the top-level
    // widgets.
    QWidget* window = scanWindow.findChild<QWidget*>("scanProgress");
    ASSERT_NE(window, nullptr) << "the progress window belongs to the scan window";
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    // Closing by the title bar must act like the Cancel button: the next report returns false, yet
    // the same window stays visible.
    window->close();
    testing::settle();
    EXPECT_FALSE(win::ShowScanProgress({"test:0", 1, 2 << 20, 4 << 20}));
    EXPECT_EQ(scanWindow.findChild<QWidget*>("scanProgress"), window);
    EXPECT_TRUE(window->isVisible());
    win::CloseScanProgress();
    testing::settle();
    // Only CloseScanProgress removes the window from the scan window's children.
    EXPECT_EQ(scanWindow.findChild<QWidget*>("scanProgress"), nullptr);
}

TEST_F(ScanDialogsQtTest, PendingMessagesRunQueuedWork) {
    bool ran = false;
    // Queued with zero delay, so only draining the event queue runs it before the check.
    QTimer::singleShot(0, [&] { ran = true; });
    win::RunPendingMessages();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace forms_qt
