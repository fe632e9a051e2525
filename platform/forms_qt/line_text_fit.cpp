#include "platform/forms_qt/line_text_fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

#include "platform/forms_qt/text_surface.h"

namespace forms_qt {

namespace {

// The share of the box's own font a text may shrink to, in tenths: smaller
// digits are no longer read at a glance.
constexpr int kSmallestTenths = 8;
// Qt's one-line field keeps these margins around its text, inside its contents.
constexpr int kHorizontalMargin = 2;

QStyleOptionFrame panelOf(const QLineEdit& field) {
    QStyleOptionFrame panel;
    panel.initFrom(&field);
    panel.rect = field.contentsRect();
    panel.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (field.isReadOnly()) panel.state |= QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

// The room for the text: the field's contents less its text margins.
QRect textRoom(const QLineEdit& field) {
    const QStyleOptionFrame panel = panelOf(field);
    return field.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &field).marginsRemoved(field.textMargins());
}

int lineWidth(const QLineEdit& field) { return textRoom(field).width() - 2 * kHorizontalMargin; }

// Whether the field lays the text out whole at the font, as Qt's field
// decides it: the text's advance and the caret's pixel within the line.
bool fits(const QLineEdit& field, const QFont& font, const QString& text) {
    return static_cast<int>(std::lround(QFontMetricsF(font, &field).horizontalAdvance(text))) + 1 <= lineWidth(field);
}

int sizeOf(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSize(); }

QFont ofSize(QFont font, int size) {
    if (font.pixelSize() > 0) font.setPixelSize(size);
    else font.setPointSize(size);
    return font;
}

}  // namespace

LineTextFit::LineTextFit(QLineEdit& field) : QObject(&field), field_(field), own_(field.font()) {
    field.installEventFilter(this);
    QObject::connect(&field, &QLineEdit::textChanged, this, [this] { refit(); });
}

void LineTextFit::refit() {
    const QString text = field_.echoMode() == QLineEdit::Normal ? field_.text() : field_.displayText();
    QFont shown = own_;
    const int size = sizeOf(own_);
    if (size > 0 && !fits(field_, own_, text)) {
        const int smallest = (size * kSmallestTenths + 9) / 10;
        shown = ofSize(own_, smallest);
        for (int s = size - 1; s > smallest; --s) {
            if (fits(field_, ofSize(own_, s), text)) {
                shown = ofSize(own_, s);
                break;
            }
        }
    }
    if (shown == field_.font()) return;
    fitting_ = true;
    field_.setFont(shown);
    fitting_ = false;
}

bool LineTextFit::drawsCut() const {
    return field_.echoMode() == QLineEdit::Normal && !field_.hasSelectedText() &&
           !userTypesInto(field_, field_.isReadOnly()) && !fits(field_, field_.font(), field_.text());
}

// Draws as Qt's field draws a text that fits it (on the left, centred in
// height, as the runtime's boxes align it), the text's end replaced by an
// ellipsis where it leaves the box.
void LineTextFit::drawCut() {
    QPainter painter(&field_);
    const QStyleOptionFrame panel = panelOf(field_);
    field_.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, &field_);
    const QRect room = textRoom(field_);
    painter.setClipRect(room);
    const QFontMetrics metrics = field_.fontMetrics();
    const QString shown = metrics.elidedText(field_.text(), Qt::ElideRight, lineWidth(field_) - 1);
    const int height = std::max(metrics.boundingRect(shown).height(), metrics.height());
    const int top = room.y() + (room.height() - height + 1) / 2;
    painter.setPen(field_.palette().color(QPalette::Text));
    painter.drawText(QPoint(room.x() + kHorizontalMargin, top + metrics.ascent()), shown);
}

bool LineTextFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &field_) return false;
    switch (event->type()) {
        case QEvent::FontChange:
            if (!fitting_) {
                own_ = field_.font();
                refit();
            }
            break;
        case QEvent::Resize: refit(); break;
        case QEvent::Paint:
            if (!drawsCut()) return false;
            drawCut();
            return true;
        default: break;
    }
    return false;
}

}  // namespace forms_qt
