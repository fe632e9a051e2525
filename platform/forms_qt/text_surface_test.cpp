// A box narrower than its text never shows a part of it that reads as another
// text ("004879.5" for 1004879.5): it shows the text whole in a smaller font,
// or, too long for that, how the text begins with a mark that it is cut;
// except while the user types into it: then the caret stays in view where it
// stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms_qt/fonts.h"
#include "platform/forms_qt/qt_test_support.h"
#include "platform/forms_qt/testing/line_paintings.h"

namespace forms_qt {
namespace {

using testing::paintingsOf;
using testing::settle;

constexpr const char* kAmount = "1004879.50";         // fits a box of 56 pixels in a smaller font
constexpr const char* kLongAmount = "-987654321.25";  // too long for one of 47 even so

class AmountForm : public forms::Form {
public:
    AmountForm() : Form("frmamount") {
        move(0, 0, 6000, 3000);
        balance.move(120, 120, 700, 300);  // some 47 pixels: narrower than the amount
        other.move(120, 600, 2400, 300);
        combo.move(120, 1080, 700, 315);
        notes.setMultiLine(true);
        notes.move(3000, 120, 2400, 600);  // some three lines high
    }
    forms::TextBox balance{*this, "Text1"};
    forms::TextBox other{*this, "Text2"};
    forms::ComboBox combo{*this, "Combo1"};
    forms::TextBox notes{*this, "Text3"};
};

class FrameForm : public forms::MdiForm {
public:
    FrameForm() : MdiForm("frmmain") { move(0, 0, 12000, 9000); }
};

// The amount form as a child of a frame window, as the program's register is.
class AmountChild : public AmountForm {
public:
    explicit AmountChild(FrameForm& frame) { setMdiParent(frame); }
};

class NarrowBoxTest : public testing::QtHostTest {
public:
    void SetUp() override {
        form.show();
        settle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.windowOf(form)));
        field = widgetOf<QLineEdit>(form.balance);
        ASSERT_NE(field, nullptr);
    }
    void TearDown() override {
        form.unload();
        QtHostTest::TearDown();
    }
    void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton);
        settle();
    }
    // The user clicks into the box and types the amount.
    void typeTheAmount() {
        click(field);
        QTest::keyClicks(field, amount);
        settle();
    }
    // The box's own font, and the smallest it shows a text in.
    QFont ownFont() const { return toQFont(form.balance.font()); }
    QFont smallestFont() const {
        QFont smallest = ownFont();
        smallest.setPixelSize((smallest.pixelSize() * 8 + 9) / 10);
        return smallest;
    }

    using QtHostTest::host;
    AmountForm form;
    QLineEdit* field = nullptr;
    const char* amount = kLongAmount;
};

struct NarrowBoxCase {
    const char* name;
    // The user's and the program's steps; the box ends up holding t.amount.
    std::function<void(NarrowBoxTest&)> steps;
    bool typing;  // the user types into the box at the end
};

class NarrowBox : public NarrowBoxTest, public ::testing::WithParamInterface<NarrowBoxCase> {};

TEST_P(NarrowBox, ATextTooLongForTheSmallestFontShowsItsBeginningCutUnlessTheUserTypesThere) {
    GetParam().steps(*this);
    ASSERT_EQ(field->text(), amount);
    ASSERT_GT(QFontMetrics(smallestFont()).horizontalAdvance(amount), field->width()) << "the amount must not fit";
    EXPECT_EQ(field->font().pixelSize(), smallestFont().pixelSize());
    const testing::LinePaintings p = paintingsOf(*field);
    if (GetParam().typing) {
        EXPECT_FALSE(p.cut);
        EXPECT_TRUE(p.showsEnd()) << "the box does not show the end, where the caret stands";
    } else {
        EXPECT_TRUE(p.cut) << "the box does not show the beginning with a mark that it is cut";
    }
}

