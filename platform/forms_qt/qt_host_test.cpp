// The windows of the forms: top-level and modal windows, the MDI frame with
// its children and menus, the close box, and the event loop's end.
#include "platform/forms_qt/qt_host.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/forms_qt/qt_test_support.h"
#include "platform/forms_qt/qt_ui.h"
#include "platform/forms_qt/testing/message_box_answerer.h"
#include "platform/forms_qt/twips.h"

namespace forms_qt {
namespace {

using ::testing::ElementsAre;
using testing::EventLog;
using testing::settle;

// A small form whose OK button is the default one, so a Return pressed in its entry box clicks OK;
// the nesting test below relies on that.
class Dialog : public forms::Form {
public:
    explicit Dialog(std::string name = "frmdialog") : Form(std::move(name)) {
        // At 15 twips to the pixel, 4500 x 2000 twips become the 300 x 133 pixel window checked
        // below, with 2000 / 15 = 133.3 cut to 133.
        move(0, 0, 4500, 2000);
        entry.move(120, 120, 2000, 300);
        ok.move(2400, 120, 1200, 375);
        ok.setCaption("OK");
        ok.setDefault(true);
    }
    forms::TextBox entry{*this, "Text1"};
    forms::CommandButton ok{*this, "cmdOK"};
};

class Frame : public forms::MdiForm {
public:
    // An MDI frame with a banner across the top, a strip down the left holding a command button,
    // and two menus.
    Frame() : MdiForm("Pettycashmain") {
        move(0, 0, 12000, 9000);
        setCaption("Ostrelle");
        banner.move(0, 0, 12000, 900);
        // The banner's 900 twips and the strip's 1800 twips give 60 and 120 pixels, which is where
        // the child area is expected to start: beside the strip and below the banner.
        strip.move(0, 900, 1800, 8000);
        // Placed inside the strip, so the button's widget is expected to be a child of the strip's
        // widget.
        command.setContainer(strip);
        command.move(60, 60, 1680, 450);
        command.setCaption("Pettycash register ");
        file.setCaption("&File");
        changeLog.setContainer(file);
        changeLog.setCaption("Change log");
        line.setContainer(file);
        // A "-" caption makes a separator, which actionTexts reports as "-".
        line.setCaption("-");
        exit.setContainer(file);
        exit.setCaption("E&xit");
        // The About item has no container, so it is a top-level menu; with File, the menu bar
        // holds two menus.
        about.setCaption("About");
        aboutItem.setContainer(about);
        aboutItem.setCaption("About Ostrelle");
    }
    forms::PictureBox banner{*this, "Picture1"};
    forms::PictureBox strip{*this, "Picture2"};
    forms::CommandButton command{*this, "MyButton1", 3};
    forms::MenuItem file{*this, "mnuFile"};
    forms::MenuItem changeLog{*this, "mnuChangeLog"};
    forms::MenuItem line{*this, "mnuLine1"};
    forms::MenuItem exit{*this, "mnuExit"};
    forms::MenuItem about{*this, "mnuAboutMenu"};
    forms::MenuItem aboutItem{*this, "mnuAbout"};
};

class Child : public forms::Form {
public:
    // setMdiParent makes the child a sub-window of the frame's child area rather than a window of
    // its own.
    Child(Frame& frame, std::string name) : Form(std::move(name)) {
        setMdiParent(frame);
        move(0, 0, 6000, 3000);
        box.move(120, 120, 2000, 300);
    }
    forms::TextBox box{*this, "Text1"};
};

// Texts of a menu's actions, separators as "-".
std::vector<std::string> actionTexts(const QList<QAction*>& actions) {
    std::vector<std::string> texts;
    for (QAction* a : actions) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
}

// The fixture supplies the `host` used by every test.
class QtHostTest : public testing::QtHostTest {};

TEST_F(QtHostTest, AFormGetsAWindowWhileItIsShown) {
    Dialog form;
    form.setCaption("select date");
    form.show();
    settle();
    QWidget* window = host.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "select date");
    EXPECT_EQ(window->size(), QSize(300, 133));
    form.setCaption("another");
    EXPECT_EQ(window->windowTitle(), "another");

