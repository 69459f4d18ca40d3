#include "TEncoder.h"

#include "ConverterPercent.h"
#include "EndText.h"
#include "WorkFolder.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <algorithm>
#include <exception>
#include <filesystem>

TEncoder::TEncoder(TEncoderHost& host, TMainThreadDispatcher& dispatcher)
    : FHost(host), FDispatcher(dispatcher), FProcess(NewRunner()) {}

std::unique_ptr<TJvCreateProcess> TEncoder::NewRunner() {
    auto runner = std::make_unique<TJvCreateProcess>(FDispatcher);
    runner->OnRead = [this](const std::string& S, bool StartsOnNewLine) {
        ProcessRead(S, StartsOnNewLine);
    };
    runner->OnCut = [this](std::string_view Front, bool OfNewLine) {
        FRecord.AddCut(Front, OfNewLine);
    };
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
    FWorkFolder.clear(); // the run's work folder goes as a whole
    FRecord.Discard();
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
    return CurrentCommand().DisplayName;
}

const TConverterCommand& TEncoder::CurrentCommand() const {
    return FCommands[static_cast<std::size_t>(FCommandIndex)];
}

void TEncoder::Start() {
    if (FProcess->ProcessId() != 0)
        FConsoleOutput = "not 0";
    else if (FCommands.empty())
        FConsoleOutput = "0 cmd";
    else if (!IsExistingFile(FCommands.front().Program))
        FailAll("Can not find the converter " + FCommands.front().Program);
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
            Launch();
            return;
        } catch (const std::exception& e) {
            DropWork();
            FRecord.Discard();
            CommandFailed({e.what()}, {});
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

// Without its converter no command can run: each ends at once as failed, with the reason, so
// that the run still comes to its end.
void TEncoder::FailAll(const std::string& reason) {
    FConsoleOutput = "encoder";
    for (FCommandIndex = 0; FCommandIndex < CommandCount(); ++FCommandIndex) {
        FItem = FHost.AddProgressRow(CurrentFile());
        CommandFailed({reason}, {});
    }
    EndQueue();
}

// Marks the current command's row "Error", leaves its error block (what the converter said, then
// how it ended) and counts its end.
void TEncoder::CommandFailed(const std::vector<std::string>& said,
                             const std::vector<std::string>& ending) {
    FHost.SetProgressRowState(FItem, rsError);
    std::vector<std::string> lines = said;
    lines.insert(lines.end(), ending.begin(), ending.end());
    FHost.SaveToLog(FID, lines, CommandName());
    FHost.CommandFinished(CurrentCommand(), false, said);
    FEncoderStatus = esStopped;
    FHost.UpdateProgress();
}

void TEncoder::EndQueue() {
    FQueueEnded = true;
    FEncoderStatus = esDone;
}

void TEncoder::Launch() {
    FEncoderStatus = esEncoding;
    FItem = FHost.AddProgressRow(CurrentFile());
    MakeCommandOutputFolder();
    // The converter writes into a folder of its own; only a finished book gets the final name.
    FWorkFolder = FHost.NewConversionFolder();
    const TConverterCommand command =
        WritingInto(CurrentCommand(), FWorkFolder, FHost.OutputFolder());
    std::filesystem::create_directories(FolderOf(OutputOf(command)));
    FWorkFile = OutputOf(command);
    FRecord.Begin(FHost.ConsoleFolder(), CommandName());
    const TConverterCommand routed = FHost.Routed(command);
    FProcess->SetApplicationName(routed.Program);
    FProcess->SetArguments(routed.Arguments);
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

// The record keeps what the error block needs; the runner's own copy of the lines would grow
// with every line of a chatty converter.
void TEncoder::ProcessRead(const std::string& S, bool StartsOnNewLine) {
    FRecord.Add(S, StartsOnNewLine);
    FProcess->ConsoleOutput().clear();
    FConsoleOutput = std::string(TrimBlanks(S));
    if (const auto percent = ConverterPercent(S); percent && !FStoppedByUser)
        FHost.SetProgressRowPercent(FItem, *percent);
}

void TEncoder::ProcessTerminate(uint32_t ExitCode) {
    if (FStoppedByUser) {
        DropWork(); // whatever the child wrote before it was killed
        FRecord.Discard();
        // Stop has marked the row; the queue goes no further
    } else {
        CommandEnded(ExitCode);
        if (FQueueEnded)
            ++FCommandIndex; // ended just before Stop: it counts, and nothing follows
        else
            RunFrom(FCommandIndex + 1);
    }
    FHost.ChildEnded();
}

// Marks the row by how the command ended and reports its end to the host. A converter that
// says it succeeded but left no book has failed as well.
void TEncoder::CommandEnded(uint32_t ExitCode) {
    std::vector<std::string> failure;
    if (ExitCode != 0)
        failure = {EndText(ExitCode, FProcess->TermSignal())};
    else if (const auto problem = PlaceOutput(FWorkFile, OutputOf(CurrentCommand())))
        failure = {EndText(ExitCode, 0), *problem};
    DropWork();
    if (failure.empty()) {
        FRecord.Discard();
        FHost.SetProgressRowState(FItem, rsDone);
        FHost.CommandFinished(CurrentCommand(), true, {});
        FEncoderStatus = esStopped;
        FHost.UpdateProgress();
    } else {
        CommandFailed(FRecord.Keep(), failure);
    }
    FProcess->ConsoleOutput().clear();
    FConsoleOutput.clear();
}

void TEncoder::DropWork() {
    if (!FWorkFolder.empty())
        RemoveFolderTree(FWorkFolder);
    FWorkFolder.clear();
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
    // The partial book goes now, not only once the end has been reported.
    if (!FWorkFolder.empty())
        RemoveFolderTree(FWorkFolder);
    FHost.SetProgressRowState(FItem, rsStopped);
    FStoppedByUser = true;
}
