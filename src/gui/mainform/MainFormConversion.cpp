// The main window's conversion run: planning, the workers' progress, and its end or stop.
#include "UnitMain.h"
#include "core/diagnostics/LogKind.h"
#include "core/engine/ConversionRun.h"
#include "core/engine/ProgressText.h"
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

namespace {

namespace Texts {
constexpr const char* Error = "Error";
constexpr const char* AddFilesFirst = "Please add files first";
constexpr const char* ChooseFormat = "Please choose an output format.";
constexpr const char* NoOutputFolder = "Unable to create output folder.";
// Relative to what the program was started in, which the user neither sees nor chose.
constexpr std::string_view RelativeOutputFolder =
    "The output folder must be a full path, starting with / or ~/: ";
constexpr const char* NoCommands =
    "Did not create any commands. Perhaps source files no longer exist?";
constexpr const char* Info = "Info";
constexpr const char* StopQuestion = "Stop converting?";
constexpr const char* Question = "Question";
} // namespace Texts

} // namespace

// Ten pictures a second are all a run (and the making of its commands) needs to look live; more
// would cost the program more of the CPU than the converters can spare.
constexpr int ConvertPanelPaintInterval = 100;

void TMainForm::CreateWorkers() {
    FConvertPaint = new TPaintThrottle(this, ConvertPanelPaintInterval);
    TRunView& view = *this;
    FRun = std::make_unique<TConversionRun>(view, FDispatcher);
    SetUpRunResults();
    FRun->SetConsoleFolder(ConsoleFolder());
    FWarmHost = std::make_unique<TWarmHost>(
        FDispatcher, [this](const std::string& line) { AddToLog(lkProgram, line); });
}

// The warm converter loads Calibre once for the whole session instead of once a book.
void TMainForm::StartWarmHost() {
    if (!FWarm)
        return;
    FWarmHost->Start(WarmToolsIn(ProgramFolder()));
    FRun->UseWarmHost(FWarmHost.get());
}

// With no entry chosen the count the machine suits is used.
int TMainForm::ParallelCount() const {
    const int index = ui->ProcessList->currentIndex();
    return index >= 0 ? index + 1 : DefaultProcessIndex(ProcessorCount()) + 1;
}

// The run works with the choices as they are now; later edits reach the next run only.
TPlanOptions TMainForm::RunChoices() const {
    return {FCalibrePath,
            OutputFolder(),
            ToStd(ui->FormatList->currentText()),
            ParallelCount(),
            ui->CreateFolderBtn->isChecked(),
            ui->DontIfSameBtn->isChecked(),
            ui->SkipExistingBtn->isChecked()};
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
    ResetRunView();
    // The generation panel's bar would otherwise repaint at once for every book; a run that
    // opens keeps the pace until it closes.
    FConvertPaint->Start();
    const TScopeGuard paintAsUsual([this] {
        if (!FRun->IsOpen())
            FConvertPaint->Stop();
    });
    FRun->Begin(RunChoices(), FFiles->Paths());
    ReportingErrors([&] {
        const TScopeGuard endGeneration([this] { EndGeneration(); });
        if (PlanCommands()) {
            StartWarmHost();
            FRun->Launch();
        }
    });
    if (FCloseAfterGeneration) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!FRun->Open() && !FRun->Planner().Cancelled())
        Dialogs().ShowMessageBox(
            {Texts::NoCommands, Texts::Info, TMsgIcon::miInformation, {}, mbOK});
    // Drops that waited are taken in now, so that their rows count in no run but the next.
    TakeNextDrop();
}

