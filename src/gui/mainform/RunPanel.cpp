// The run panel: Start, the making of the commands, the workers' progress, and the run's end
// or stop.
#include "RunPanel.h"

#include "core/branding/globals.h"
#include "core/diagnostics/LogKind.h"
#include "core/engine/ConversionRun.h"
#include "core/engine/ProgressText.h"
#include "core/platform/Dialogs.h"
#include "core/profiles/SettingsStore.h"
#include "core/util/Paths.h"
#include "core/util/ScopeGuard.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/platform/CellWidth.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/PaintThrottle.h"
#include "gui/platform/QtText.h"
#include "gui/platform/TaskbarProgress.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTimer>
#include <algorithm>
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
constexpr const char* Replace = "&Replace";
constexpr const char* SkipThem = "&Skip them";
} // namespace Texts

} // namespace

// Ten pictures a second are all a run (and the making of its commands) needs to look live; more
// would cost the program more of the CPU than the converters can spare.
constexpr int ConvertPanelPaintInterval = 100;

TRunPanel::TRunPanel(QWidget& widget, Ui::TMainForm& controls, TRunWindow& window,
                     TSourceListModel& files, TMainThreadDispatcher& dispatcher,
                     std::string consoleFolder)
    : FWidget(widget), ui(controls), FWindow(window), FFiles(files) {
    FProgressRows = new TProgressRowsModel(
        [this] { return TProgressRowsModel::StatePictures(FWidget.style()); }, &FWidget);
    ui.ProgressList->setModel(FProgressRows);
    connect(ui.StartBtn, &QToolButton::clicked, this, &TRunPanel::StartBtnClick);
    connect(ui.StopBtn, &QToolButton::clicked, this, &TRunPanel::StopBtnClick);
    connect(ui.RetryBtn, &QToolButton::clicked, this, &TRunPanel::RetryBtnClick);
    FConvertPaint = new TPaintThrottle(&FWidget, ConvertPanelPaintInterval);
    TRunView& view = *this;
    FRun = std::make_unique<TConversionRun>(view, dispatcher);
    SetUpResults();
    FRun->SetConsoleFolder(std::move(consoleFolder));
    FWarmHost = std::make_unique<TWarmHost>(
        dispatcher, [this](const std::string& line) { AddToLog(lkProgram, line); });
}

TRunPanel::~TRunPanel() = default;

// The warm converter loads Calibre once for the whole session instead of once a book.
void TRunPanel::StartWarmHost() {
    if (!FWarm)
        return;
    FWarmHost->Start(WarmToolsIn(ProgramFolder()));
    FRun->UseWarmHost(FWarmHost.get());
}

// With no entry chosen the count the machine suits is used.
int TRunPanel::ParallelCount() const {
    const int index = ui.ProcessList->currentIndex();
    return index >= 0 ? index + 1 : DefaultProcessIndex(ProcessorCount()) + 1;
}

// The run works with the choices as they are now; later edits reach the next run only.
TPlanOptions TRunPanel::RunChoices() const {
    return {FWindow.CalibrePath(),
            FWindow.OutputFolder(),
            ToStd(ui.FormatList->currentText()),
            ParallelCount(),
            ui.CreateFolderBtn->isChecked(),
            ui.DontIfSameBtn->isChecked(),
            ui.SkipExistingBtn->isChecked(),
            FWindow.OutputProfile()};
}

void TRunPanel::StartBtnClick() {
    if (FFiles.Count() == 0) {
        Dialogs().ShowMessageBox({Texts::AddFilesFirst, Texts::Error, TMsgIcon::miError, {}, mbOK});
        return;
    }
    if (ui.FormatList->currentText().trimmed().isEmpty()) {
        Dialogs().ShowMessageBox({Texts::ChooseFormat, Texts::Error, TMsgIcon::miError, {}, mbOK});
        return;
    }
    if (!PrepareOutputFolder())
        return;
    FReplaceCancelled = false;
    FStoppedInProgram = false;
    ResetRunView();
    // The generation panel's bar would otherwise repaint at once for every book; a run that
    // opens keeps the pace until it closes.
    FConvertPaint->Start();
    const TScopeGuard paintAsUsual([this] {
        if (!FRun->IsOpen())
            FConvertPaint->Stop();
    });
    FRun->Begin(RunChoices(), FFiles.Paths());
    ReportingErrors([&] {
        const TScopeGuard endGeneration([this] { FWindow.SetPanelState(TPanelState::psNormal); });
        // The question is a loop of its own: a close asked for meanwhile starts no converter.
        if (PlanCommands() && AskBeforeReplacing() && !FCloseAfterGeneration) {
            StartWarmHost();
            FRun->Launch();
        }
    });
    if (FCloseAfterGeneration) {
        QTimer::singleShot(0, &FWidget, &QWidget::close);
        return;
    }
    if (FRun->Open()) {
        // open: its end shows the results
    } else if (FRun->Counts().Skipped > 0) {
        // Nothing to convert, but the skipped books are results all the same.
        ShowRunResults();
    } else if (!FRun->Planner().Cancelled() && !FReplaceCancelled) {
        Dialogs().ShowMessageBox(
            {Texts::NoCommands, Texts::Info, TMsgIcon::miInformation, {}, mbOK});
    }
    // Drops that waited are taken in now, so that their rows count in no run but the next.
    FWindow.TakeNextDrop();
}