    // Hiding drops the window through formHidden and dropWindow, so windowOf returns null; showing
    // again makes a new window.
    form.hide();
    settle();
    EXPECT_EQ(host.windowOf(form), nullptr);
    form.show();
    settle();
    ASSERT_NE(host.windowOf(form), nullptr);
    form.unload();
    settle();
    EXPECT_EQ(host.windowOf(form), nullptr);
}

// Both forms are destroyed at the end of the block, and formDestroyed calls dropWindow with
// formAlive false.
TEST_F(QtHostTest, AFormDestroyedWhileShownTakesItsWindowWithIt) {
    Frame frame;
    QPointer<QWidget> dialogWindow;
    QPointer<QWidget> childWindow;
    {
        Dialog dialog;
        dialog.show();
        Child child(frame, "frmpettycash");
        child.show();
        settle();
        dialogWindow = host.windowOf(dialog);
        childWindow = host.windowOf(child);
        ASSERT_TRUE(dialogWindow && childWindow);
    }
    // dropWindow hides the window at once but deletes it only later, so the pointer may still be
    // set here but the window must not be visible.
    EXPECT_FALSE(dialogWindow && dialogWindow->isVisible());
    settle();
    // After the event loop has run, the deleteLater has taken effect; the child's sub-window went
    // the same way, leaving the area empty.
    EXPECT_TRUE(dialogWindow.isNull());
    EXPECT_TRUE(childWindow.isNull());
    auto* area = host.windowOf(frame)->findChild<QMdiArea*>();
    EXPECT_TRUE(area->subWindowList().empty());
    frame.unload();
}

TEST_F(QtHostTest, TheUsersResizingIsWrittenBackIntoTheForm) {
    Dialog form;
    form.show();
    settle();
    // 400 x 200 pixels at 15 twips each are written back as 6000 x 3000 twips.
    host.windowOf(form)->resize(400, 200);
    settle();
    EXPECT_EQ(form.width(), 6000);
    EXPECT_EQ(form.height(), 3000);
    form.unload();
}

TEST_F(QtHostTest, AModalFormsLoopReturnsOnceTheFormUnloads) {
    Dialog main("frmmain");
    main.show();
    Dialog dialog;
    EventLog log;
    dialog.onLoad = log.record("Load");
    dialog.onActivate = log.record("Activate");
    dialog.onUnload = [&](int&) { log.entries.push_back("Unload"); };
    dialog.ok.onClick = [&] {
        log.entries.push_back("OK.Click");
        dialog.unload();
    };
    main.ok.onClick = log.record("main.OK.Click");
    // The timer fires inside the modal form's own event loop, which showModal has already entered
    // by then.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(host.windowOf(dialog)->isModal());
        // The modal window blocks input to the form below it, so "main.OK.Click" must not appear
        // in the log.
        QTest::mouseClick(host.widgetOf(main.ok), Qt::LeftButton);  // below the modal form: refused
        QTest::mouseClick(host.widgetOf(dialog.ok), Qt::LeftButton);
    });
    // showModal returns only after the form's unload reaches formHidden, which quits the loop
    // recorded in modalLoops_.
    dialog.showModal();
    log.entries.push_back("returned");
    EXPECT_THAT(log.entries, ElementsAre("Load", "Activate", "OK.Click", "Unload", "returned"));
    EXPECT_EQ(host.windowOf(dialog), nullptr);
    main.unload();
}

TEST_F(QtHostTest, HidingAModalFormAlsoEndsItsLoopAndModalFormsNest) {
    Dialog outer("frmouter");
    Dialog inner("frminner");
    std::vector<std::string> order;
    // Hiding, not unloading, also quits the modal loop, because formHidden is what ends it.
    inner.ok.onClick = [&] { inner.hide(); };
    outer.ok.onClick = [&] {
        // The Return key in the entry box clicks the inner form's default OK button, which hides
        // the inner form.
        QTimer::singleShot(0, [&] { QTest::keyClick(host.widgetOf(inner.entry), Qt::Key_Return); });
        // This modal loop runs nested inside the outer form's loop, and it has to return before
        // the outer form is hidden.
        inner.showModal();
        order.push_back("inner returned");
        outer.hide();
    };
    QTimer::singleShot(0, [&] { QTest::mouseClick(host.widgetOf(outer.ok), Qt::LeftButton); });
    outer.showModal();
    order.push_back("outer returned");
    EXPECT_THAT(order, ElementsAre("inner returned", "outer returned"));
    // Hiding leaves the form loaded, so it has to be unloaded explicitly.
    EXPECT_TRUE(inner.isLoaded());
    inner.unload();
    outer.unload();
}

