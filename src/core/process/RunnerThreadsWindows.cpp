#include "ChildExit.h"
#include "RunnerThreadStart.h"
#include "RunnerThreads.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>
#include <windows.h>

namespace {

using RunnerThreadStart::ReportEnd;
using RunnerThreadStart::StartNamedThread;

constexpr std::size_t kReadSize = 1024;

HANDLE Raw(int handle) {
    return ::LongToHandle(handle);
}

DWORD MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::size_t BytesInPipe(HANDLE pipe) {
    DWORD count = 0;
    return ::PeekNamedPipe(pipe, nullptr, 0, nullptr, &count, nullptr) ? count : 0;
}

// One overlapped read of the output pipe at a time; a read still under way when the reader
// gives up is cancelled and waited for, since it writes into this object.
class TPipeRead {
public:
    explicit TPipeRead(HANDLE pipe) : FPipe(pipe) {
        FOverlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~TPipeRead() {
        if (FPending) {
            ::CancelIoEx(FPipe, &FOverlapped);
            DWORD count = 0;
            ::GetOverlappedResult(FPipe, &FOverlapped, &count, TRUE);
        }
        ::CloseHandle(FOverlapped.hEvent);
    }
    TPipeRead(const TPipeRead&) = delete;
    TPipeRead& operator=(const TPipeRead&) = delete;

    HANDLE Event() const { return FOverlapped.hEvent; }
    // Starts a read unless one is under way; false at end of file or on an error.
    bool Start() {
        if (FPending)
            return true;
        ::ResetEvent(FOverlapped.hEvent);
        if (::ReadFile(FPipe, FChunk.data(), static_cast<DWORD>(FChunk.size()), nullptr,
                       &FOverlapped) ||
            ::GetLastError() == ERROR_IO_PENDING) {
            FPending = true;
            return true;
        }
        return false;
    }
    // The bytes of the finished read; nothing at end of file or on an error.
    std::optional<std::size_t> Finish() {
        FPending = false;
        DWORD count = 0;
        if (!::GetOverlappedResult(FPipe, &FOverlapped, &count, FALSE) || count == 0)
            return std::nullopt;
        return count;
    }
    const char* Data() const { return FChunk.data(); }

private:
    HANDLE FPipe;
    OVERLAPPED FOverlapped{};
    std::array<char, kReadSize> FChunk{};
    bool FPending = false;
};

// Reads until end of file; once the child has ended, for the grace period at most, so that a
// process it left behind holding the pipe open cannot hold the end of the run. What the child
// itself wrote is read whatever the time: when it ended, all of it was in the pipe already.
void ReadUntilEnd(TRunChannel& channel, HANDLE output, HANDLE process) {
    TPipeRead read(output);
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::size_t owed = 0; // the bytes in the pipe when the child ended
    for (;;) {
        if (deadline && owed == 0 && std::chrono::steady_clock::now() >= *deadline)
            return;
        if (!read.Start())
            return;
        std::vector<HANDLE> waits{read.Event(), Raw(channel.CloseEvent())};
        if (!deadline)
            waits.push_back(process);
        const DWORD timeout = deadline && owed == 0 ? MillisecondsUntil(*deadline) : INFINITE;
        const DWORD ready = ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(),
                                                     FALSE, timeout);
        if (ready == WAIT_TIMEOUT)
            continue;
        if (ready == WAIT_OBJECT_0 + 1 || ready == WAIT_FAILED)
            return;
        if (ready == WAIT_OBJECT_0 + 2) {
            deadline = std::chrono::steady_clock::now() + kGraceAfterExit;
            owed = BytesInPipe(output);
            continue;
        }
        const std::optional<std::size_t> count = read.Finish();
        if (!count)
            return;
        owed -= std::min(owed, *count);
        if (!channel.AppendOutput(read.Data(), *count))
            return;
    }
}

void ReaderMain(std::shared_ptr<TRunChannel> channel, TUniqueFd output, TUniqueFd process) {
    ReadUntilEnd(*channel, Raw(output.Get()), Raw(process.Get()));
    // Closed before the report, so that a child still writing after a detach sees its pipe
    // broken instead of blocking on it for ever.
    output.Reset();
    ReportEnd(*channel, [](TRunEvents& events) { events.ReaderEnded(); });
}

void WaitMain(std::shared_ptr<TRunChannel> channel, TUniqueFd process, TUniqueFd input) {
    // Returns when the child ends or the runner detaches; a runner ends the child's job before
    // it detaches, so the wait below is short either way.
    const std::array<HANDLE, 2> waits{Raw(process.Get()), Raw(channel->CloseEvent())};
    ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
    const TChildEnd end = WaitForChildEnd(process.Get()).value_or(TChildEnd{kClosedExitCode, 0});
    input.Reset();
    ReportEnd(*channel, [end](TRunEvents& events) { events.WaitEnded(end); });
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
