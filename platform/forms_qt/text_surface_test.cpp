// A box narrower than its text shows how the text begins, so that an amount
// never reads as another one ("004879.5" for 1004879.5), except while the user
// types into it: then the caret stays in view where it stands.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>

#include "platform/forms_qt/qt_test_support.h"
#include "platform/forms_qt/testing/line_paintings.h"

namespace forms_qt {
namespace {

using testing::paintingsOf;
using testing::settle;

constexpr const char* kAmount = "1004879.50";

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
        QTest::keyClicks(field, kAmount);
        settle();
    }

    using QtHostTest::host;
    AmountForm form;
    QLineEdit* field = nullptr;
};

enum class Shows { Beginning, End };

struct NarrowBoxCase {
    const char* name;
    // The user's and the program's steps; the box ends up holding kAmount.
    std::function<void(NarrowBoxTest&)> steps;
    Shows shows;
};

class NarrowBox : public NarrowBoxTest, public ::testing::WithParamInterface<NarrowBoxCase> {};

TEST_P(NarrowBox, ShowsTheBeginningOfItsTextUnlessTheUserTypesThere) {
    GetParam().steps(*this);
    ASSERT_EQ(field->text(), kAmount);
    ASSERT_GT(field->fontMetrics().horizontalAdvance(kAmount), field->width()) << "the amount must not fit";
    const testing::LinePaintings p = paintingsOf(*field);
    ASSERT_FALSE(p.fitsWhole());
    if (GetParam().shows == Shows::Beginning) EXPECT_TRUE(p.showsBeginning()) << "the box does not show the beginning";
    else EXPECT_TRUE(p.showsEnd()) << "the box does not show the end, where the caret stands";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowBox,
    ::testing::Values(
        NarrowBoxCase{"FilledByTheProgram",
                      [](NarrowBoxTest& t) {
                          t.click(t.host.widgetOf(t.form.other));
                          t.form.balance.setText(kAmount);
                      },
                      Shows::Beginning},
        // The program fills the box the user is in: the caret stays where typing goes on.
        NarrowBoxCase{"FilledWhereTheUserTypes",
                      [](NarrowBoxTest& t) {
                          t.click(t.field);
                          t.form.balance.setText(kAmount);
                      },
                      Shows::End},
        // A locked box the user clicked into, as the register's balance box.
        NarrowBoxCase{"LockedWithTheFocus",
                      [](NarrowBoxTest& t) {
                          t.form.balance.setLocked(true);
                          t.click(t.field);
                          t.form.balance.setText(kAmount);
                          settle();
                      },
                      Shows::Beginning},
        NarrowBoxCase{"WhileTheUserTypes", [](NarrowBoxTest& t) { t.typeTheAmount(); }, Shows::End},
        NarrowBoxCase{"TypedAndLeftWithTab",
                      [](NarrowBoxTest& t) {
                          t.typeTheAmount();
                          QTest::keyClick(t.field, Qt::Key_Tab);
                          settle();
                          ASSERT_TRUE(t.form.other.hasFocus());
                      },
                      Shows::Beginning},
        NarrowBoxCase{"TypedAndLeftByAClick",
                      [](NarrowBoxTest& t) {
                          t.typeTheAmount();
                          t.click(t.host.widgetOf(t.form.other));
                          ASSERT_TRUE(t.form.other.hasFocus());
                      },
                      Shows::Beginning},
        // A check that refuses to let the user leave gives the focus back: the caret is where typing stopped.
        NarrowBoxCase{"TypedLeftAndGivenBackByTheProgram",
                      [](NarrowBoxTest& t) {
                          t.typeTheAmount();
                          t.click(t.host.widgetOf(t.form.other));
                          t.form.balance.setFocus();
                          settle();
                          ASSERT_TRUE(t.form.balance.hasFocus());
                      },
                      Shows::End}),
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
