/*
 * Checks that the Qt widget hosting an ActiveX control shows the object's face and carries input,
 * focus, timers, dropped files, pointers, menus, mouse capture and the backdrop between the
 * desktop and the object. Each test gets a ViewerForm with a FakeFace attached, shown in the Qt
 * host, and the widget the host made for the control. What the object received is read back from
 * the face's journal as text entries such as "MouseDown 1 0 20,30". SetUp empties the journal
 * after showing, so a test sees only what it caused.
 */
#include "platform/forms_qt/views/activex_view.h"

#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>

#include "platform/forms/testing/fake_face.h"
#include "platform/forms_qt/host_window.h"
#include "platform/forms_qt/qt_test_support.h"
#include "platform/forms_qt/qt_timers.h"
#include "platform/win/gdi_bitmap.h"

namespace forms_qt {
namespace {

using forms::testing::FakeFace;
using testing::settle;
using Journal = std::vector<std::string>;

// The text box comes first so it holds the focus when the form opens; the focus tests start from
// there.
class ViewerForm : public forms::Form {
public:
    ViewerForm() : Form("frmviewer") {
        move(0, 0, 6000, 4500);
        note.move(120, 120, 1500, 300);
        // At 15 twips per pixel, 3000 x 1500 twips are 200 x 100 pixels, and the place (120, 600)
        // is (8, 40) pixels, the geometry the first test expects.
        viewer.move(120, 600, 3000, 1500);  // 200 x 100 pixels
    }
    forms::TextBox note{*this, "txtNote"};
    forms::ActiveXControl viewer{*this, "MvViewer1"};
};

// The parts of a widget painted, as its paint events asked.
class PaintWatch : public QObject {
public:
    // The filter only watches: returning false lets each paint event go on to the widget.
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The regions add up, so after several repaints `painted` is the union of all that was
        // asked for.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class ActiveXViewTest : public testing::QtHostTest {
protected:
    void SetUp() override {
        // `freed` is the face's flag, set once the object is gone. Attaching gives the control its
        // own reference, so dropping the one from creation leaves the control as the only holder:
        // releasing the control then frees the object.
        face = new FakeFace(&freed);
        form.viewer.attach(face->unknown());
        face->Release();
        form.show();
        settle();
        // The window must be active before keys and focus changes can reach the widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.windowOf(form)));
        widget = host.widgetOf(form.viewer);
        ASSERT_NE(widget, nullptr);
        // Drops the entries that attaching and showing produced.
        face->take();
    }
    void TearDown() override {
        form.unload();
        QtHostTest::TearDown();
    }
    // The colour at (x, y) of what the widget shows, as 0xAARRGGBB.
    uint32_t shown(int x, int y) const { return widget->grab().toImage().pixel(x, y); }
    // The journal's entries of one kind ("Mouse", "Key", ...).
    Journal entries(const std::string& prefix) {
        // Taking the journal consumes all of it, so entries of other kinds are lost too. A test
        // that needs two kinds must ask once with a shared prefix.
        Journal found;
        // `rfind(prefix, 0) == 0` tests for a prefix; the empty prefix matches every entry.
        for (const std::string& e : face->take())
            if (e.rfind(prefix, 0) == 0) found.push_back(e);
        return found;
    }

    bool freed = false;
    FakeFace* face = nullptr;
    ViewerForm form;
    QWidget* widget = nullptr;
};

TEST_F(ActiveXViewTest, TheWidgetShowsTheBackBufferAtTheControlsPlace) {
    EXPECT_EQ(widget->geometry(), QRect(8, 40, 200, 100));
    EXPECT_EQ(shown(0, 0), FakeFace::kBackground);
    EXPECT_EQ(shown(199, 99), FakeFace::kBackground);
    // The rectangle is left, top, right, bottom with the right and bottom edges excluded: pixel
    // 149 stays background while 150 to 159 turn green.
    face->paint({150, 60, 160, 70}, 0xFF00FF00);
    settle();
    EXPECT_EQ(shown(155, 65), 0xFF00FF00u);
    EXPECT_EQ(shown(149, 65), FakeFace::kBackground);

    // A larger control: the object draws a larger face, and the widget shows all of it.
    form.viewer.move(120, 600, 4500, 2250);
    // 4500 x 2250 twips are 300 x 150 pixels, the size the object is told in "Resize 300x150".
    settle();
    EXPECT_EQ(face->take(), (Journal{"Resize 300x150"}));
    EXPECT_EQ(widget->size(), QSize(300, 150));
    EXPECT_EQ(shown(299, 149), FakeFace::kBackground);
}

TEST_F(ActiveXViewTest, WhatIsDrawnIntoTheControlsWindowShowsOverTheFaceAndLetsTheMouseThrough) {
    // Draws straight into the bitmap held by the window's device context, as a program painting
    // into the control's window would. The result shows after the context is released and the
    // widget repaints.
    const uint32_t window = WindowHandleOf(*widget);
    const win::HDC dc = win::GetDC(window);
    const auto bitmap = win::FindBitmap(win::SelectedBitmap(dc));
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 200);
    // A green line, one pixel wide, at column 120 over rows 10 to 19; column 121 must stay
    // background.
    for (int y = 10; y < 20; ++y) reinterpret_cast<uint32_t*>(bitmap->row(y))[120] = 0xFF00FF00;
    ASSERT_EQ(win::ReleaseDC(window, dc), 1);
    settle();
    EXPECT_EQ(shown(120, 15), 0xFF00FF00u);
    EXPECT_EQ(shown(121, 15), FakeFace::kBackground);

