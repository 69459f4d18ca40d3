#pragma once

#include <QEvent>
#include <QObject>
#include <QWindow>
#include <ctime>
#include <unistd.h>

inline double ClockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double MonotonicMs() {
    return ClockMs(CLOCK_MONOTONIC);
}

// The moment a window first appeared, and the CPU time the process had used until then, which
// other load on the machine disturbs much less.
struct TShown {
    double AtMs;
    double CpuMs;
};

// Writes when the first window is exposed to the pipe and ends the process at once.
class TFirstExpose : public QObject {
public:
    explicit TFirstExpose(int pipe) : FPipe(pipe) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && qobject_cast<QWindow*>(watched) &&
            static_cast<QWindow*>(watched)->isExposed()) {
            const TShown shown{MonotonicMs(), ClockMs(CLOCK_PROCESS_CPUTIME_ID)};
            [[maybe_unused]] const auto written = ::write(FPipe, &shown, sizeof shown);
            ::_exit(0);
        }
        return false;
    }

private:
    int FPipe;
};