TEST_P(NarrowBox, AnAmountThatFitsASmallerFontShowsWhole) {
    amount = kAmount;
    form.balance.setWidth(840);  // 56 pixels
    GetParam().steps(*this);
    ASSERT_EQ(field->text(), amount);
    QLineEdit plain;  // a field of the box's size and font, as Qt shows it
    plain.setFont(ownFont());
    plain.resize(field->size());
    plain.setText(amount);
    ASSERT_FALSE(paintingsOf(plain).fitsWhole()) << "the amount must not fit at the box's own font";
    EXPECT_LT(field->font().pixelSize(), ownFont().pixelSize());
    EXPECT_GE(field->font().pixelSize(), smallestFont().pixelSize());
    // A field the user types into paints its caret where it stands.
    if (!GetParam().typing) EXPECT_TRUE(paintingsOf(*field).fitsWhole()) << "the box does not show the whole amount";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowBox,
    ::testing::Values(
        NarrowBoxCase{"FilledByTheProgram",
                      [](NarrowBoxTest& t) {
                          t.click(t.host.widgetOf(t.form.other));
                          t.form.balance.setText(t.amount);
                      },
                      false},
        // The program fills the box the user is in: the caret stays where typing goes on.
        NarrowBoxCase{"FilledWhereTheUserTypes",
                      [](NarrowBoxTest& t) {
                          t.click(t.field);
                          t.form.balance.setText(t.amount);
                      },
                      true},
        // A locked box the user clicked into, as the register's balance box.
        NarrowBoxCase{"LockedWithTheFocus",
                      [](NarrowBoxTest& t) {
                          t.form.balance.setLocked(true);
                          t.click(t.field);
                          t.form.balance.setText(t.amount);
                          settle();
                      },
                      false},
        NarrowBoxCase{"WhileTheUserTypes", [](NarrowBoxTest& t) { t.typeTheAmount(); }, true},
        NarrowBoxCase{"TypedAndLeftWithTab",
                      [](NarrowBoxTest& t) {
                          t.typeTheAmount();
                          QTest::keyClick(t.field, Qt::Key_Tab);
                          settle();
                          ASSERT_TRUE(t.form.other.hasFocus());
                      },
                      false},
        NarrowBoxCase{"TypedAndLeftByAClick",
                      [](NarrowBoxTest& t) {
                          t.typeTheAmount();
                          t.click(t.host.widgetOf(t.form.other));
                          ASSERT_TRUE(t.form.other.hasFocus());
                      },
                      false},
        // A check that refuses to let the user leave gives the focus back: the caret is where typing stopped.
        NarrowBoxCase{"TypedLeftAndGivenBackByTheProgram",
                      [](NarrowBoxTest& t) {
                          t.typeTheAmount();
                          t.click(t.host.widgetOf(t.form.other));
                          t.form.balance.setFocus();
                          settle();
                          ASSERT_TRUE(t.form.balance.hasFocus());
                      },
                      true}),
    [](const ::testing::TestParamInfo<NarrowBoxCase>& info) { return std::string(info.param.name); });

TEST_F(NarrowBoxTest, AnEditableComboFilledByTheProgramShowsTheBeginningToo) {
    form.combo.setText(kAmount);
    settle();
    auto* combo = widgetOf<QComboBox>(form.combo);
    ASSERT_TRUE(combo && combo->isEditable());
    QLineEdit& comboField = *combo->lineEdit();
    ASSERT_GT(comboField.fontMetrics().horizontalAdvance(kAmount), comboField.width());
    const testing::LinePaintings p = paintingsOf(comboField);
    ASSERT_FALSE(p.fitsWhole());
    EXPECT_TRUE(p.showsBeginning()) << "the combo does not show the beginning";
}

// Another window (a message of the desktop, another program) takes the
// activation while the clerk types an amount, and gives it back: the caret
// stays after what was typed, and so does the next key. A caret sent home
// would turn "1004879.50" into "71004879.50".
struct ActivationCase {
    const char* name;
    bool childOfAFrame;
    bool otherWindowCloses;  // else the clerk clicks back into the program's window
};

class ActivationTakenWhileTyping : public testing::QtHostTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTakenWhileTyping, KeepsTheCaretAfterWhatWasTyped) {
    FrameForm frame;
    std::unique_ptr<AmountForm> form =
        GetParam().childOfAFrame ? std::make_unique<AmountChild>(frame) : std::make_unique<AmountForm>();
    form->show();
    settle();
    QWidget* window = host.windowOf(GetParam().childOfAFrame ? static_cast<forms::Form&>(frame) : *form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* field = widgetOf<QLineEdit>(form->balance);
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    settle();
    ASSERT_TRUE(form->balance.hasFocus());
    for (char c : std::string("1004879.5")) QTest::keyClick(window->windowHandle(), c);
    settle();
    ASSERT_EQ(form->balance.text(), "1004879.5");

    QWidget other;
    other.setWindowTitle("another program");
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    settle();
    if (GetParam().otherWindowCloses) other.close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settle();

    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->cursorPosition(), 9);
    QTest::keyClick(window->windowHandle(), '0');
    settle();
    EXPECT_EQ(form->balance.text(), "1004879.50");
    form->unload();
    frame.unload();
}

INSTANTIATE_TEST_SUITE_P(Cases, ActivationTakenWhileTyping,
                         ::testing::Values(ActivationCase{"OwnWindowClickedBack", false, false},
                                           ActivationCase{"OwnWindowOtherCloses", false, true},
                                           ActivationCase{"ChildOfAFrameClickedBack", true, false},
                                           ActivationCase{"ChildOfAFrameOtherCloses", true, true}),
                         [](const ::testing::TestParamInfo<ActivationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NarrowBoxTest, AMultiLineBoxFilledByTheProgramShowsItsFirstLines) {
    std::string text = "line 1";
    for (int line = 2; line <= 20; ++line) text += "\r\nline " + std::to_string(line);
    form.notes.setText(text);
    settle();
    auto* field = widgetOf<QPlainTextEdit>(form.notes);
    ASSERT_NE(field, nullptr);
    ASSERT_GT(field->verticalScrollBar()->maximum(), 0) << "the lines must not fit";
    EXPECT_EQ(field->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace forms_qt
