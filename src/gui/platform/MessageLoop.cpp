/*
 * Runs the Qt event loop and keeps an exit code asked for before the loop starts. That code is
 * posted as a queued exit, so it takes effect only once exec is running.
 */
#include "MessageLoop.h"

#include <QCoreApplication>
#include <optional>

namespace {
std::optional<int> PendingExitCode;
bool LoopRunning = false;
} // namespace

int RunMessageLoop() {
    if (PendingExitCode) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [code = *PendingExitCode] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
        PendingExitCode.reset();
    }
    LoopRunning = true;
    const int exitCode = QCoreApplication::exec();
    LoopRunning = false;
    return exitCode;
}

void RequestTermination(int exitCode) {
    // Before the loop runs, only the first request is kept, and later ones are ignored.
    if (LoopRunning)
        QCoreApplication::exit(exitCode);
    else if (!PendingExitCode)
        PendingExitCode = exitCode;
}

void DiscardTerminationRequest() {
    PendingExitCode.reset();
}
