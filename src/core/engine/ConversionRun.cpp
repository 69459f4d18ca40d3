#include "ConversionRun.h"

#include "ConsoleFolder.h"
#include "core/diagnostics/LogKind.h"
#include "core/util/Paths.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

constexpr const char* TooManyProcesses = "Number of processes is greater than cpu/core count.";
constexpr const char* Finished = "Finished converting.";
constexpr const char* Stopped = "Stopped by user.";

} // namespace

unsigned ProcessorCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

TConversionRun::TConversionRun(TRunView& view, TMainThreadDispatcher& dispatcher) : FView(view) {
    TRunServices& host = *this;
    for (std::size_t i = 0; i < FProcesses.size(); ++i) {
        FProcesses[i] = std::make_unique<TConversionWorker>(host, dispatcher);
        FProcesses[i]->SetID(static_cast<int>(i));
    }
}

// No conversion outlives the program.
TConversionRun::~TConversionRun() {
    StopWorkers();
}

const TConversionWorker& TConversionRun::Worker(int index) const {
    return *FProcesses.at(static_cast<std::size_t>(index));
}

void TConversionRun::Begin(const TPlanOptions& choices, const std::vector<std::string>& sources) {
    for (const auto& worker : FProcesses)
        worker->ResetValues();
    FChoices = choices;
    FChoices.OutputFolder = WithoutTrailingSlash(FChoices.OutputFolder);
    // Also clears what a program that was killed left in the output folder.
    FWork.Reset(FChoices.OutputFolder);
    // The whole outputs of earlier runs' failures are kept within a bound, not for ever.
    PruneConsoleFolder(FConsoleFolder);
    FMade = FEnded = FFailed = FConverted = FSkipped = 0;
    FStopped = false;
    FOpen = false;
    FRetryable = false;
    FWorkEnded = false;
    FListChanged = false;
    FConvertedCommands.clear();
    FRows.clear();
    FStartedCommands.clear();
    FTimeLeft.Reset();
    if (ProcessorCount() < static_cast<unsigned>(FChoices.Parallel))
        AddToLog(lkProgram, TooManyProcesses);
    FPlanner = std::make_unique<TConversionPlanner>(FChoices, sources);
    FPlanner->OnLog = [this](const std::string& line) { AddToLog(lkProgram, line); };
}

void TConversionRun::BeginRetry() {
    std::vector<TConverterCommand> commands = RetryCommands();
    const TPlanOptions choices = FChoices;
    Begin(choices, {});
    for (TConverterCommand& command : commands)
        FPlanner->Deal(std::move(command));
}

std::vector<TConverterCommand> TConversionRun::MadeCommands() const {
    std::vector<TConverterCommand> commands;
    // Dealt round-robin: the n-th command of the run is command n / workers of worker n % workers.
    // The planner's lists keep the dealing; a worker's queue changes when another takes over.
    const std::size_t workers = FPlanner ? FPlanner->Workers().size() : 0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(FMade); ++n)
        commands.push_back(FPlanner->Workers()[n % workers].at(n / workers));
    return commands;
}

std::vector<TConverterCommand> TConversionRun::RetryCommands() const {
    std::vector<TConverterCommand> commands;
    if (!FRetryable || FOpen)
        return commands;
    for (TConverterCommand& command : MadeCommands())
        if (!FConvertedCommands.contains(command.Arguments))
            commands.push_back(std::move(command));
    return commands;
}

TRunCounts TConversionRun::Counts() const {
    return {FConverted, FMade, FFailed, FSkipped, FStopped};
}

std::string TConversionRun::TimeLeft() const {
    return FOpen ? FTimeLeft.Text(TTimeLeftEstimate::TClock::now()) : std::string();
}

void TConversionRun::Launch() {
    const auto& dealt = FPlanner->Workers();
    for (std::size_t w = 0; w < dealt.size(); ++w)
        for (const TConverterCommand& command : dealt[w])
            FProcesses[w]->AddCommand(command);
    LogCommands();
    // All counted before any starts: a worker may take over commands of those after it.
    for (const auto& worker : FProcesses)
        FMade += worker->CommandCount();
    AddRows();
    ReportSkips();
    for (const auto& worker : FProcesses)
        if (worker->CommandCount() > 0)
            worker->Start();
}

void TConversionRun::LogCommands() {
    for (const auto& worker : FProcesses) {
        if (worker->CommandCount() == 0)
            continue;
        AddToLog(lkCommand, "Process " + std::to_string(worker->ID() + 1) + " commands:");
        for (const TConverterCommand& command : worker->Commands())
            AddToLog(lkCommand, "   " + CommandLineText(command));
    }
    AddToLog(lkCommand, "");
}

// Every command has its row from the start, in the order made, so the counter stands over all
// of them; each row's book size is its share of the work the time left is told from.
void TConversionRun::AddRows() {
    std::vector<long long> bytes;
    for (const TConverterCommand& command : MadeCommands()) {
        FRows[command.Arguments] = FView.AddProgressRow(command);
        std::error_code ec;
        const auto size = std::filesystem::file_size(command.Arguments.front(), ec);
        bytes.push_back(ec ? 0 : static_cast<long long>(size));
    }
    FTimeLeft.Begin(TTimeLeftEstimate::TClock::now(), std::move(bytes));
}

void TConversionRun::ReportSkips() {
    for (const TConversionPlanner::TSkip& skip : FPlanner->Skipped()) {
        ++FSkipped;
        FView.ShowResult(-1, skip.Source,
                         {rkSkipped, skip.Why, std::string(FileNameOf(skip.Source))});
    }
}

