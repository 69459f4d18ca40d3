#include "RunnerThreads.h"

#include "ChildExit.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kReadSize = 1024;

// Waits until Fd is readable or the close event fires; true for Fd.
bool WaitReadable(int Fd, int CloseEvent) {
    std::array<pollfd, 2> fds{{{Fd, POLLIN, 0}, {CloseEvent, POLLIN, 0}}};
    while (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return fds[1].revents == 0;
}

void ReadUntilEnd(TRunChannel& Channel, int Output) {
    std::array<char, kReadSize> chunk;
    while (WaitReadable(Output, Channel.CloseEvent())) {
        const ssize_t count = ::read(Output, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        // End of file, or an error a pipe does not recover from.
        if (count <= 0)
            return;
        if (!Channel.AppendOutput(chunk.data(), static_cast<std::size_t>(count)))
            return;
    }
}

// False when the runner has detached and hears nothing more.
bool ReportEnd(TRunChannel& Channel, TRunChannel::TEventCall Report) {
    if (!Channel.HandOver(std::move(Report)))
        return false;
    Channel.Post([](TRunEvents& Events) { Events.ThreadEnded(); });
    return true;
}

// Named from here rather than by the thread itself, so that the name holds from the start.
template <class... TArgs> void StartNamedThread(const char* Name, TArgs&&... Args) {
    std::thread thread(std::forward<TArgs>(Args)...);
    ::pthread_setname_np(thread.native_handle(), Name);
    thread.detach();
}

void ReaderMain(std::shared_ptr<TRunChannel> Channel, TUniqueFd Output) {
    ReadUntilEnd(*Channel, Output.Get());
    // Closed before the report, so that a child still writing after a detach sees its pipe
    // broken instead of blocking on it for ever.
    Output.Reset();
    ReportEnd(*Channel, [](TRunEvents& Events) { Events.ReaderEnded(); });
}

void WaitMain(std::shared_ptr<TRunChannel> Channel, TUniqueFd PidFd, TUniqueFd Input) {
    // Returns when the child ends or the runner detaches; a runner ends the child's process
    // group before it detaches, so the wait below is short either way.
    WaitReadable(PidFd.Get(), Channel->CloseEvent());
    // Not reaped yet: the runner may signal the child's process group until it has heard of
    // the end, which is safe only while the child keeps its number.
    const uint32_t exitCode = WaitForExitCode(PidFd.Get()).value_or(kClosedExitCode);
    Input.Reset();
    if (ReportEnd(*Channel, [exitCode](TRunEvents& Events) { Events.WaitEnded(exitCode); }))
        return; // the runner reaps it
    // Detached: the runner will not reap it. Should the runner have heard of the end just
    // before it detached, it has reaped the child already, and this finds no child.
    ReapChild(PidFd.Get());
}

} // namespace

void StartReaderThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd Output) {
    StartNamedThread(kReaderThreadName, ReaderMain, std::move(Channel), std::move(Output));
}

void StartWaitThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd PidFd, TUniqueFd Input) {
    StartNamedThread(kWaitThreadName, WaitMain, std::move(Channel), std::move(PidFd),
                     std::move(Input));
}
