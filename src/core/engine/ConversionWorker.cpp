#include "ConversionWorker.h"

#include "ConverterPercent.h"
#include "EndText.h"
#include "WorkFolder.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <algorithm>
#include <exception>
#include <filesystem>

TConversionWorker::TConversionWorker(TRunServices& run, TMainThreadDispatcher& dispatcher)
    : FRun(run), FDispatcher(dispatcher), FProcess(NewRunner()) {}

std::unique_ptr<TConsoleProcess> TConversionWorker::NewRunner() {
    auto runner = std::make_unique<TConsoleProcess>(FDispatcher);
    runner->OnRead = [this](const std::string& s, bool startsOnNewLine) {
        ProcessRead(s, startsOnNewLine);
    };
    runner->OnCut = [this](std::string_view front, bool ofNewLine) {
        FRecord.AddCut(front, ofNewLine);
    };
    runner->OnTerminate = [this](uint32_t exitCode) { ProcessTerminate(exitCode); };
    return runner;
}

void TConversionWorker::ResetValues() {
    // The old runner ends its child and detaches: no report of it reaches this run.
    if (FProcess->ProcessId() != 0)
        FProcess = NewRunner();
    FCommands.clear();
    FCommandIndex = 0;
    FLastLine.clear();
    FProcess->ConsoleOutput().clear();
    FStoppedByUser = false;
    FQueueEnded = false;
    FWorkFolder.clear(); // the run's work folder goes as a whole
    FRecord.Discard();
}

void TConversionWorker::AddCommand(TConverterCommand command) {
    FCommands.push_back(std::move(command));
}

std::string TConversionWorker::CurrentFile() const {
    if (FQueueEnded || FCommandIndex >= CommandCount())
        return {};
    return CommandName();
}

const std::string& TConversionWorker::CommandName() const {
    return CurrentCommand().DisplayName;
}

const TConverterCommand& TConversionWorker::CurrentCommand() const {
    return FCommands[static_cast<std::size_t>(FCommandIndex)];
}

bool TConversionWorker::Start() {
    if (FProcess->ProcessId() != 0 || FCommands.empty())
        return false;
    if (!IsExistingFile(FCommands.front().Program))
        FailAll("Can not find the converter " + FCommands.front().Program);
    else
        RunFrom(0);
    return true;
}

// Launches the command at index; a command whose child cannot be started fails like a
// conversion does, with the reason in the error log, and the queue goes on.
// A worker whose own queue has run out takes over work still queued elsewhere.
void TConversionWorker::RunFrom(int index) {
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

bool TConversionWorker::TakeOver() {
    std::optional<TConverterCommand> command = FRun.TakeOverCommand(FID);
    if (!command)
        return false;
    FCommands.push_back(std::move(*command));
    return true;
}

int TConversionWorker::QueuedCount() const {
    if (FQueueEnded)
        return 0;
    // The command at the index runs, or is about to.
    return std::max(0, CommandCount() - FCommandIndex - 1);
}

TConverterCommand TConversionWorker::GiveUpLastQueued() {
    TConverterCommand command = std::move(FCommands.back());
    FCommands.pop_back();
    return command;
}

// Without its converter no command can run: each ends at once as failed, with the reason, so
// that the run still comes to its end.
void TConversionWorker::FailAll(const std::string& reason) {
    for (FCommandIndex = 0; FCommandIndex < CommandCount(); ++FCommandIndex) {
        FItem = FRun.StartProgressRow(CurrentCommand());
        CommandFailed({reason}, {});
    }
    EndQueue();
}

// Leaves the current command's error block (what the converter said, then how it ended) and
// reports it failed, with the last line it said as the reason.
void TConversionWorker::CommandFailed(const std::vector<std::string>& said,
                                      const std::vector<std::string>& ending,
                                      std::optional<std::uint32_t> exitCode) {
    std::vector<std::string> lines = said;
    lines.insert(lines.end(), ending.begin(), ending.end());
    FRun.SaveToLog(FID, lines, CommandName());
    FStatus = wkStopped;
    FRun.CommandEnded(FItem, {CurrentCommand(), ocFailed, LastNonBlankLine(said), exitCode});
}

void TConversionWorker::EndQueue() {
    FQueueEnded = true;
    FStatus = wkDone;
}

void TConversionWorker::Launch() {
    FStatus = wkConverting;
    FItem = FRun.StartProgressRow(CurrentCommand());
    MakeCommandOutputFolder();
    // The converter writes into a folder of its own; only a finished book gets the final name.
    FWorkFolder = FRun.NewConversionFolder();
    const TConverterCommand command =
        WritingInto(CurrentCommand(), FWorkFolder, FRun.OutputFolder());
    std::filesystem::create_directories(FolderOf(OutputOf(command)));
    FWorkFile = OutputOf(command);
    FRecord.Begin(FRun.ConsoleFolder(), CommandName());
    const TConverterCommand routed = FRun.Routed(command);
    FProcess->SetApplicationName(routed.Program);
    FProcess->SetArguments(routed.Arguments);
    FProcess->Run();
}

// Makes the folder the current command writes into, when it is missing: the run's output
// folder, which the planner made, and below it the parent-folder part of the command's display
// name. A folder that is still missing afterwards is named in the program log.
void TConversionWorker::MakeCommandOutputFolder() {
    const std::string subFolder = FolderOf(CurrentFile());
    const std::string folder =
        subFolder.empty() ? FRun.OutputFolder() : FRun.OutputFolder() + "/" + subFolder;
    if (IsExistingFolder(folder))
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!IsExistingFolder(folder))
        FRun.AddToLog(lkProgram, "Unable to find/create directory " + folder);
}

