#pragma once

#include "RunPanel.h"
#include "core/branding/Branding.h"
#include "core/diagnostics/LogKind.h"
#include "core/mainform/PanelStates.h"
#include "core/profiles/DeviceProfiles.h"
#include "core/sources/Intake.h"
#include "gui/platform/QtDispatcher.h"

#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class QMenu;
class QPoint;
class QTimer;
class QTreeView;
class TAboutForm;
class TFileInfoForm;
class TLineEditPath;
class TLogForm;
class TSourceListModel;
class TUpdateChecker;

namespace Ui {
class TMainForm;
}

// The working window: the source list, the output choices, the conversion progress and the
// overlay panels of the long operations. Its controls are reached by their object names. The
// run's side of it is the run panel (TRunPanel), which works on the same controls.
class TMainForm : public QWidget, private TRunWindow {
    Q_OBJECT
public:
    // Creates the window from the branding read at start-up. A missing Calibre tool is
    // reported and ends the program once the message loop runs; creation goes on regardless.
    explicit TMainForm(const TBranding& branding, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The log window shown by both Logs buttons; it is created after this window.
    void SetLogForm(TLogForm* form);
    // The About window shown by the Help menu's About entry, and the file information window
    // shown by File Info (centred over this window): each made when first asked for, then kept.
    TAboutForm& AboutForm();
    TFileInfoForm& FileInfoForm();

    // Switches the panels: every state starts from the normal one, so entering normal ends
    // whichever state was on.
    void SetPanelState(TPanelState state) override;
    TPanelState PanelState() const { return FPanelState; }
    // Places an overlay panel in the middle of the window, shows it and brings it to the front.
    void CentreOverlay(QWidget* panel);

    // Adds a line to log ID (0 program, 1 file-add, 2 command, 3 error); other IDs are ignored.
    void AddToLog(int id, const std::string& msg) override;
    // Where the whole console output of each failed conversion is kept.
    static std::string ConsoleFolder();
    // Adds the error block of a failed conversion to the error log, as far as the log's limit
    // lets it.
    void SaveToLog(int processId, const std::vector<std::string>& msgs,
                   const std::string& fileName) override;

    // The conversion run: its workers, 0 to 15, and its counts.
    const TConversionRun& Run() const { return FRunPanel->Run(); }
    const TConversionWorker& Worker(int index) const { return Run().Worker(index); }
    int TotalCommandCount() const { return Run().CommandsMade(); }

    // Restores the choices of the last session; the last step of creating the window.
    void LoadSettings();
    // Keeps the choices for the next session; throws std::runtime_error("Unable to write to
    // <file>") when the settings file cannot be written.
    void SaveSettings();

    // The source list: its rows and their paths, in list order.
    int FileCount() const;
    const std::string& FilePath(int row) const;
    bool IsFileChecked(int row) const;
    // The first selected row in list order, or -1.
    int FirstSelectedRow() const;
    // The folder the last intake worked in.
    const std::string& LastDir() const { return FLastDir; }

    // Takes in dropped files and folders, as a drop from a file manager does; a drop that
    // arrives while files are being added waits until that intake has ended.
    void DragDropDrop(const std::vector<std::string>& names);
    // Files and folders from outside (the command line, a later start): brought to the front,
    // the window takes them in as a drop of them.
    void OpenPaths(const std::vector<std::string>& paths);

    // Closes the window as a termination signal asks: as any close, but a problem on the way
    // (settings that cannot be written) goes to the program log and standard error, never to a
    // box that would wait for a click nobody gives.
    void CloseOnSignal();

    const std::string& CalibrePath() const override { return FCalibrePath; }
    const std::string& ReaderPath() const { return FReaderPath; }
    const std::string& AppDataFolder() const { return FAppData; }

signals:
    // The window has begun to close: it may still wait for a box or for a step to end, but it
    // closes. It takes no more files from later starts from now on.
    void Closing();
    // The window has closed; the program ends with it.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void AddBtnClick();
    void HelpBtnClick();
    void LogBtnClick();
    void RemoveBtnClick();
    void ClearBtnClick();
    void AddFilesClick();
    void AddFolderClick();
    void AddFolderTreeClick();
    void AbortAddBtnClick();
    void BrandsListChange();
    void DeviceListChange();
    void OutBrowseBtnClick();
    void InfoBtnClick();
    void ReaderBtnClick();
    void OpenOutBtnClick();
    void HomepageClick();
    void MoreSoftwareClick();
    void CalibreLinkClick();
    void AboutClick();

private:
    void SetUpWindow();
    void SetUpToolButtons();
    void ShowAddingPanel();
    void SetUpLists();
    void SetUpComponents();
    void SetUpStatusBar();
    void ConnectHandlers();
    void SetUpKeys();
    void SetUpAccessibility();
    void FitSizesToFont();
    void RestorePlace();
    void KeepPlace();

    void FormCreate(const TBranding& branding);
    void LoadBranding(const TBranding& branding);
    void SetBottomBarSkinSection(const std::string& section);
    void CreateAppDataFolder(const std::string& title);
    void CheckCalibreTools();
    void FormResize();
    void FormShow();
    void ArrangeStatusPanels();
    void UpdateMinimumSize();

    void AddFile(const std::string& fileName);
    void RefreshFileCount();
    void RunIntake(const std::function<void()>& operation);
    void EndIntake();
    void TakeNextDrop() override;
    std::string StartFolder() const;
    std::optional<std::string> PickFolder();
    void LoadPresets();
    void FillFormatList(int device);
    void ShowDeviceProfile();
    void RestoreSelections(const struct TSettings& settings);

    // What the run panel asks of the window (TRunWindow).
    const std::string& Title() const override { return FTitle; }
    std::string OutputFolder() const override;
    std::string OutputProfile() const override;
    bool IntakeRunning() const override { return FIntake.Running(); }
    void ClearRunLogs() override;

    // The rows' menu and their activation (MainFormBooks.cpp).
    struct TBookRow {
        std::string Source;
        TBookResult Result;
    };
    void SetUpBookMenus();
    TBookRow BookAt(const QTreeView& list, int row) const;
    void BookActivated(const QTreeView& list, int row);
    void BookMenuRequested(QTreeView& list, const QPoint& at);
    void ShowErrorOf(const TBookRow& book);
    void RemoveBook(const std::string& source);
    void ShowFileInfo(const std::string& path);

    void SetUpUpdateChecker();
    void UpdateThreadExecute();
    void UpdateCheckerDoneStream(const std::string& body);

    std::unique_ptr<Ui::TMainForm> ui;
    // The path in OutEdit as bytes; OutEdit is read through it, never directly.
    std::unique_ptr<TLineEditPath> FOutFolder;
    QMenu* FAddMenu = nullptr;
    QMenu* FHelpMenu = nullptr;
    QMenu* FBookMenu = nullptr;
    QTimer* FPosTimer = nullptr;
    TLogForm* FLogForm = nullptr;
    // Lines written while the window is made (a preset list cut short, say), kept with the time
    // they were written until the log window is attached.
    std::vector<std::pair<TLogKind, std::string>> FEarlyLogLines;
    std::unique_ptr<TAboutForm> FAboutForm;
    std::unique_ptr<TFileInfoForm> FFileInfoForm;
    TUpdateChecker* FUpdateChecker = nullptr;
    TPanelState FPanelState = TPanelState::psNormal;

    // Declared before the workers: their runners report through it until they are gone.
    TQtDispatcher FDispatcher;
    std::string FCalibrePath;
    std::string FReaderPath;
    TSourceListModel* FFiles = nullptr;
    // Declared after the dispatcher, which its workers report through.
    std::unique_ptr<TRunPanel> FRunPanel;
    std::string FLastDir;
    std::vector<std::string> FFormatsList;
    // Profiles.txt beside the brand files, read with the brand's devices.
    std::vector<TDeviceProfile> FDeviceProfiles;
    std::string FAppData;
    std::string FTitle;

    TIntake FIntake;
    // The paths in the list while files are being added: each is listed once.
    std::unordered_set<std::string> FListedPaths;
    // settings.ini's CheckUpdates: whether showing the window asks for a newer release.
    bool FCheckUpdates = true;
    std::deque<std::vector<std::string>> FPendingDrops;
    // The folder picker starts where it was left the time before.
    std::string FOpenFolderDirectory;
    // A close asked for while files are being added happens once the intake has ended.
    bool FCloseAfterIntake = false;
    // Closing because of a termination signal: no box from here on.
    bool FClosingOnSignal = false;
};
