#include "ChildExit.h"
#include "RunnerThreadStart.h"
#include "RunnerThreads.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using RunnerThreadStart::ReportEnd;
using RunnerThreadStart::StartNamedThread;

constexpr std::size_t kReadSize = 1024;

// Waits until fd is readable or the close event fires; true for fd.
bool WaitReadable(int fd, int closeEvent) {
    std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {closeEvent, POLLIN, 0}}};
    while (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return fds[1].revents == 0;
}

struct TReady {
    bool Output = false;
    bool Closed = false;
    bool ChildEnded = false;
};

// Waits until there is output, the close event fires, or the child ends (when pidFd is not -1),
// for at most timeoutMs (-1: no limit); nothing ready when the time is up.
TReady WaitForOutput(int output, int closeEvent, int pidFd, int timeoutMs) {
    std::array<pollfd, 3> fds{{{output, POLLIN, 0}, {closeEvent, POLLIN, 0}, {pidFd, POLLIN, 0}}};
    const nfds_t count = pidFd >= 0 ? 3 : 2;
    while (::poll(fds.data(), count, timeoutMs) < 0) {
        if (errno != EINTR)
            return {.Closed = true};
    }
    return {fds[0].revents != 0, fds[1].revents != 0, count == 3 && fds[2].revents != 0};
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::size_t BytesInPipe(int fd) {
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

// Reads until end of file; once the child has ended, for the grace period at most, so that a
// process it left behind holding the pipe open cannot hold the end of the run. What the child
// itself wrote is read whatever the time: when it ended, all of it was in the pipe already.
void ReadUntilEnd(TRunChannel& channel, int output, int pidFd) {
    std::array<char, kReadSize> chunk;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::size_t owed = 0; // the bytes in the pipe when the child ended
    for (;;) {
        if (deadline && owed == 0 && std::chrono::steady_clock::now() >= *deadline)
            return;
        const int timeout = deadline && owed == 0 ? MillisecondsUntil(*deadline) : -1;
        const TReady ready =
            WaitForOutput(output, channel.CloseEvent(), deadline ? -1 : pidFd, timeout);
        if (ready.Closed)
            return;
        if (ready.ChildEnded) {
            deadline = std::chrono::steady_clock::now() + kGraceAfterExit;
            owed = BytesInPipe(output);
        }
        if (!ready.Output)
            continue;
        const ssize_t count = ::read(output, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        // End of file, or an error a pipe does not recover from.
        if (count <= 0)
            return;
        owed -= std::min(owed, static_cast<std::size_t>(count));
        if (!channel.AppendOutput(chunk.data(), static_cast<std::size_t>(count)))
            return;
    }
}

void ReaderMain(std::shared_ptr<TRunChannel> channel, TUniqueFd output, TUniqueFd pidFd) {
    ReadUntilEnd(*channel, output.Get(), pidFd.Get());
    // Closed before the report, so that a child still writing after a detach sees its pipe
    // broken instead of blocking on it for ever.
    output.Reset();
    ReportEnd(*channel, [](TRunEvents& events) { events.ReaderEnded(); });
}

void WaitMain(std::shared_ptr<TRunChannel> channel, TUniqueFd pidFd, TUniqueFd input) {
    // Returns when the child ends or the runner detaches; a runner ends the child's process
    // group before it detaches, so the wait below is short either way.
    WaitReadable(pidFd.Get(), channel->CloseEvent());
    // Not reaped yet: the runner may signal the child's process group until it has heard of
    // the end, which is safe only while the child keeps its number.
    const TChildEnd end = WaitForChildEnd(pidFd.Get()).value_or(TChildEnd{kClosedExitCode, 0});
    input.Reset();
    if (ReportEnd(*channel, [end](TRunEvents& events) { events.WaitEnded(end); }))
        return; // the runner reaps it
    // Detached: the runner will not reap it. Should the runner have heard of the end just
    // before it detached, it has reaped the child already, and this finds no child.
    ReapChild(pidFd.Get());
}

} // namespace

void StartReaderThread(std::shared_ptr<TRunChannel> channel, TUniqueFd output, TUniqueFd pidFd) {
    StartNamedThread(kReaderThreadName, ReaderMain, std::move(channel), std::move(output),
                     std::move(pidFd));
}

void StartWaitThread(std::shared_ptr<TRunChannel> channel, TUniqueFd pidFd, TUniqueFd input) {
    StartNamedThread(kWaitThreadName, WaitMain, std::move(channel), std::move(pidFd),
                     std::move(input));
}
