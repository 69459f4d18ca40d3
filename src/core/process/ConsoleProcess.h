#pragma once

#include "ConsoleLines.h"
#include "RunChannel.h"
#include "core/platform/Dispatcher.h"
#include "core/util/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

enum TProcessState { psReady, psWaiting };

// Runs one console program at a time as a child process, captures its stdout and stderr through
// one pipe, assembles the bytes into console lines and hands every line and, at the end, the
// exit code to its owner on the user-interface thread. Every member is for the
// user-interface thread.
// The child is reaped only once its end has been reported: until then its number, which is also
// its process group's, cannot pass to another process, so signalling the group is safe exactly
// while ProcessId() is not 0.
class TConsoleProcess : private TRunEvents {
public:
    explicit TConsoleProcess(TMainThreadDispatcher& dispatcher);
    // No child outlives its runner: destroying the runner while it has a child ends the child's
    // process group (SIGKILL) and detaches from the run, so that no further event arrives; the
    // child is still reaped once it has ended. The dispatcher must outlive the runner.
    virtual ~TConsoleProcess();
    TConsoleProcess(const TConsoleProcess&) = delete;
    TConsoleProcess& operator=(const TConsoleProcess&) = delete;

    // The program to start; kept trimmed of blanks and control characters at both ends.
    const std::string& ApplicationName() const { return FApplicationName; }
    void SetApplicationName(const std::string& value);
    // The child's arguments after its program name, passed as they are, never to a shell.
    const std::vector<std::string>& Arguments() const { return FArguments; }
    void SetArguments(std::vector<std::string> value) { FArguments = std::move(value); }

    // Each console line as it grows; see TReadEvent. The handler must not destroy the runner.
    TReadEvent OnRead;
    // The front of an over-long line, which the lines keep no more; see TCutEvent. The same
    // rule holds.
    TCutEvent OnCut;
    // Once per Run, after the last OnRead, when the child has ended and its output pipe has
    // reached end of file. The runner is idle by then, so the handler may call Run again, or
    // destroy the runner.
    // Exit code: the child's exit status, 128 + N after death by signal N.
    std::function<void(uint32_t exitCode)> OnTerminate;

    // Every line received since the owner last cleared it; Run does not clear it.
    std::vector<std::string>& ConsoleOutput() { return FConsoleOutput; }
    const std::vector<std::string>& ConsoleOutput() const { return FConsoleOutput; }
    // Non-zero from a successful Run until the child's end has been reported: the owner's
    // sign that the runner is busy.
    pid_t ProcessId() const { return FProcessId; }
    // The child's own process group, which also holds whatever the child starts; the child
    // leads it, so the id is the child's. 0 when idle.
    pid_t ProcessGroupId() const { return FProcessId; }
    TProcessState State() const { return FState; }
    // True once the child has ended, even while its end waits to be reported; false when idle.
    bool ProcessExited() const;
    // The signal that ended the last child, 0 when it exited by itself; read in OnTerminate.
    int TermSignal() const { return FTermSignal; }

    // Starts the child and returns once it exists; everything else arrives through the events.
    // Throws std::runtime_error while busy and std::system_error when the child cannot be
    // started.
    void Run();
    // Ends the child and everything it started (SIGKILL to its process group). The end is
    // reported as usual; a child that had ended already keeps its exit code. False when idle or
    // when the group is already gone.
    bool KillProcessGroup();

private:
    void OutputArrived() override;
    void ReaderEnded() override;
    void WaitEnded(TChildEnd end) override;
    void ThreadEnded() override;

    bool DrainOutput(std::size_t budget);
    void EndAndDetach(bool reapHere);
    void GoIdle();
    TLineTarget LineTarget() { return {FConsoleOutput, OnRead, &OnCut}; }

    TMainThreadDispatcher& FDispatcher;
    std::string FApplicationName;
    std::vector<std::string> FArguments;
    std::vector<std::string> FConsoleOutput;
    TConsoleLines FLines;
    TProcessState FState = psReady;
    pid_t FProcessId = 0;
    TUniqueFd FPidFd;
    // The wait thread has reported the child's end: from then on the runner reaps the child.
    bool FWaitEnded = false;
    int FRunningThreads = 0;
    uint32_t FExitCode = 0;
    int FTermSignal = 0;
    std::shared_ptr<TRunChannel> FChannel;
};