bool TRunPanel::PrepareOutputFolder() {
    const std::string folder = FWindow.OutputFolder();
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

void TRunPanel::ResetRunView() {
    FProgressRows->Clear();
    ClearRunResults();
    ui.ProgressBar->setValue(0);
    FWindow.ClearRunLogs();
}

// Walks the source list behind the generation panel; false when a close asked for meanwhile
// ended the step, so that no converter starts.
bool TRunPanel::PlanCommands() {
    TConversionPlanner& planner = FRun->Planner();
    planner.OnFolderError = [this](const std::string& folder) {
        return Dialogs().ShowMessageBox({"Can not create folder: " + folder,
                                         FWindow.Title(),
                                         TMsgIcon::miError,
                                         {},
                                         mbOK | mbCancel}) != mbCancel;
    };
    ui.CreateCMDBar->setRange(0, FFiles.Count());
    ui.CreateCMDBar->setValue(0);
    FWindow.SetPanelState(TPanelState::psGeneratingCommands);
    // The list cannot change meanwhile: the normal panel takes no input and drops wait.
    for (int row = 0; row < FFiles.Count(); ++row) {
        QCoreApplication::processEvents();
        if (FCloseAfterGeneration)
            return false;
        ui.CreateCMDBar->setValue(row + 1);
        planner.AddRow(FFiles.Path(row), FFiles.IsChecked(row));
        if (planner.Cancelled())
            return false;
    }
    return !FCloseAfterGeneration;
}

bool TRunPanel::AskBeforeReplacing() {
    TConversionPlanner& planner = FRun->Planner();
    const int replacing = planner.ReplacingCount();
    if (replacing == 0)
        return true;
    const std::string books =
        replacing == 1 ? "1 book already has" : std::to_string(replacing) + " books already have";
    TMessage question{books + " an output in " + FRun->Choices().OutputFolder + ".",
                      FWindow.Title(),
                      TMsgIcon::miQuestion,
                      {},
                      mbYes | mbNo | mbCancel};
    question.ButtonTexts = {{mbYes, Texts::Replace}, {mbNo, Texts::SkipThem}};
    switch (Dialogs().ShowMessageBox(question)) {
    case mbYes:
        return true;
    case mbNo:
        planner.SkipReplacing();
        return true;
    default:
        FReplaceCancelled = true;
        return false;
    }
}

void TRunPanel::RunOpened(int total) {
    ui.ProgressBar->setRange(0, total);
    ui.ProgressLabel->setText(ToQt(ProgressLabelText(0, total)));
    SetTaskbarValue(&FWidget, 0, static_cast<std::uint64_t>(total));
    FWidget.setWindowTitle(ToQt(StartCaption(FWindow.Title())));
    FWindow.SetPanelState(TPanelState::psConverting);
    FConvertPaint->Start();
}

void TRunPanel::UpdateProgress(int ended, int total) {
    ui.ProgressBar->setValue(std::min(ended, ui.ProgressBar->maximum()));
    ui.ProgressLabel->setText(ToQt(ProgressLabelText(ended, total)));
    SetTaskbarValue(&FWidget, static_cast<std::uint64_t>(ended), static_cast<std::uint64_t>(total));
    FWidget.setWindowTitle(ToQt(ProgressCaption(ended, total, FWindow.Title())));
    ShowTimeLeft();
}

void TRunPanel::PosTimerTimer() {
    ShowTimeLeft();
    FRun->CheckEnd();
}

void TRunPanel::StopBtnClick() {
    const bool activeBefore = ProgramActive();
    if (Dialogs().ShowMessageBox(
            {Texts::StopQuestion, Texts::Question, TMsgIcon::miQuestion, {}, mbYes | mbNo}) !=
        mbYes)
        return;
    FStoppedInProgram = activeBefore || ProgramActive();
    FRun->Stop(); // nothing when the run ended while the question was open
}

// Runs again, with the choices of the run that closed, the books of it that did not convert.
void TRunPanel::RetryBtnClick() {
    if (FRun->IsOpen() || FRun->RetryCommands().empty())
        return;
    FStoppedInProgram = false;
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
void TRunPanel::RunClosed() {
    FConvertPaint->Stop();
    FWindow.SetPanelState(FWindow.IntakeRunning() ? TPanelState::psAddingFiles
                                                  : TPanelState::psNormal);
    SetTaskbarState(&FWidget, tbsNoProgress);
    FWidget.setWindowTitle(ToQt(FWindow.Title()));
    ShowRunResults();
}

// Every command has its row from the start; the list follows the rows that start, scrolling once
// per pass of the event loop, since rows start fast in a quick run.
int TRunPanel::AddProgressRow(const TConverterCommand& command) {
    return FProgressRows->Append(ToQt(command.DisplayName), command.Arguments.empty()
                                                                ? std::string()
                                                                : command.Arguments.front());
}

void TRunPanel::SetProgressRowState(int row, TRowState state) {
    FProgressRows->SetState(row, state);
    if (state != rsConverting)
        return;
    FScrollRow = row;
    if (!FScrollPending) {
        FScrollPending = true;
        QTimer::singleShot(0, this, [this] {
            FScrollPending = false;
            ui.ProgressList->scrollTo(FProgressRows->index(FScrollRow, 0));
        });
    }
}

void TRunPanel::AddToLog(int id, const std::string& msg) {
    FWindow.AddToLog(id, msg);
}

void TRunPanel::SaveToLog(int processId, const std::vector<std::string>& msgs,
                          const std::string& fileName) {
    FWindow.SaveToLog(processId, msgs, fileName);
}

void TRunPanel::FitStateColumn(int designedWidth) {
    QHeaderView* header = ui.ProgressList->header();
    const int width =
        std::max({designedWidth, header->sectionSizeHint(1),
                  WidestCellWidth(*ui.ProgressList, TProgressRowsModel::WidestStateTexts())});
    header->resizeSection(1, width);
}
