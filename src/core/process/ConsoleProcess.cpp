#include "ConsoleProcess.h"

#include "ChildExit.h"
#include "GroupGuard.h"
#include "ProcessSpawn.h"
#include "RunnerThreads.h"
#include "core/util/Text.h"

#include <array>
#include <stdexcept>

namespace {

constexpr std::size_t kParseSlice = 1024;
// What one output event parses at most before it lets other events run: a flood must not hold
// the window.
constexpr std::size_t kParsePerEvent = 64 * kParseSlice;

} // namespace

TConsoleProcess::TConsoleProcess(TMainThreadDispatcher& dispatcher) : FDispatcher(dispatcher) {}

TConsoleProcess::~TConsoleProcess() {
    if (FState == psWaiting)
        EndAndDetach(false);
}

void TConsoleProcess::SetApplicationName(const std::string& value) {
    FApplicationName = TrimBlanks(value);
}

void TConsoleProcess::Run() {
    if (FState == psWaiting)
        throw std::runtime_error("Cannot perform this operation when process is running");
    TRunEvents& events = *this;
    auto channel = std::make_shared<TRunChannel>(FDispatcher, events);
    TSpawnedChild child = SpawnConsoleChild(FApplicationName, FArguments);

    FState = psWaiting;
    FRunningThreads = 2;
    FProcessId = child.Pid;
    TGroupGuard::Instance().Watch(child.Pid);
    FPidFd = std::move(child.PidFd);
    FExitCode = 0;
    FTermSignal = 0;
    FLines.Reset();
    FChannel = channel;

    bool waitStarted = false;
    try {
        StartWaitThread(channel, FPidFd.Duplicate(), std::move(child.Input));
        waitStarted = true;
        StartReaderThread(channel, std::move(child.Output), FPidFd.Duplicate());
    } catch (...) {
        // Without both threads the run cannot be reported: it is abandoned with its child.
        EndAndDetach(!waitStarted);
        throw;
    }
}

bool TConsoleProcess::ProcessExited() const {
    return FState == psWaiting && ChildHasEnded(FPidFd.Get());
}

bool TConsoleProcess::KillProcessGroup() {
    if (FState != psWaiting)
        return false;
    return ::KillProcessGroup(FProcessId);
}

void TConsoleProcess::OutputArrived() {
    if (!DrainOutput(kParsePerEvent))
        FChannel->RepostOutput();
}

void TConsoleProcess::ReaderEnded() {
    DrainOutput(SIZE_MAX);
    FLines.DeliverRest(LineTarget());
}

void TConsoleProcess::WaitEnded(TChildEnd end) {
    FExitCode = end.ExitCode;
    FTermSignal = end.Signal;
    FWaitEnded = true;
}

void TConsoleProcess::ThreadEnded() {
    if (FState != psWaiting || --FRunningThreads > 0)
        return;
    GoIdle();
    // A copy, so that the handler may even destroy the runner.
    const auto onTerminate = OnTerminate;
    if (onTerminate)
        onTerminate(FExitCode);
}

// Parses pending output up to budget bytes; true when it has all been taken.
bool TConsoleProcess::DrainOutput(std::size_t budget) {
    std::array<char, kParseSlice> slice;
    try {
        std::size_t parsed = 0;
        while (parsed < budget) {
            const std::size_t count = FChannel->TakeOutput(slice.data(), slice.size());
            if (count == 0)
                return true;
            FLines.Parse({slice.data(), count}, LineTarget());
            parsed += count;
        }
        return false;
    } catch (...) {
        // The owner's event threw: what is still pending must not wait for the next read.
        FChannel->RepostOutput();
        throw;
    }
}

// Ends the child's process group while the child is surely not reaped yet, then lets the run go
// unreported. The wait thread reaps the child, unless it has reported the end already or there
// is no wait thread (reapHere).
void TConsoleProcess::EndAndDetach(bool reapHere) {
    KillProcessGroup();
    TGroupGuard::Instance().Forget(FProcessId);
    if (reapHere)
        ReapChild(FPidFd.Get());
    FChannel->Detach();
    GoIdle();
}

void TConsoleProcess::GoIdle() {
    if (FProcessId != 0)
        TGroupGuard::Instance().Forget(FProcessId);
    if (FWaitEnded)
        ReapChild(FPidFd.Get()); // returns at once: the child has ended
    FWaitEnded = false;
    FPidFd.Reset();
    FState = psReady;
    FProcessId = 0;
    FRunningThreads = 0;
    if (FChannel) {
        FChannel->Finish();
        FChannel.reset();
    }
}
