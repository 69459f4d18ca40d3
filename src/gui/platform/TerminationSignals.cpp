/*
 * Uses a self-pipe: the signal handler writes the signal's number as one byte into a non-blocking
 * pipe, and a socket notifier on the read end calls back on the object's thread. The pipe and the
 * saved earlier handlers are file-level state, so they belong to one instance at a time. The
 * destructor restores those handlers before closing the pipe.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe the handler writes to; -1 while no instance lives.
int SignalPipe[2] = {-1, -1};
struct sigaction Previous[kSignals.size()];

// Only what is safe in a signal handler: one write, errno kept.
void Handler(int signal) {
    const int saved = errno;
    // The signal numbers handled here fit in one byte.
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &number, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int signal)> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal)) {
    // The pipe is non-blocking, so a full pipe makes the handler's write fail instead of hanging,
    // and the reading loop stops once the pipe is drained.
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Can not watch the termination signals.");
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::Arrived);
    struct sigaction action = {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &Previous[i]);
}

TTerminationSignals::~TTerminationSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &Previous[i], nullptr);
    delete FNotifier;
    for (int& fd : SignalPipe) {
        ::close(fd);
        fd = -1;
    }
}

void TTerminationSignals::Arrived() {
    unsigned char number = 0;
    // Reads every queued byte, because several signals can arrive before one notification.
    while (::read(SignalPipe[0], &number, 1) == 1)
        if (FOnSignal)
            FOnSignal(number);
}
