#include "PaintThrottle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

TPaintThrottle::TPaintThrottle(QWidget* window, int intervalMs) : QObject(window), FWindow(window) {
    FTimer.setInterval(intervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TPaintThrottle::PaintNow);
}

void TPaintThrottle::Start() {
    if (FTimer.isActive())
        return;
    FWindow->installEventFilter(this);
    FTimer.start();
}

void TPaintThrottle::Stop() {
    FTimer.stop();
    FWindow->removeEventFilter(this);
    PaintNow();
}

// Qt asks a window to paint what changed with one update request, and asks again only after it
// has been handled; holding it back lets the changes of a whole beat gather into one painting.
bool TPaintThrottle::eventFilter(QObject* watched, QEvent* event) {
    if (!FPassing && watched == FWindow && event->type() == QEvent::UpdateRequest) {
        FHeld = true;
        return true;
    }
    return false;
}

void TPaintThrottle::PaintNow() {
    if (!FHeld)
        return;
    FHeld = false;
    FPassing = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(FWindow, &request);
    FPassing = false;
}
