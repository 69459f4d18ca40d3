#include "WrapToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TWrapToolButton::TWrapToolButton(QWidget* parent) : QToolButton(parent) {}

void TWrapToolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    if (option.toolButtonStyle != Qt::ToolButtonTextUnderIcon) {
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        return;
    }
    // The style draws the frame and the picture at the top; the caption goes into the same area
    // below the picture that the style would give it, wrapped at word breaks.
    const QString caption = option.text;
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const QRect textArea =
        rect().adjusted(frame, frame + option.iconSize.height() + 3, -frame, -frame - 1);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
}
