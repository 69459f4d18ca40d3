#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Paints a busy window at a steady rate instead of after every change: a quick conversion run
// changes its rows, bar and counter far more often than anyone can see. Between beats Qt keeps
// collecting what changed; each beat paints only that, not the whole window. Exposing the window
// still paints at once.
class TPaintThrottle : public QObject {
    Q_OBJECT

public:
    TPaintThrottle(QWidget* window, int intervalMs);
    void Start();
    // Paints what is still waiting and lets the window paint itself again as usual.
    void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintNow();

    QWidget* FWindow;
    QTimer FTimer;
    bool FHeld = false;
    bool FPassing = false;
};
