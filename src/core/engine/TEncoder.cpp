#include "TEncoder.h"

#include "ConverterPercent.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <algorithm>
#include <exception>
#include <filesystem>

TEncoder::TEncoder(TEncoderHost& host, TMainThreadDispatcher& dispatcher)
    : FHost(host), FDispatcher(dispatcher), FProcess(NewRunner()) {}

std::unique_ptr<TJvCreateProcess> TEncoder::NewRunner() {
    auto runner = std::make_unique<TJvCreateProcess>(FDispatcher);
    runner->OnRead = [this](const std::string& S, bool) { ProcessRead(S); };
    runner->OnTerminate = [this](uint32_t ExitCode) { ProcessTerminate(ExitCode); };
    return runner;
}

void TEncoder::ResetValues() {
    // The old runner ends its child and detaches: no report of it reaches this run.
    if (FProcess->ProcessId() != 0)
        FProcess = NewRunner();
    FCommands.clear();
    FCommandIndex = 0;
    FConsoleOutput.clear();
    FProcess->ConsoleOutput().clear();
    FStoppedByUser = false;
    FQueueEnded = false;
}

void TEncoder::AddCommand(TConverterCommand command) {
    FCommands.push_back(std::move(command));
}

std::string TEncoder::CurrentFile() const {
    if (FQueueEnded || FCommandIndex >= CommandCount())
        return {};
    return CommandName();
}

const std::string& TEncoder::CommandName() const {
    return FCommands[static_cast<std::size_t>(FCommandIndex)].DisplayName;
}

void TEncoder::Start() {
    if (FProcess->ProcessId() != 0)
        FConsoleOutput = "not 0";
    else if (FCommands.empty())
        FConsoleOutput = "0 cmd";
    else if (!IsExistingFile(FCommands.front().Program))
        FConsoleOutput = "encoder";
    else
        RunFrom(0);
}

// Launches the command at index; a command whose child cannot be started fails like a
// conversion does, with the reason in the error log, and the queue goes on.
// A worker whose own queue has run out takes over work still queued elsewhere.
void TEncoder::RunFrom(int index) {
    FCommandIndex = index;
    while (FCommandIndex < CommandCount() || TakeOver()) {
        try {
            Launch(FCommandIndex);
            return;
        } catch (const std::exception& e) {
            FHost.SetProgressRowState(FItem, rsError);
            FHost.SaveToLog(FID, {e.what()}, CurrentFile());
            FHost.CommandFinished(FCommands[static_cast<std::size_t>(FCommandIndex)], false,
                                  {e.what()});
            FEncoderStatus = esStopped;
            FHost.UpdateProgress();
            ++FCommandIndex;
        }
    }
    EndQueue();
}

bool TEncoder::TakeOver() {
    std::optional<TConverterCommand> command = FHost.TakeOverCommand(FID);
    if (!command)
        return false;
    FCommands.push_back(std::move(*command));
    return true;
}

int TEncoder::QueuedCount() const {
    if (FQueueEnded)
        return 0;
    // The command at the index runs, or is about to.
    return std::max(0, CommandCount() - FCommandIndex - 1);
}

TConverterCommand TEncoder::GiveUpLastQueued() {
    TConverterCommand command = std::move(FCommands.back());
    FCommands.pop_back();
    return command;
}

void TEncoder::EndQueue() {
    FQueueEnded = true;
    FEncoderStatus = esDone;
}

void TEncoder::Launch(int index) {
    const TConverterCommand command = FHost.Routed(FCommands[static_cast<std::size_t>(index)]);
    FProcess->SetApplicationName(command.Program);
    FProcess->SetArguments(command.Arguments);
    FEncoderStatus = esEncoding;
    FItem = FHost.AddProgressRow(CurrentFile());
    MakeCommandOutputFolder();
    FProcess->Run();
}

// Makes the folder the current command writes into, when it is missing: the run's output
// folder, which the planner made, and below it the parent-folder part of the command's display
// name. A folder that is still missing afterwards is named in the program log.
void TEncoder::MakeCommandOutputFolder() {
    const std::string subFolder = FolderOf(CurrentFile());
    const std::string folder =
        subFolder.empty() ? FHost.OutputFolder() : FHost.OutputFolder() + "/" + subFolder;
    if (IsExistingFolder(folder))
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!IsExistingFolder(folder))
        FHost.AddToLog(lkProgram, "Unable to find/create directory " + folder);
}

void TEncoder::ProcessRead(const std::string& S) {
    FConsoleOutput = std::string(TrimBlanks(S));
    if (const auto percent = ConverterPercent(S); percent && !FStoppedByUser)
        FHost.SetProgressRowPercent(FItem, *percent);
}

void TEncoder::ProcessTerminate(uint32_t ExitCode) {
    if (FStoppedByUser)
        return; // Stop has marked the row; the queue goes no further
    CommandEnded(ExitCode);
    if (FQueueEnded)
        ++FCommandIndex; // ended just before Stop: it counts, and nothing follows
    else
        RunFrom(FCommandIndex + 1);
}

// Marks the row by the exit code and reports the end of the current command to the host.
void TEncoder::CommandEnded(uint32_t ExitCode) {
    if (ExitCode != 0) {
        FHost.SetProgressRowState(FItem, rsError);
        FHost.SaveToLog(FID, FProcess->ConsoleOutput(), CommandName());
    } else {
        FHost.SetProgressRowState(FItem, rsDone);
    }
    FHost.CommandFinished(FCommands[static_cast<std::size_t>(FCommandIndex)], ExitCode == 0,
                          FProcess->ConsoleOutput());
    FProcess->ConsoleOutput().clear();
    FEncoderStatus = esStopped;
    FHost.UpdateProgress();
    FConsoleOutput.clear();
}

void TEncoder::Stop() {
    if (FProcess->ProcessId() == 0)
        return;
    // Asked before the kill, after which any child would have ended.
    const bool exited = FProcess->ProcessExited();
    // Also ends whatever the child started; safe even when the child has ended, since it is not
    // reaped before its end has been reported.
    FProcess->KillProcessGroup();
    FQueueEnded = true;
    FEncoderStatus = esStopped;
    if (exited)
        return; // a conversion that has ended counts as ended: its report marks the row
    FHost.SetProgressRowState(FItem, rsStopped);
    FStoppedByUser = true;
}
