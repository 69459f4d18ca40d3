#pragma once

#include "ConsoleRecord.h"
#include "ConverterCommand.h"
#include "RunServices.h"
#include "core/process/ConsoleProcess.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum TWorkerStatus { wkConverting, wkStopped, wkDone };

// One conversion worker: runs the commands the planner gave it one after another, each as a
// child process, and reports every command's end to its run.
class TConversionWorker {
public:
    TConversionWorker(TRunServices& run, TMainThreadDispatcher& dispatcher);

    // Forgets the previous run. A child of a stopped run whose end has not been reported yet
    // is let go, so that its late report can touch nothing of the next run.
    void ResetValues();
    void AddCommand(TConverterCommand command);
    // Launches the first command; false when it ran nothing, because the runner still holds a
    // child of an earlier run or the queue is empty. Without its converter every command of the
    // queue fails at once, naming the converter.
    bool Start();
    // Ends the running child and everything it started, and reports its command stopped; the
    // queue goes no further. A child that had ended already counts as ended: its end, reported
    // as usual, is its command's outcome, by its exit code.
    void Stop();

    int ID() const { return FID; }
    void SetID(int id) { FID = id; }
    // The last console line of the running command, trimmed.
    const std::string& LastLine() const { return FLastLine; }
    TWorkerStatus Status() const { return FStatus; }
    const std::vector<TConverterCommand>& Commands() const { return FCommands; }
    int CommandCount() const { return static_cast<int>(FCommands.size()); }
    int FilesDone() const { return FCommandIndex; }
    // Commands not started yet.
    int QueuedCount() const;
    // Removes the last command not started yet and hands it over; the queue must have one.
    TConverterCommand GiveUpLastQueued();
    // The display name of the command being converted; empty once the queue has ended.
    std::string CurrentFile() const;
    // The runner's child while one runs, else 0.
    pid_t ProcessId() const { return FProcess->ProcessId(); }

private:
    std::unique_ptr<TConsoleProcess> NewRunner();
    void RunFrom(int index);
    void EndQueue();
    bool TakeOver();
    void Launch();
    void MakeCommandOutputFolder();
    void ProcessRead(const std::string& s, bool startsOnNewLine);
    void ProcessTerminate(uint32_t exitCode);
    void CommandEnded(uint32_t exitCode);
    void CommandFailed(const std::vector<std::string>& said, const std::vector<std::string>& ending,
                       std::optional<std::uint32_t> exitCode = std::nullopt);
    void FailAll(const std::string& reason);
    // Removes the current command's work folder with whatever its converter wrote.
    void DropWork();
    const TConverterCommand& CurrentCommand() const;
    const std::string& CommandName() const;

    TRunServices& FRun;
    TMainThreadDispatcher& FDispatcher;
    std::unique_ptr<TConsoleProcess> FProcess;
    std::vector<TConverterCommand> FCommands;
    int FCommandIndex = 0;
    std::string FLastLine;
    TConsoleRecord FRecord;
    // The current command's work folder, empty when it has none, and the file its converter
    // writes in there.
    std::string FWorkFolder;
    std::string FWorkFile;
    TWorkerStatus FStatus = wkStopped;
    bool FStoppedByUser = false;
    bool FQueueEnded = false;
    int FID = 0;
    int FItem = -1;
};
