#include "WrapToolButton.h"

#include <QPen>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

constexpr int FocusMarkWidth = 2;

// The style draws no focus mark on a flat tool button; a frame in the highlight colour shows
// where the keyboard is.
void DrawFocusMark(QStylePainter& painter, const QStyleOptionToolButton& option) {
    if (!(option.state & QStyle::State_HasFocus))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(option.palette.color(QPalette::Highlight), FocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = FocusMarkWidth / 2.0 + 1;
    painter.drawRoundedRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.restore();
}

} // namespace

TWrapToolButton::TWrapToolButton(QWidget* parent) : QToolButton(parent) {}

void TWrapToolButton::SetMenuIndicator(bool on) {
    FMenuIndicator = on;
    update();
}

void TWrapToolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The arrow a popup mode with a menu gives; the menu itself is opened on click.
    if (FMenuIndicator)
        option.features |= QStyleOptionToolButton::HasMenu;
    if (option.toolButtonStyle != Qt::ToolButtonTextUnderIcon) {
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        DrawFocusMark(painter, option);
        return;
    }
    // The style draws the frame and the picture at the top; the caption goes into the same area
    // below the picture that the style would give it, wrapped at word breaks.
    const QString caption = option.text;
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    DrawFocusMark(painter, option);

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const QRect textArea =
        rect().adjusted(frame, frame + option.iconSize.height() + 3, -frame, -frame - 1);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}
