#include "PaintThrottle.h"

#include <QWidget>

TPaintThrottle::TPaintThrottle(QWidget* widget, int intervalMs) : QObject(widget), FWidget(widget) {
    FTimer.setInterval(intervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TPaintThrottle::PaintNow);
}

void TPaintThrottle::Start() {
    FWidget->setUpdatesEnabled(false);
    FTimer.start();
}

void TPaintThrottle::Stop() {
    FTimer.stop();
    FWidget->setUpdatesEnabled(true);
}

void TPaintThrottle::PaintNow() {
    if (!FChanged)
        return;
    FChanged = false;
    FWidget->setUpdatesEnabled(true);
    FWidget->repaint();
    FWidget->setUpdatesEnabled(false);
}
