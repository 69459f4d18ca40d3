#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Paints a busy widget at a steady rate instead of after every change: a quick conversion run
// changes its rows, bar and counter far more often than anyone can see.
class TPaintThrottle : public QObject {
    Q_OBJECT

public:
    TPaintThrottle(QWidget* widget, int intervalMs);
    void Start();
    // Something in the widget has changed: it is painted at the next beat.
    void MarkChanged() { FChanged = true; }
    // Paints once more and lets the widget paint itself again as usual.
    void Stop();

private:
    void PaintNow();

    QWidget* FWidget;
    QTimer FTimer;
    bool FChanged = false;
};
