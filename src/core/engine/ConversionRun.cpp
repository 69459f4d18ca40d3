#include "ConversionRun.h"

#include "LogKind.h"
#include "core/util/Paths.h"

#include <algorithm>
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
    TEncoderHost& host = *this;
    for (std::size_t i = 0; i < FProcesses.size(); ++i) {
        FProcesses[i] = std::make_unique<TEncoder>(host, dispatcher);
        FProcesses[i]->SetID(static_cast<int>(i));
    }
}

// No conversion outlives the program.
TConversionRun::~TConversionRun() {
    StopWorkers();
}

const TEncoder& TConversionRun::Worker(int index) const {
    return *FProcesses.at(static_cast<std::size_t>(index));
}

void TConversionRun::Begin(const TPlanOptions& choices, const std::vector<std::string>& sources) {
    for (const auto& worker : FProcesses)
        worker->ResetValues();
    FChoices = choices;
    FChoices.OutputFolder = WithoutTrailingSlash(FChoices.OutputFolder);
    // Also clears what a program that was killed left in the output folder.
    FWork.Reset(FChoices.OutputFolder);
    FMade = FEnded = FFailed = 0;
    FOpen = false;
    if (ProcessorCount() < static_cast<unsigned>(FChoices.Parallel))
        AddToLog(lkProgram, TooManyProcesses);
    FPlanner = std::make_unique<TConversionPlanner>(FChoices, sources);
    FPlanner->OnLog = [this](const std::string& line) { AddToLog(lkProgram, line); };
}

void TConversionRun::Launch() {
    const auto& dealt = FPlanner->Workers();
    for (std::size_t w = 0; w < dealt.size(); ++w)
        for (const TConverterCommand& command : dealt[w])
            FProcesses[w]->AddCommand(command);
    LogCommands();
    for (const auto& worker : FProcesses) {
        if (worker->CommandCount() == 0)
            continue;
        FMade += worker->CommandCount();
        worker->Start();
    }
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
    if (FOpen && FEnded >= FMade)
        Close(Finished);
}

void TConversionRun::Stop() {
    if (!FOpen)
        return;
    StopWorkers();
    Close(Stopped);
}

void TConversionRun::StopWorkers() {
    for (const auto& worker : FProcesses)
        if (worker->CommandCount() > 0)
            worker->Stop();
}

void TConversionRun::Close(const std::string& reason) {
    FOpen = false;
    AddToLog(lkProgram, reason);
    AddToLog(lkProgram, "==END==");
    AddToLog(lkProgram, "");
    FView.RunClosed();
}

int TConversionRun::AddProgressRow(const std::string& caption) {
    return FView.AddProgressRow(caption);
}

void TConversionRun::SetProgressRowState(int row, TRowState state) {
    if (state == rsError)
        ++FFailed;
    FView.SetProgressRowState(row, state);
}

std::string TConversionRun::OutputFolder() const {
    return FChoices.OutputFolder;
}

std::string TConversionRun::NewConversionFolder() {
    return FWork.NewConversionFolder();
}

void TConversionRun::AddToLog(int ID, const std::string& MSG) {
    FView.AddToLog(ID, MSG);
}

void TConversionRun::SaveToLog(int ProcessID, const std::vector<std::string>& MSGs,
                               const std::string& FileName) {
    FView.SaveToLog(ProcessID, MSGs, FileName);
}

void TConversionRun::UpdateProgress() {
    ++FEnded;
    if (FOpen)
        FView.UpdateProgress(FEnded, FMade);
}