// The record keeps what the error block needs; the runner's own copy of the lines would grow
// with every line of a chatty converter.
void TConversionWorker::ProcessRead(const std::string& s, bool startsOnNewLine) {
    FRecord.Add(s, startsOnNewLine);
    FProcess->ConsoleOutput().clear();
    FLastLine = std::string(TrimBlanks(s));
    if (const auto percent = ConverterPercent(s); percent && !FStoppedByUser)
        FRun.SetProgressRowPercent(FItem, *percent);
}

void TConversionWorker::ProcessTerminate(uint32_t exitCode) {
    if (FStoppedByUser) {
        DropWork(); // whatever the child wrote before it was killed
        FRecord.Discard();
        // Stop has reported the end; the queue goes no further
    } else {
        CommandEnded(exitCode);
        if (FQueueEnded)
            ++FCommandIndex; // ended just before Stop: it counts, and nothing follows
        else
            RunFrom(FCommandIndex + 1);
    }
    FRun.ChildEnded();
}

// Reports how the command ended to the run. A converter that says it succeeded but left no book
// has failed as well.
void TConversionWorker::CommandEnded(uint32_t exitCode) {
    std::vector<std::string> failure;
    if (exitCode != 0)
        failure = {EndText(exitCode, FProcess->TermSignal())};
    else if (const auto problem = PlaceOutput(FWorkFile, OutputOf(CurrentCommand())))
        failure = {EndText(exitCode, 0), *problem};
    DropWork();
    if (failure.empty()) {
        FRecord.Discard();
        FStatus = wkStopped;
        FRun.CommandEnded(FItem, {CurrentCommand(), ocConverted, {}, exitCode});
    } else {
        CommandFailed(FRecord.Keep(), failure, exitCode);
    }
    FProcess->ConsoleOutput().clear();
    FLastLine.clear();
}

void TConversionWorker::DropWork() {
    if (!FWorkFolder.empty())
        RemoveFolderTree(FWorkFolder);
    FWorkFolder.clear();
}

void TConversionWorker::Stop() {
    if (FProcess->ProcessId() == 0)
        return;
    // Asked before the kill, after which any child would have ended.
    const bool exited = FProcess->ProcessExited();
    // Also ends whatever the child started; safe even when the child has ended, since it is not
    // reaped before its end has been reported.
    FProcess->KillProcessGroup();
    FQueueEnded = true;
    FStatus = wkStopped;
    if (exited)
        return; // a conversion that has ended counts as ended: its report marks the row
    // The partial book goes now, not only once the end has been reported.
    if (!FWorkFolder.empty())
        RemoveFolderTree(FWorkFolder);
    FStoppedByUser = true;
    FRun.CommandEnded(FItem, {CurrentCommand(), ocStopped, {}, std::nullopt});
}
