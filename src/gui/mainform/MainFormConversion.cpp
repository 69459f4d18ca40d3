// The main window's conversion run: planning, the workers' progress, and its end or stop.
#include "UnitMain.h"
#include "core/engine/ConversionPlanner.h"
#include "core/engine/LogKind.h"
#include "core/engine/ProgressText.h"
#include "core/engine/TEncoder.h"
#include "core/platform/Dialogs.h"
#include "core/profiles/SettingsStore.h"
#include "core/util/Paths.h"
#include "core/util/ScopeGuard.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/LineEditPath.h"
#include "gui/platform/PaintThrottle.h"
#include "gui/platform/QtText.h"
#include "gui/platform/TaskbarProgress.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <thread>

namespace {

namespace Texts {
constexpr const char* Error = "Error";
constexpr const char* AddFilesFirst = "Please add files first";
constexpr const char* ChooseFormat = "Please choose an output format.";
constexpr const char* NoOutputFolder = "Unable to create output folder.";
constexpr const char* TooManyProcesses = "Number of processes is greater than cpu/core count.";
constexpr const char* NoCommands =
    "Did not create any commands. Perhaps source files no longer exist?";
constexpr const char* Info = "Info";
constexpr const char* StopQuestion = "Stop converting?";
constexpr const char* Question = "Question";
constexpr const char* Finished = "Finished converting.";
constexpr const char* Stopped = "Stopped by user.";
} // namespace Texts

constexpr std::uint64_t EmptyTaskbarMaximum = 2147483647;

unsigned ProcessorCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// About 25 pictures a second are all a run needs to look live.
constexpr int ConvertPanelPaintInterval = 40;

void TMainForm::CreateWorkers() {
    FConvertPaint = new TPaintThrottle(ui->ConvertPnl, ConvertPanelPaintInterval);
    TEncoderHost& host = *this;
    for (std::size_t i = 0; i < FProcesses.size(); ++i) {
        FProcesses[i] = std::make_unique<TEncoder>(host, FDispatcher);
        FProcesses[i]->SetID(static_cast<int>(i));
    }
}

void TMainForm::StopWorkers() {
    for (const auto& worker : FProcesses)
        if (worker->CommandCount() > 0)
            worker->Stop();
}

// With no entry chosen the count the machine suits is used.
int TMainForm::ParallelCount() const {
    const int index = ui->ProcessList->currentIndex();
    return index >= 0 ? index + 1 : DefaultProcessIndex(ProcessorCount()) + 1;
}

void TMainForm::StartBtnClick() {
    if (FFiles->Count() == 0) {
        Dialogs().ShowMessageBox({Texts::AddFilesFirst, Texts::Error, TMsgIcon::miError, {}, mbOK});
        return;
    }
    if (ui->FormatList->currentText().trimmed().isEmpty()) {
        Dialogs().ShowMessageBox({Texts::ChooseFormat, Texts::Error, TMsgIcon::miError, {}, mbOK});
        return;
    }
    if (!PrepareOutputFolder())
        return;
    ResetRun();
    const int parallel = ParallelCount();
    if (ProcessorCount() < static_cast<unsigned>(parallel))
        AddToLog(lkProgram, Texts::TooManyProcesses);

    std::vector<std::string> sources;
    for (int row = 0; row < FFiles->Count(); ++row)
        sources.push_back(FFiles->Path(row));
    TConversionPlanner planner({FCalibrePath, OutputFolder(), ToStd(ui->FormatList->currentText()),
                                parallel, ui->CreateFolderBtn->isChecked(),
                                ui->DontIfSameBtn->isChecked()},
                               sources);
    ReportingErrors([&] {
        const TScopeGuard endGeneration([this] { SetPanelState(TPanelState::psNormal); });
        PlanCommands(planner);
        LogCommands();
        StartWorkers();
    });
    TakeNextDrop();
    if (FTotalCMDCount < 1) {
        Dialogs().ShowMessageBox(
            {Texts::NoCommands, Texts::Info, TMsgIcon::miInformation, {}, mbOK});
        return;
    }
    OpenRun(parallel);
}

bool TMainForm::PrepareOutputFolder() {
    const std::string folder = OutputFolder();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (!IsExistingFolder(folder)) {
        Dialogs().ShowMessageBox(
            {Texts::NoOutputFolder, Texts::Error, TMsgIcon::miError, {}, mbOK});
        return false;
    }
    return true;
}

void TMainForm::ResetRun() {
    for (const auto& worker : FProcesses)
        worker->ResetValues();
    FTotalCMDCount = 0;
    FProgressRows->Clear();
    ui->ProgressBar->setValue(0);
    if (FLogForm) {
        FLogForm->ClearLog(lkCommand);
        FLogForm->ClearLog(lkError);
    }
}

void TMainForm::PlanCommands(TConversionPlanner& planner) {
    planner.OnLog = [this](const std::string& line) { AddToLog(lkProgram, line); };
    planner.OnFolderError = [this](const std::string& folder) {
        Dialogs().ShowMessageBox(
            {"Can not create folder: " + folder, FTitle, TMsgIcon::miError, {}, mbOK | mbCancel});
    };
    ui->CreateCMDBar->setRange(0, FFiles->Count());
    ui->CreateCMDBar->setValue(0);
    SetPanelState(TPanelState::psGeneratingCommands);
    // The list cannot change meanwhile: the normal panel takes no input and drops wait.
    for (int row = 0; row < FFiles->Count(); ++row) {
        QCoreApplication::processEvents();
        ui->CreateCMDBar->setValue(row + 1);
        planner.AddRow(FFiles->Path(row), FFiles->IsChecked(row));
    }
    for (std::size_t w = 0; w < planner.Workers().size(); ++w)
        for (const TConverterCommand& command : planner.Workers()[w])
            FProcesses[w]->AddCommand(command);
}

void TMainForm::LogCommands() {
    for (const auto& worker : FProcesses) {
        if (worker->CommandCount() == 0)
            continue;
        AddToLog(lkCommand, "Process " + std::to_string(worker->ID() + 1) + " commands:");
        for (const TConverterCommand& command : worker->Commands())
            AddToLog(lkCommand, "   " + CommandLineText(command));
    }
    AddToLog(lkCommand, "");
}

void TMainForm::StartWorkers() {
    for (const auto& worker : FProcesses) {
        if (worker->CommandCount() == 0)
            continue;
        FTotalCMDCount += worker->CommandCount();
        worker->Start();
    }
}

void TMainForm::OpenRun(int parallel) {
    ui->ProgressBar->setRange(0, FTotalCMDCount);
    ui->ProgressLabel->setText(ToQt(ProgressLabelText(0, FTotalCMDCount)));
    AddToLog(lkProgram, "Converting " + std::to_string(FTotalCMDCount) + " files.");
    AddToLog(lkProgram, "Using " + std::to_string(parallel) + " threads.");
    AddToLog(lkProgram, "");
    SetTaskbarState(this, tbsNormal);
    setWindowTitle(ToQt(StartCaption(FTitle)));
    SetPanelState(TPanelState::psConverting);
    FConvertPaint->Start();
}

void TMainForm::UpdateProgress() {
    ui->ProgressBar->setValue(std::min(ui->ProgressBar->value() + 1, ui->ProgressBar->maximum()));
    const int position = ui->ProgressBar->value();
    FConvertPaint->MarkChanged();
    ui->ProgressLabel->setText(ToQt(ProgressLabelText(position, FTotalCMDCount)));
    SetTaskbarValue(this, static_cast<std::uint64_t>(position),
                    static_cast<std::uint64_t>(ui->ProgressBar->maximum()));
    setWindowTitle(ToQt(ProgressCaption(position, ui->ProgressBar->maximum(), FTitle)));
}

void TMainForm::PosTimerTimer() {
    int done = 0;
    for (const auto& worker : FProcesses)
        if (worker->CommandCount() > 0)
            done += worker->FilesDone();
    if (done == FTotalCMDCount)
        CloseRun(Texts::Finished);
}

void TMainForm::StopBtnClick() {
    if (Dialogs().ShowMessageBox(
            {Texts::StopQuestion, Texts::Question, TMsgIcon::miQuestion, {}, mbYes | mbNo}) !=
            mbYes ||
        FPanelState != TPanelState::psConverting) // the run may have ended while asking
        return;
    StopWorkers();
    CloseRun(Texts::Stopped);
}

void TMainForm::CloseRun(const std::string& reason) {
    FConvertPaint->Stop();
    SetPanelState(TPanelState::psNormal);
    SetTaskbarValue(this, 0, EmptyTaskbarMaximum);
    AddToLog(lkProgram, reason);
    AddToLog(lkProgram, "==END==");
    AddToLog(lkProgram, "");
    setWindowTitle(ToQt(FTitle));
}

// Rows come fast in a quick run: the list scrolls once per pass of the event loop.
int TMainForm::AddProgressRow(const std::string& caption) {
    const int row = FProgressRows->Append(ToQt(caption));
    FConvertPaint->MarkChanged();
    if (!FScrollPending) {
        FScrollPending = true;
        QTimer::singleShot(0, this, [this] {
            FScrollPending = false;
            ui->ProgressList->scrollToBottom();
        });
    }
    return row;
}

void TMainForm::SetProgressRowState(int row, TRowState state) {
    FProgressRows->SetState(row, state);
    FConvertPaint->MarkChanged();
}

std::string TMainForm::OutputFolder() const {
    return FOutFolder->Get();
}