// What was still queued when the run was stopped never started. One that had ended just before
// Stop reports its end later, as it came.
void TConversionRun::ReportNotStarted() {
    for (const TConverterCommand& command : MadeCommands()) {
        if (FStartedCommands.contains(command.Arguments))
            continue;
        const int row = FRows.at(command.Arguments);
        FView.SetProgressRowState(row, rsNotStarted);
        FView.ShowResult(row, command.Arguments.front(), {rkNotStarted, {}, command.DisplayName});
    }
}

bool TConversionRun::Open() {
    if (FMade < 1)
        return false;
    FOpen = true;
    AddToLog(lkProgram, "Converting " + std::to_string(FMade) + " files.");
    AddToLog(lkProgram, "Using " + std::to_string(FChoices.Parallel) + " threads.");
    AddToLog(lkProgram, "");
    FView.RunOpened(FMade);
    // Commands that could not even be started have ended already.
    if (FEnded > 0)
        FView.UpdateProgress(FEnded, FMade);
    return true;
}

void TConversionRun::CheckEnd() {
    if (FWarm)
        FWarm->CheckStart();
    if (FOpen && FEnded >= FMade)
        Close(Finished);
}

void TConversionRun::Stop() {
    if (!FOpen)
        return;
    StopWorkers();
    FStopped = true;
    ReportNotStarted();
    Close(Stopped);
}

void TConversionRun::StopWorkers() {
    for (const auto& worker : FProcesses)
        if (worker->CommandCount() > 0)
            worker->Stop();
}

void TConversionRun::Close(const std::string& reason) {
    FOpen = false;
    FRetryable = !FListChanged && FConverted < FMade;
    AddToLog(lkProgram, ConvertedText(Counts()) + ".");
    if (const std::string failed = FailedText(Counts()); !failed.empty())
        AddToLog(lkProgram, failed + ".");
    AddToLog(lkProgram, reason);
    AddToLog(lkProgram, "==END==");
    AddToLog(lkProgram, "");
    FWorkEnded = true;
    RemoveWorkWhenIdle();
    FView.RunClosed();
}

// Nothing of a run that has ended stays in the output folder (an e-reader's, perhaps). A child
// stopped a moment ago, or one that had ended just before Stop and still has its book to place,
// keeps the folder until its end has been dealt with.
void TConversionRun::RemoveWorkWhenIdle() {
    if (!FWorkEnded)
        return;
    for (const auto& worker : FProcesses)
        if (worker->ProcessId() != 0)
            return;
    FWorkEnded = false;
    FWork.Remove();
}

void TConversionRun::ChildEnded() {
    RemoveWorkWhenIdle();
}

int TConversionRun::StartProgressRow(const TConverterCommand& command) {
    const auto found = FRows.find(command.Arguments);
    const int row = found != FRows.end() ? found->second : FView.AddProgressRow(command);
    FStartedCommands.insert(command.Arguments);
    FView.SetProgressRowState(row, rsConverting);
    return row;
}

void TConversionRun::SetProgressRowPercent(int row, int percent) {
    FView.SetProgressRowPercent(row, percent);
    FTimeLeft.Percent(row, percent, TTimeLeftEstimate::TClock::now());
}

// A stopped command only marks its row: the run closes by Stop, not by its ends. Every other end
// counts once, converted or failed, and moves the progress on.
void TConversionRun::CommandEnded(int row, const TCommandOutcome& outcome) {
    const bool converted = outcome.Kind == ocConverted;
    const std::vector<std::string>& arguments = outcome.Command.Arguments;
    const std::string source = arguments.empty() ? std::string() : arguments.front();
    switch (outcome.Kind) {
    case ocSkipped:
        return;
    case ocStopped:
        FView.SetProgressRowState(row, rsStopped);
        FView.ShowResult(row, source, {rkStopped, {}, outcome.Command.DisplayName});
        return;
    case ocConverted:
        ++FConverted;
        break;
    case ocFailed:
        ++FFailed;
        break;
    }
    FTimeLeft.Ended(row, TTimeLeftEstimate::TClock::now());
    FView.SetProgressRowState(row, converted ? rsDone : rsError);
    FView.CommandEnded(row, outcome);
    if (converted)
        FConvertedCommands.insert(arguments);
    if (!source.empty())
        FView.ShowResult(row, source,
                         {converted ? rkConverted : rkFailed,
                          converted ? OutputOf(outcome.Command) : outcome.Reason,
                          outcome.Command.DisplayName});
    ++FEnded;
    if (FOpen)
        FView.UpdateProgress(FEnded, FMade);
}

std::string TConversionRun::OutputFolder() const {
    return FChoices.OutputFolder;
}

std::string TConversionRun::NewConversionFolder() {
    return FWork.NewConversionFolder();
}

void TConversionRun::AddToLog(int id, const std::string& msg) {
    FView.AddToLog(id, msg);
}

// The error log numbers a worker's blocks as the command log numbers its commands, from 1.
void TConversionRun::SaveToLog(int processId, const std::vector<std::string>& msgs,
                               const std::string& fileName) {
    FView.SaveToLog(processId + 1, msgs, fileName);
}

TConverterCommand TConversionRun::Routed(const TConverterCommand& command) {
    TConverterCommand routed = command;
    if (FWarm)
        FWarm->Route(routed.Program, routed.Arguments);
    return routed;
}

std::optional<TConverterCommand> TConversionRun::TakeOverCommand(int id) {
    TConversionWorker* busiest = nullptr;
    for (const auto& worker : FProcesses)
        if (worker->ID() != id && worker->QueuedCount() > 0 &&
            (!busiest || worker->QueuedCount() > busiest->QueuedCount()))
            busiest = worker.get();
    if (!busiest)
        return std::nullopt;
    TConverterCommand command = busiest->GiveUpLastQueued();
    AddToLog(lkCommand,
             "Process " + std::to_string(id + 1) + " takes over:" + CommandLineText(command));
    return command;
}
