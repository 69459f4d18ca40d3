#pragma once

#include "core/engine/ConversionRun.h"
#include "core/mainform/PanelStates.h"
#include "core/platform/Dispatcher.h"
#include "core/warm/WarmHost.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TDesktopNotice;
class TPaintThrottle;
class TProgressRowsModel;
class TSourceListModel;

namespace Ui {
class TMainForm;
}

// What the run panel needs of the window it sits in, besides the window's controls: the few
// things the window keeps because other parts of it use them too.
class TRunWindow {
public:
    virtual ~TRunWindow() = default;
    // The application title: the caption of boxes, and of the window between runs.
    virtual const std::string& Title() const = 0;
    virtual const std::string& CalibrePath() const = 0;
    // The output folder as the user chose it, "~" read as the home folder.
    virtual std::string OutputFolder() const = 0;
    // Calibre's output profile of the chosen device; empty when none fits or profiles are off.
    virtual std::string OutputProfile() const = 0;
    // Switches the window's panels (and with them the tick that closes a run).
    virtual void SetPanelState(TPanelState state) = 0;
    // Files are being added: an intake that runs over a run's end keeps its panel.
    virtual bool IntakeRunning() const = 0;
    // Takes in the drops that waited while the run's commands were being made.
    virtual void TakeNextDrop() = 0;
    // The logs: a line of log ID (TLogKind), a failed conversion's error block.
    virtual void AddToLog(int id, const std::string& msg) = 0;
    virtual void SaveToLog(int processId, const std::vector<std::string>& msgs,
                           const std::string& fileName) = 0;
    // A run begins: the command and error logs of the last one go.
    virtual void ClearRunLogs() = 0;
};

// The main window's side of a conversion run: Start, the making of the commands behind the
// generation panel, the conversion panel with its rows and bar, Stop, the results at the end,
// Retry Failed and the desktop notice. It works on the window's own controls (their object
// names stay the window's) and shows what the run reports (TRunView).
class TRunPanel : public QObject, private TRunView {
    Q_OBJECT
public:
    // files: the window's source list; dispatcher outlives the panel (the workers' runners
    // report through it until they are gone); consoleFolder keeps the whole console output of
    // each failed conversion.
    TRunPanel(QWidget& widget, Ui::TMainForm& controls, TRunWindow& window, TSourceListModel& files,
              TMainThreadDispatcher& dispatcher, std::string consoleFolder);
    ~TRunPanel() override;

    const TConversionRun& Run() const { return *FRun; }
    // The rows of the run panel, for the window's menus.
    const TProgressRowsModel& ProgressRows() const { return *FProgressRows; }
    // settings.ini's Warm: whether runs go through the warm converter.
    bool Warm() const { return FWarm; }
    void SetWarm(bool warm) { FWarm = warm; }

    // A close asked for while the commands are being made: the step ends before any converter
    // starts, and the window closes once Start has returned.
    void CloseAfterGeneration() { FCloseAfterGeneration = true; }
    // Gives the progress list's State column its designed width, or more when a state
    // ("Converting 100%") would not show whole in the list's font; for the window to call again
    // whenever the list's font or style changes.
    void FitStateColumn(int designedWidth);
    // The program is ending: every conversion ends, without a word.
    void StopWorkers() { FRun->StopWorkers(); }

public slots:
    void StartBtnClick();
    void StopBtnClick();
    void RetryBtnClick();
    // The run's tick: the time left, and the run's end once every command has ended.
    void PosTimerTimer();

private:
    void StartWarmHost();
    bool PrepareOutputFolder();
    TPlanOptions RunChoices() const;
    int ParallelCount() const;
    void ResetRunView();
    bool PlanCommands();

    // Asks before outputs that exist are replaced: false when the user cancelled the run; "Skip
    // them" leaves those books as "Skip existing outputs" would.
    bool AskBeforeReplacing();

    int AddProgressRow(const TConverterCommand& command) override;
    void SetProgressRowState(int row, TRowState state) override;
    void SetProgressRowPercent(int row, int percent) override;
    void ShowResult(int row, const std::string& source, const TBookResult& result) override;
    void AddToLog(int id, const std::string& msg) override;
    void SaveToLog(int processId, const std::vector<std::string>& msgs,
                   const std::string& fileName) override;
    void RunOpened(int total) override;
    // One more command of the run has ended: the bar, the counter, the caption, the taskbar.
    void UpdateProgress(int ended, int total) override;
    void RunClosed() override;

    void SetUpResults();
    void ShowTimeLeft();
    // The counts, the retry and the desktop notice of the run that has just closed.
    void ShowRunResults();
    // Whether a window of the program (a box of its own included) is the active one.
    static bool ProgramActive();
    // A new run begins: the marks and counts of the last one go.
    void ClearRunResults();
    void SourceListChanged();
    void RaiseWindow();

    // The main window as a widget: its title, style, taskbar entry and closing.
    QWidget& FWidget;
    Ui::TMainForm& ui;
    TRunWindow& FWindow;
    TSourceListModel& FFiles;
    // Made with the window as their parent, as the window's other parts.
    TProgressRowsModel* FProgressRows = nullptr;
    TPaintThrottle* FConvertPaint = nullptr;
    TDesktopNotice* FNotice = nullptr;
    // Outlives the run, whose conversions may go through it; started at the first Start.
    std::unique_ptr<TWarmHost> FWarmHost;
    bool FWarm = true;
    std::unique_ptr<TConversionRun> FRun;
    bool FScrollPending = false;
    // The row that started last, which the list scrolls to.
    int FScrollRow = 0;
    // The user answered Cancel to the question before replacing outputs.
    bool FReplaceCancelled = false;
    bool FCloseAfterGeneration = false;
    // The user was at the program when the run was stopped (the Stop question's box is the
    // active window then, and a moment later perhaps none).
    bool FStoppedInProgram = false;
};
