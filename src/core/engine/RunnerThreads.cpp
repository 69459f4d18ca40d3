#include "RunnerThreads.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kReadSize = 1024;
constexpr uint32_t kSignalExitBase = 128;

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

// An ended child's exit status, or 128 + N after death by signal N, as a shell reports it.
uint32_t ExitCodeOf(int Code, int Status) {
    if (Code == CLD_KILLED || Code == CLD_DUMPED)
        return kSignalExitBase + static_cast<uint32_t>(Status);
    return static_cast<uint32_t>(Status);
}

// Blocks until the child has ended and reaps it, so that no zombie is left behind.
uint32_t ReapChild(int PidFd) {
    siginfo_t info{};
    while (::waitid(P_PIDFD, static_cast<id_t>(PidFd), &info, WEXITED) < 0) {
        if (errno != EINTR)
            return kClosedExitCode;
    }
    return ExitCodeOf(info.si_code, info.si_status);
}

void ReportEnd(TRunChannel& Channel, TRunChannel::TEventCall Report) {
    if (Channel.HandOver(std::move(Report)))
        Channel.Post([](TRunEvents& Events) { Events.ThreadEnded(); });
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
    const bool childEnded = WaitReadable(PidFd.Get(), Channel->CloseEvent());
    // Even after the close event the child is waited for, only to reap it; nothing is
    // reported then, since the close event fires only when the runner has detached.
    const uint32_t status = ReapChild(PidFd.Get());
    const uint32_t exitCode = childEnded ? status : kClosedExitCode;
    Input.Reset();
    PidFd.Reset();
    ReportEnd(*Channel, [exitCode](TRunEvents& Events) { Events.WaitEnded(exitCode); });
}

} // namespace

void StartReaderThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd Output) {
    StartNamedThread(kReaderThreadName, ReaderMain, std::move(Channel), std::move(Output));
}

void StartWaitThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd PidFd, TUniqueFd Input) {
    StartNamedThread(kWaitThreadName, WaitMain, std::move(Channel), std::move(PidFd),
                     std::move(Input));
}