TEST_F(QtHostTest, AnMdiFrameHasItsMenusAndItsChildrenInTheChildArea) {
    Frame frame;
    Child child(frame, "frmpettycash");
    EventLog log;
    frame.changeLog.onClick = log.record("ChangeLog.Click");
    child.show();
    settle();

    auto* main = qobject_cast<QMainWindow*>(host.windowOf(frame));
    ASSERT_NE(main, nullptr);
    const QList<QAction*> menus = main->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&File");
    ASSERT_NE(menus[0]->menu(), nullptr);
    EXPECT_THAT(actionTexts(menus[0]->menu()->actions()), ElementsAre("Change log", "-", "E&xit"));

    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometry().topLeft(), QPoint(120, 60));  // beside the strip, below the banner
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList()[0], host.windowOf(child));
    EXPECT_EQ(host.widgetOf(frame.command)->parentWidget(), host.widgetOf(frame.strip));

    menus[0]->menu()->actions()[0]->trigger();
    settle();
    EXPECT_THAT(log.entries, ElementsAre("ChangeLog.Click"));

    // Hidden items, the separator among them, leave the menu, while a disabled item stays in it,
    // greyed.
    frame.exit.setVisible(false);
    frame.line.setVisible(false);
    frame.changeLog.setEnabled(false);
    settle();
    const QList<QAction*> items = main->menuBar()->actions()[0]->menu()->actions();
    EXPECT_THAT(actionTexts(items), ElementsAre("Change log"));
    EXPECT_FALSE(items[0]->isEnabled());
    frame.unload();
}

TEST_F(QtHostTest, BringingAChildToTheFrontActivatesItsSubWindowAndTheUsersChoiceActivatesTheForm) {
    Frame frame;
    Child first(frame, "frmfirst");
    Child second(frame, "frmsecond");
    first.show();
    second.show();
    settle();
    auto* area = host.windowOf(frame)->findChild<QMdiArea*>();
    EXPECT_EQ(area->activeSubWindow(), host.windowOf(second));
    // bringToFront reaches formActivated, which activates the child's sub-window.
    frame.bringToFront(first);
    settle();
    EXPECT_EQ(area->activeSubWindow(), host.windowOf(first));

    // The opposite direction: activating the sub-window directly makes the child the application's
    // active form and the frame's active child.
    area->setActiveSubWindow(static_cast<QMdiSubWindow*>(host.windowOf(second)));
    settle();
    EXPECT_EQ(forms::app().activeForm(), &second);
    EXPECT_EQ(frame.activeChild(), &second);
    frame.unload();
}

TEST_F(QtHostTest, TheCloseBoxGoesThroughQueryUnload) {
    Dialog form;
    std::vector<int> modes;
    bool refuse = true;
    form.onQueryUnload = [&](int& cancel, int mode) {
        modes.push_back(mode);
        // Setting cancel to 1 keeps the form loaded and its window open.
        if (refuse) cancel = 1;
    };
    form.show();
    settle();
    host.windowOf(form)->close();
    settle();
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(host.windowOf(form)->isVisible());
    refuse = false;
    host.windowOf(form)->close();
    settle();
    EXPECT_FALSE(form.isLoaded());
    // Both closes reach QueryUnload with the control-menu mode, the refused close as well as the
    // accepted one.
    EXPECT_THAT(modes, ElementsAre(forms::vbFormControlMenu, forms::vbFormControlMenu));
}

TEST_F(QtHostTest, AFormWithoutItsCloseBoxCannotBeClosedFromTheTitleBar) {
    Frame frame;
    // The close box is turned off in Load, before the window first shows.
    frame.onLoad = [&] { frame.setCloseBoxEnabled(false); };
    int queries = 0;
    frame.onQueryUnload = [&](int&, int) { ++queries; };
    frame.show();
    settle();
    QWidget* window = host.windowOf(frame);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    window->close();
    settle();
    EXPECT_TRUE(frame.isLoaded());
    // The refused close never reaches QueryUnload.
    EXPECT_EQ(queries, 0);
    frame.setCloseBoxEnabled(true);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window->isVisible());
    frame.unload();
}