    // A click where the drawing lies reaches the object beneath, as the desktop delivers it.
    QWidget* top = widget->window();
    // Sent to the top-level window at the mapped point, so the click goes through the window's own
    // routing rather than straight to the widget.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, QPoint(120, 15)));
    settle();
    // The fields are the button (1 for left), the shift state (0 for none) and the point in the
    // control's pixels.
    EXPECT_EQ(entries("MouseDown"), (Journal{"MouseDown 1 0 120,15"}));
}

TEST_F(ActiveXViewTest, OnlyWhatTheObjectInvalidatesIsPaintedAgain) {
    // Settles first so the paints from showing are over before the watch starts.
    settle();
    PaintWatch watch(widget);
    face->paint({30, 40, 50, 45}, 0xFF00FF00);
    face->paint({100, 10, 104, 90}, 0xFF00FF00);
    settle();
    // A right/bottom rectangle becomes x, y, width, height: {30, 40, 50, 45} is 20 by 5 pixels at
    // (30, 40).
    EXPECT_EQ(watch.painted, QRegion(30, 40, 20, 5) + QRegion(100, 10, 4, 80));
    // Nothing invalidated: nothing painted.
    watch.painted = {};
    settle();
    EXPECT_TRUE(watch.painted.isEmpty());
}

TEST_F(ActiveXViewTest, MouseAndWheelReachTheObjectAndAPressTakesTheFocus) {
    ASSERT_TRUE(form.note.hasFocus());
    // The click lands on a widget that does not yet have the focus.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    settle();
    EXPECT_TRUE(form.viewer.hasFocus());
    EXPECT_TRUE(widget->hasFocus());
    EXPECT_EQ(entries("Mouse"), (Journal{"MouseDown 1 0 20,30", "MouseUp 1 0 20,30"}));
    // The press painted a mark, and the screen shows it.
    EXPECT_EQ(shown(22, 32), FakeFace::kMark);

    // Right button with Shift comes out as "2 1": button 2, shift 1.
    QTest::mousePress(widget, Qt::RightButton, Qt::ShiftModifier, QPoint(60, 70));
    QTest::mouseMove(widget, QPoint(65, 72));
    QTest::mouseRelease(widget, Qt::RightButton, Qt::ShiftModifier, QPoint(66, 73));
    testing::doubleClick(widget, QPoint(5, 6));
    // A delta of -120 is one notch towards the user. Control comes out as shift state 2 in
    // "MouseWheel -120 2 40,50".
    QWheelEvent wheel(QPointF(40, 50), widget->mapToGlobal(QPointF(40, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    settle();
    const Journal got = entries("Mouse");
    const Journal want{"MouseDown 2 1 60,70", "MouseUp 2 1 66,73", "MouseDown 1 0 5,6", "MouseUp 1 0 5,6",
                       "MouseDown 1 0 5,6", "MouseUp 1 0 5,6", "MouseWheel -120 2 40,50"};
    // Moves are left out of the comparison because how many moves the test synthesises is not
    // fixed.
    Journal withoutMoves;
    std::copy_if(got.begin(), got.end(), std::back_inserter(withoutMoves),
                 [](const std::string& e) { return e.rfind("MouseMove", 0) != 0; });
    EXPECT_EQ(withoutMoves, want);
    // A move with the button held carries it.
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& e) {
        return e.rfind("MouseMove 2 ", 0) == 0 && e.find(" 65,72") != std::string::npos;
    })) << ::testing::PrintToString(got);
}

TEST_F(ActiveXViewTest, ADoubleClickReachesTheObjectAsItsSecondPress) {
    testing::doubleClick(widget, QPoint(5, 6));
    settle();
    Journal got;
    for (const std::string& e : entries("")) {
        if (e.rfind("MouseMove", 0) != 0) got.push_back(e);
    }
    // FocusIn comes first because the press takes the focus. The object is told of the double
    // click between the second press and its release.
    EXPECT_EQ(got, (Journal{"FocusIn", "MouseDown 1 0 5,6", "MouseUp 1 0 5,6", "MouseDown 1 0 5,6",
                            "DoubleClick 1 0 5,6", "MouseUp 1 0 5,6"}));
}

TEST_F(ActiveXViewTest, KeysAndFocusReachTheObject) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    settle();
    // Throws away the entries caused by the click, such as FocusIn and the mouse entries.
    face->take();
    QTest::keyClick(widget, Qt::Key_A);
    QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
    settle();
    // The shift key itself is a key too.
    EXPECT_EQ(entries("Key"), (Journal{"KeyDown 65 0", "KeyPress 97", "KeyUp 65 0", "KeyDown 16 1", "KeyDown 37 1",
                                       "KeyUp 37 1", "KeyUp 16 0"}));
    // Tab is kept by the form for moving the focus, so the object hears only that it lost the
    // focus.
    QTest::keyPress(widget, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(form.note.hasFocus());
    EXPECT_EQ(face->take(), (Journal{"FocusOut"}));  // Tab moved the focus and was not the object's
}

TEST_F(ActiveXViewTest, TimersRunOnQtTimers) {
    // Puts Qt-backed timers in place for this test; `running()` counts the timers still live.
    ScopedQtTimers timers;
    ASSERT_EQ(face->site()->SetTimer(3, 5), com::S_OK);
    // Waits up to two seconds for the first firing of timer 3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries("TimerFired").size() >= 1; }, 2000));
    ASSERT_EQ(face->site()->KillTimer(3), com::S_OK);
    settle();
    face->take();
    // Once KillTimer has returned, no firing may arrive, and no Qt timer may be left running.
    QTest::qWait(30);
    EXPECT_EQ(entries("TimerFired"), Journal{});
    EXPECT_EQ(timers.running(), 0u);
}

TEST_F(ActiveXViewTest, DroppedLocalFilesReachAnObjectThatTakesThem) {
    // The widget accepts no drops until the object asks for files.
    EXPECT_FALSE(widget->acceptDrops());
    ASSERT_EQ(face->site()->AcceptFiles(1), com::S_OK);
    EXPECT_TRUE(widget->acceptDrops());
    QMimeData data;
    // A local file's path reaches the object as a plain path, space included, with the drop point
    // in the control's pixels.
    data.setUrls({QUrl::fromLocalFile("/tmp/bill one.png")});
    QDragEnterEvent enter(QPoint(10, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    settle();
    EXPECT_EQ(entries("Files"), (Journal{"FilesDropped /tmp/bill one.png @10,12"}));

    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/bill.png")});
    QDragEnterEvent refused(QPoint(10, 12), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    // Events start out accepted, so ignoring it first makes isAccepted report what the widget
    // decided. A remote URL is not a local file and is refused.
    refused.ignore();
    QApplication::sendEvent(widget, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(ActiveXViewTest, ThePointerIsTheOneTheObjectAsksFor) {
    // Pointer 2 shows as Qt's cross cursor.
    ASSERT_EQ(face->site()->SetCursor(2, nullptr), com::S_OK);
    EXPECT_EQ(widget->cursor().shape(), Qt::CrossCursor);
    const uint32_t pixels[4] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    // A 2 x 2 black image with its hot spot at (1, 0), the spot the widget's cursor must report.
    const com::ControlCursorImage hand{pixels, 2, 2, 1, 0};
    ASSERT_EQ(face->site()->SetCursor(com::kControlCursorCustom, &hand), com::S_OK);
    EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(widget->cursor().hotSpot(), QPoint(1, 0));
}

TEST_F(ActiveXViewTest, TheObjectsContextMenuOpensAndAnswersTheChoice) {
    // Each entry gives its text, the answer it returns, the index of its parent entry (-1 for the
    // top level) and flags. "Fit" and "Low" hang under "&Zoom", and the hidden entry must not
    // show.
    const com::ControlMenuItem items[] = {
        {u"&Zoom", 0, -1, 0},
        {u"Fit", 11, 0, com::kControlMenuChecked},
        {u"Low", 12, 0, com::kControlMenuChecked | com::kControlMenuDisabled},
        {u"", 0, -1, com::kControlMenuSeparator},
        {u"Hidden", 15, -1, com::kControlMenuHidden},
        {u"&Close", 20, -1, 0},
    };
    QStringList seen;
    bool fitChecked = false, fitEnabled = false, lowEnabled = true;
    // ShowPopupMenu blocks until the menu is answered, so the check runs from a zero-delay timer
    // inside the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!action->menu()) continue;
            for (QAction* inner : action->menu()->actions()) {
                if (inner->text() == "Fit") fitChecked = inner->isChecked(), fitEnabled = inner->isEnabled();
                if (inner->text() == "Low") lowEnabled = inner->isEnabled();
            }
        }
        // The last top-level action is "&Close", so Return answers its value, 20.
        menu->setActiveAction(menu->actions().back());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    int32_t chosen = 0;
    ASSERT_EQ(face->site()->ShowPopupMenu(items, 6, 10, 10, &chosen), com::S_OK);
    EXPECT_EQ(chosen, 20);
    EXPECT_EQ(seen, (QStringList{"&Zoom", "-", "&Close"}));
    EXPECT_TRUE(fitChecked);
    EXPECT_TRUE(fitEnabled);
    // A disabled entry is still shown, but it cannot be chosen.
    EXPECT_FALSE(lowEnabled) << "an entry that cannot be chosen now";

    // Closing the menu without a choice answers 0.
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
    ASSERT_EQ(face->site()->ShowPopupMenu(items, 6, 10, 10, &chosen), com::S_OK);
    EXPECT_EQ(chosen, 0);  // dismissed
}

// After unload the site has no widget. It still answers S_OK with 0 and opens no menu.
TEST_F(ActiveXViewTest, AMenuAskedForAfterTheFormClosedIsDismissed) {
    form.unload();
    settle();
    ASSERT_EQ(host.widgetOf(form.viewer), nullptr);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            opened = true;
            menu->close();
        }
    });
    const com::ControlMenuItem items[] = {{u"&Close", 20, -1, 0}};
    int32_t chosen = -1;
    ASSERT_EQ(face->site()->ShowPopupMenu(items, 1, 1, 1, &chosen), com::S_OK);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(opened);
}

TEST_F(ActiveXViewTest, TheSiteHandsTheWindowBehindTheFaceWithoutTheFaceItself) {
    std::vector<uint32_t> pixels(200 * 100, 0);
    // 200 x 100 pixels with a stride of 200 * 4 bytes, one 32-bit pixel after another.
    const com::ControlBackBuffer buffer{pixels.data(), 200, 100, 200 * 4};
    ASSERT_EQ(face->site()->GetBackdrop(&buffer), com::S_OK);
    QWidget* parent = widget->parentWidget();
    ASSERT_NE(parent, nullptr);
    // The backdrop is the colour of the parent's background, not the face's own background, at
    // every pixel checked.
    const uint32_t behind = parent->palette().color(parent->backgroundRole()).rgba();
    ASSERT_EQ(shown(100, 50), FakeFace::kBackground);
    EXPECT_NE(behind, FakeFace::kBackground);
    EXPECT_EQ(pixels[50 * 200 + 100], behind);
    EXPECT_EQ(pixels[0], behind);
    EXPECT_EQ(pixels.back(), behind);
    form.unload();
    settle();
    // With the form unloaded there is no window to take a backdrop from, so the call fails.
    EXPECT_NE(face->site()->GetBackdrop(&buffer), com::S_OK) << "no window, nothing behind";
}

TEST_F(ActiveXViewTest, TheObjectMayHoldTheMouse) {
    // 1 makes the widget the mouse grabber and 0 lets go.
    ASSERT_EQ(face->site()->SetCapture(1), com::S_OK);
    EXPECT_EQ(QWidget::mouseGrabber(), widget);
    ASSERT_EQ(face->site()->SetCapture(0), com::S_OK);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ActiveXViewTest, AFormWithAFacelessObjectShowsNothingForIt) {
    // Releasing the object frees it. The widget stays but stops taking the focus and the mouse.
    form.viewer.release();
    settle();
    EXPECT_TRUE(freed);
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The form shows through where the face was.
    const QImage window = host.windowOf(form)->grab().toImage();
    const QPoint inside = widget->mapTo(host.windowOf(form), QPoint(10, 10));
    // Four pixels left of the widget lies plain form, the reference for what the widget's place
    // must now show.
    const QPoint beside = widget->mapTo(host.windowOf(form), QPoint(-4, 10));
    EXPECT_EQ(window.pixel(inside), window.pixel(beside));
    EXPECT_NE(window.pixel(inside), FakeFace::kBackground);
}

}  // namespace
}  // namespace forms_qt
