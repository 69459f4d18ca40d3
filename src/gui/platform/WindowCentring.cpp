/*
 * Centres one widget's frame over another's by passing both frame rectangles to the core's
 * CentredOrigin and moving the widget to the result.
 */
#include "WindowCentring.h"

#include "core/platform/Centring.h"

#include <QWidget>

void CentreOverWindow(QWidget& window, const QWidget& owner) {
    const QRect area = owner.frameGeometry();
    const QSize own = window.frameGeometry().size();
    const TPoint origin = CentredOrigin({area.x(), area.y()}, {area.width(), area.height()},
                                        {own.width(), own.height()});
    window.move(origin.X, origin.Y);
}