TEST_F(QtHostTest, TheEventLoopEndsWhenTheLastFormUnloads) {
    Dialog form;
    form.ok.onClick = [&] { form.unload(); };
    // run calls start and, because a form is then loaded, enters the event loop. The click unloads
    // the last form, so lastFormUnloaded queues an exit with code 0.
    const int code = host.run([&] {
        form.show();
        QTimer::singleShot(0, [&] { QTest::mouseClick(host.widgetOf(form.ok), Qt::LeftButton); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(form.isLoaded());
}

// The code of the handler that unloaded the last form goes on until it
// returns, and what it says is shown: the program ends only then, unless it
// showed a form again.
TEST_F(QtHostTest, TheProgramEndsOnceTheHandlerThatUnloadedTheLastFormHasReturned) {
    QtUi qtUi("Ostrelle");
    forms::ScopedUi useQtUi(qtUi);
    testing::MessageBoxAnswerer answerer;
    Dialog form;
    Dialog next("frmnext");
    bool showNext = true;
    // The first click moves on to `next`, so the program must not end there even though `form` was
    // its only loaded form.
    form.ok.onClick = [&] {
        form.unload();
        if (showNext) return next.show();
        // The message runs after the last form is unloaded. Since lastFormUnloaded defers the exit
        // until the handler returns, the box still opens and the answerer records its text.
        forms::ui().msgBox("The book is not yet one file.");
    };
    // The second click unloads `next` and shows `form` again, which again keeps the program going.
    next.ok.onClick = [&] {
        next.unload();
        showNext = false;
        form.show();
    };
    QObject steps;  // the user's steps not taken when the program ended early go with it
    const int code = host.run([&] {
        form.show();
        QTimer::singleShot(0, &steps, [&] {
            QTest::mouseClick(host.widgetOf(form.ok), Qt::LeftButton);  // the program goes on in `next`
            QTimer::singleShot(0, &steps, [&] {
                QTest::mouseClick(host.widgetOf(next.ok), Qt::LeftButton);
                QTimer::singleShot(0, &steps, [&] { QTest::mouseClick(host.widgetOf(form.ok), Qt::LeftButton); });
            });
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(next.isLoaded());
    EXPECT_THAT(answerer.texts, ElementsAre("The book is not yet one file."));
}

// A child maximised in a frame already at its size is sized at once, inside
// the change of its state: the form learns that size as it does when the
// frame grows later.
TEST_F(QtHostTest, AChildMaximisedAtOnceKnowsItsSize) {
    Frame frame;
    Child child(frame, "frmpettycash");
    child.show();
    settle();
    child.setWindowState(forms::WindowState::Maximized);
    QWidget* window = host.windowOf(child);
    // 6000 twips are 400 pixels; once the child is maximised, its window is wider than the form's
    // own width.
    ASSERT_GT(window->width(), toPixels(6000)) << "maximised in the child area";
    // The form already has the window's size before settle, because the size comes inside the
    // change of state and not from a later event.
    EXPECT_EQ(toPixels(child.geometry()), window->geometry());
    settle();
    EXPECT_EQ(toPixels(child.geometry()), window->geometry());
    frame.unload();
}

TEST_F(QtHostTest, TheUserActivatingAWindowActivatesItsForm) {
    Dialog first("frmfirst");
    Dialog second("frmsecond");
    EventLog log;
    first.onActivate = log.record("first.Activate");
    second.onDeactivate = log.record("second.Deactivate");
    first.show();
    second.show();
    settle();
    ASSERT_EQ(forms::app().activeForm(), &second);
    QWidget* window = host.windowOf(first);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settle();
    EXPECT_EQ(forms::app().activeForm(), &first);
    // The first Activate comes when `first` is shown. The user's activation then deactivates
    // `second` and activates `first` again; the other two events are not recorded.
    EXPECT_THAT(log.entries, ElementsAre("first.Activate", "second.Deactivate", "first.Activate"));
    second.unload();
    first.unload();
}

TEST_F(QtHostTest, TheProgramsEndLeavesAModalFormsLoopAndRunsNothingAfterIt) {
    QtUi qtUi("Ostrelle");
    forms::ScopedUi useQtUi(qtUi);
    Dialog main("frmmain");
    Dialog dialog;
    bool afterModal = false;
    main.ok.onClick = [&] {
        QTimer::singleShot(0, [&] { QTest::mouseClick(host.widgetOf(dialog.ok), Qt::LeftButton); });
        // The dialog's click ends the program inside this modal loop. runModal then finds the
        // dialog still loaded and visible and throws ProgramEnded, so the next line never runs.
        dialog.showModal();
        afterModal = true;
    };
    dialog.ok.onClick = [] { forms::ui().endProgram(); };
    const int code = host.run([&] {
        main.show();
        QTimer::singleShot(0, [&] { QTest::mouseClick(host.widgetOf(main.ok), Qt::LeftButton); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(afterModal);
    EXPECT_TRUE(dialog.isLoaded());  // no unload logic runs at the end
    // The main window still exists but is hidden, since ending the program unloads no form.
    EXPECT_FALSE(host.windowOf(main)->isVisible());
}

TEST_F(QtHostTest, RunReturnsAtOnceWhenTheStartLeavesNoFormLoaded) {
    Dialog form;
    // The form unloads itself while loading, so run finds no loaded form after start and returns 0
    // without entering the event loop.
    form.onLoad = [&] { form.unload(); };
    EXPECT_EQ(host.run([&] { form.show(); }), 0);
}

}  // namespace
}  // namespace forms_qt