bool TMainForm::PrepareOutputFolder() {
    const std::string folder = OutputFolder();
    if (!folder.empty() && !IsAbsolutePath(folder)) {
        Dialogs().ShowMessageBox({std::string(Texts::RelativeOutputFolder) + folder,
                                  Texts::Error,
                                  TMsgIcon::miError,
                                  {},
                                  mbOK});
        return false;
    }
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

void TMainForm::ResetRunView() {
    FProgressRows->Clear();
    ClearRunResults();
    ui->ProgressBar->setValue(0);
    if (FLogForm) {
        FLogForm->ClearLog(lkCommand);
        FLogForm->ClearLog(lkError);
    }
}

// Walks the source list behind the generation panel; false when a close asked for meanwhile
// ended the step, so that no converter starts.
bool TMainForm::PlanCommands() {
    TConversionPlanner& planner = FRun->Planner();
    planner.OnFolderError = [this](const std::string& folder) {
        return Dialogs().ShowMessageBox({"Can not create folder: " + folder,
                                         FTitle,
                                         TMsgIcon::miError,
                                         {},
                                         mbOK | mbCancel}) != mbCancel;
    };
    ui->CreateCMDBar->setRange(0, FFiles->Count());
    ui->CreateCMDBar->setValue(0);
    SetPanelState(TPanelState::psGeneratingCommands);
    // The list cannot change meanwhile: the normal panel takes no input and drops wait.
    for (int row = 0; row < FFiles->Count(); ++row) {
        QCoreApplication::processEvents();
        if (FCloseAfterGeneration)
            return false;
        ui->CreateCMDBar->setValue(row + 1);
        planner.AddRow(FFiles->Path(row), FFiles->IsChecked(row));
        if (planner.Cancelled())
            return false;
    }
    return !FCloseAfterGeneration;
}

void TMainForm::EndGeneration() {
    SetPanelState(TPanelState::psNormal);
}

void TMainForm::RunOpened(int total) {
    ui->ProgressBar->setRange(0, total);
    ui->ProgressLabel->setText(ToQt(ProgressLabelText(0, total)));
    SetTaskbarValue(this, 0, static_cast<std::uint64_t>(total));
    setWindowTitle(ToQt(StartCaption(FTitle)));
    SetPanelState(TPanelState::psConverting);
    FConvertPaint->Start();
}

void TMainForm::UpdateProgress(int ended, int total) {
    ui->ProgressBar->setValue(std::min(ended, ui->ProgressBar->maximum()));
    ui->ProgressLabel->setText(ToQt(ProgressLabelText(ended, total)));
    SetTaskbarValue(this, static_cast<std::uint64_t>(ended), static_cast<std::uint64_t>(total));
    setWindowTitle(ToQt(ProgressCaption(ended, total, FTitle)));
    ShowTimeLeft();
}

void TMainForm::PosTimerTimer() {
    ShowTimeLeft();
    FRun->CheckEnd();
}

void TMainForm::StopBtnClick() {
    if (Dialogs().ShowMessageBox(
            {Texts::StopQuestion, Texts::Question, TMsgIcon::miQuestion, {}, mbYes | mbNo}) ==
        mbYes)
        FRun->Stop(); // nothing when the run ended while the question was open
}

// Runs again, with the choices of the run that closed, the books of it that did not convert.
void TMainForm::RetryBtnClick() {
    if (FRun->IsOpen() || FRun->RetryCommands().empty())
        return;
    ResetRunView();
    FRun->BeginRetry();
    ReportingErrors([&] {
        StartWarmHost();
        FRun->Launch();
    });
    if (!FRun->Open())
        Dialogs().ShowMessageBox(
            {Texts::NoCommands, Texts::Info, TMsgIcon::miInformation, {}, mbOK});
}

// An intake that runs over the conversion keeps its panel and the disabled controls until its
// own end, which then returns the window to normal.
void TMainForm::RunClosed() {
    FConvertPaint->Stop();
    SetPanelState(FIntake.Running() ? TPanelState::psAddingFiles : TPanelState::psNormal);
    SetTaskbarState(this, tbsNoProgress);
    setWindowTitle(ToQt(FTitle));
    ShowRunResults();
}

// Rows come fast in a quick run: the list scrolls once per pass of the event loop.
int TMainForm::AddProgressRow(const std::string& caption) {
    const int row = FProgressRows->Append(ToQt(caption));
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
}

// The output folder as the user chose it, byte for byte (see TLineEditPath), "~" read as the
// home folder.
std::string TMainForm::OutputFolder() const {
    return ExpandHome(FOutFolder->Get(), qgetenv("HOME").toStdString());
}
