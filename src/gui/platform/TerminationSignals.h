#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a call on the user-interface thread, so that a program
// asked to end by the desktop, a closed terminal or Ctrl+C ends its conversions and keeps its
// settings as when its window is closed. The handler only writes the signal's number to a pipe
// that the event loop watches. One instance at a time; the signals' earlier handling returns
// when it goes.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(std::function<void(int signal)> onSignal,
                                 QObject* parent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

private:
    void Arrived();

    std::function<void(int signal)> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};
