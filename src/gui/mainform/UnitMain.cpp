#include "UnitMain.h"

#include "RowHeightDelegate.h"
#include "core/branding/globals.h"
#include "core/diagnostics/LogKind.h"
#include "core/engine/CalibreTools.h"
#include "core/mainform/ResizeRules.h"
#include "core/platform/Centring.h"
#include "core/platform/Dialogs.h"
#include "core/profiles/SettingsFolder.h"
#include "gui/branding/UnitAbout.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/platform/EmptyListHint.h"
#include "gui/platform/LineEditPath.h"
#include "gui/platform/LocalFilePath.h"
#include "gui/platform/MessageLoop.h"
#include "gui/platform/QtSkins.h"
#include "gui/platform/QtText.h"
#include "gui/platform/TaskbarProgress.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <iostream>

namespace {

constexpr TSize InitialClientSize{804, 468};
// Small enough for a 1366x768 screen at 150 % (910x512 less a panel), frame included.
constexpr TSize MinimumOuterSize{800, 440};
// What a title bar takes above the client at most, for the first opening on a small screen.
constexpr int TitleBarAllowance = 40;
constexpr int FileListRowHeight = 22;
constexpr int FixedColumnWidth = 100;
constexpr int PosTimerInterval = 500;

// The texts of this window that are not part of its layout file.
namespace Texts {
constexpr const char* MissingComponent = "Cannot find a component.";
constexpr const char* FatalError = "Fatal Error";
} // namespace Texts

void SetFixedColumns(QHeaderView* header) {
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
        header->resizeSection(column, FixedColumnWidth);
}

// A picture that ships with the program (see the gui library's resources).
QIcon ToolIcon(const char* name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

void PopUpBelow(QMenu* menu, QWidget* button) {
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace

TMainForm::TMainForm(const TBranding& branding, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TMainForm>()) {
    ui->setupUi(this);
    SetUpWindow();
    SetUpToolButtons();
    SetUpLists();
    SetUpComponents();
    SetUpBookMenus();
    SetUpStatusBar();
    ConnectHandlers();
    SetUpKeys();
    SetUpAccessibility();
    FitSizesToFont();
    FormCreate(branding);
}

TMainForm::~TMainForm() = default;

void TMainForm::SetUpWindow() {
    resize(InitialClientSize.Width, InitialClientSize.Height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const TSize client =
            OpeningClientSize(InitialClientSize, {area.width(), area.height()}, TitleBarAllowance);
        resize(client.Width, client.Height);
        const TPoint origin =
            CentredOrigin({area.x(), area.y()}, {area.width(), area.height()}, client);
        move(origin.X, origin.Y);
    }
}

void TMainForm::SetUpToolButtons() {
    const std::pair<QToolButton*, const char*> pictures[] = {
        {ui->AddBtn, "add"},       {ui->RemoveBtn, "remove"}, {ui->ClearBtn, "clear"},
        {ui->ReaderBtn, "reader"}, {ui->InfoBtn, "info"},     {ui->LogBtn, "log"},
        {ui->StartBtn, "start"},   {ui->HelpBtn, "help"},     {ui->OpenOutBtn2, "folder"},
        {ui->LogBtn2, "log"},      {ui->StopBtn, "stop"},     {ui->OutBrowseBtn, "folder"},
    };
    for (const auto& [button, picture] : pictures)
        button->setIcon(ToolIcon(picture));
    // These two open a menu, and show it as a menu button does.
    for (TWrapToolButton* button : {ui->AddBtn, ui->HelpBtn})
        button->SetMenuIndicator(true);
    // Retry Failed keeps its room while hidden, so that its coming moves no other button and
    // does not widen the window.
    QSizePolicy retryPolicy = ui->RetryBtn->sizePolicy();
    retryPolicy.setRetainSizeWhenHidden(true);
    ui->RetryBtn->setSizePolicy(retryPolicy);
}

// Drawn when the adding panel first shows, not for the window's first picture.
void TMainForm::ShowAddingPanel() {
    if (ui->sImage1->pixmap().isNull())
        ui->sImage1->setPixmap(ToolIcon("busy").pixmap(QSize(32, 32), devicePixelRatio()));
    CentreOverlay(ui->AddPnl);
}

void TMainForm::SetUpLists() {
    FFiles = new TSourceListModel(this);
    ui->FileList->setModel(FFiles);
    ui->FileList->setItemDelegate(new TRowHeightDelegate(FileListRowHeight, ui->FileList));
    SetFixedColumns(ui->FileList->header());
    new TEmptyListHint(*ui->FileList, QStringLiteral("Drop books here, or use Add Files"),
                       QStringLiteral("FileListHint"));
    // The run panel gives the progress list its rows.
    TRunWindow& runWindow = *this;
    FRunPanel =
        std::make_unique<TRunPanel>(*this, *ui, runWindow, *FFiles, FDispatcher, ConsoleFolder());
    SetFixedColumns(ui->ProgressList->header());
    FRunPanel->FitStateColumn(FixedColumnWidth);
    // The name columns follow the list's visible width, which settles only once the list
    // itself has been laid out.
    ui->FileList->viewport()->installEventFilter(this);
    ui->ProgressList->installEventFilter(this);
}

void TMainForm::SetUpComponents() {
    FAddMenu = new QMenu(this);
    FAddMenu->setObjectName("AddMenu");
    FAddMenu->addActions({ui->A1, ui->A2, ui->A3});

    FHelpMenu = new QMenu(this);
    FHelpMenu->setObjectName("HelpMenu");
    FHelpMenu->addActions({ui->H1, ui->N2});
    FHelpMenu->addSeparator()->setObjectName("N1");
    FHelpMenu->addAction(ui->C2);
    FHelpMenu->addSeparator()->setObjectName("N3");
    FHelpMenu->addAction(ui->A4);

    FPosTimer = new QTimer(this);
    FPosTimer->setObjectName("PosTimer");
    FPosTimer->setInterval(PosTimerInterval);

    FOutFolder = std::make_unique<TLineEditPath>(ui->OutEdit);
    SetUpUpdateChecker();
}

void TMainForm::SetUpStatusBar() {
    ui->sStatusBar1->installEventFilter(this);
    ArrangeStatusPanels();
}

void TMainForm::ConnectHandlers() {
    connect(ui->AddBtn, &QToolButton::clicked, this, &TMainForm::AddBtnClick);
    connect(ui->HelpBtn, &QToolButton::clicked, this, &TMainForm::HelpBtnClick);
    connect(ui->LogBtn, &QToolButton::clicked, this, &TMainForm::LogBtnClick);
    connect(ui->LogBtn2, &QToolButton::clicked, this, &TMainForm::LogBtnClick);
    connect(ui->RemoveBtn, &QToolButton::clicked, this, &TMainForm::RemoveBtnClick);
    connect(ui->ClearBtn, &QToolButton::clicked, this, &TMainForm::ClearBtnClick);
    connect(ui->A1, &QAction::triggered, this, &TMainForm::AddFilesClick);
    connect(ui->A2, &QAction::triggered, this, &TMainForm::AddFolderClick);
    connect(ui->A3, &QAction::triggered, this, &TMainForm::AddFolderTreeClick);
    connect(ui->AbortAddBtn, &QPushButton::clicked, this, &TMainForm::AbortAddBtnClick);
    connect(ui->OutBrowseBtn, &QToolButton::clicked, this, &TMainForm::OutBrowseBtnClick);
    connect(ui->InfoBtn, &QToolButton::clicked, this, &TMainForm::InfoBtnClick);
    connect(ui->ReaderBtn, &QToolButton::clicked, this, &TMainForm::ReaderBtnClick);
    connect(ui->OpenOutBtn, &QPushButton::clicked, this, &TMainForm::OpenOutBtnClick);
    connect(ui->OpenOutBtn2, &QToolButton::clicked, this, &TMainForm::OpenOutBtnClick);
    connect(ui->H1, &QAction::triggered, this, &TMainForm::HomepageClick);
    connect(ui->N2, &QAction::triggered, this, &TMainForm::MoreSoftwareClick);
    connect(ui->C2, &QAction::triggered, this, &TMainForm::CalibreLinkClick);
    connect(ui->A4, &QAction::triggered, this, &TMainForm::AboutClick);
    connect(FPosTimer, &QTimer::timeout, FRunPanel.get(), &TRunPanel::PosTimerTimer);
    // Picked by the user only: a selection made from code runs no handler.
    connect(ui->BrandsList, &QComboBox::activated, this, &TMainForm::BrandsListChange);
    connect(ui->DeviceList, &QComboBox::activated, this, &TMainForm::DeviceListChange);
    // However the device changes (a brand's list refilled, a restored choice), its profile shows.
    connect(ui->DeviceList, &QComboBox::currentIndexChanged, this, &TMainForm::ShowDeviceProfile);
    connect(ui->DeviceProfileBtn, &QCheckBox::toggled, this, &TMainForm::ShowDeviceProfile);
}

void TMainForm::FormCreate(const TBranding& branding) {
    LoadBranding(branding);
    CreateAppDataFolder(branding.Title);
    CheckCalibreTools();
    // Without a session bus there is no taskbar progress, and nothing for the user to do.
    InitTaskbarProgress();
    setAcceptDrops(true);
    LoadSettings();
}

void TMainForm::LoadBranding(const TBranding& branding) {
    FTitle = branding.Title;
    setWindowTitle(ToQt(branding.Title));
    GlobalVars = branding.Vars;
    ApplySkin(GlobalVars.SkinName);
    SetBottomBarSkinSection(BottomBarSkinSection(GlobalVars.SkinName));
}

void TMainForm::SetBottomBarSkinSection(const std::string& section) {
    QFrame* bar = ui->BottomBar;
    bar->setProperty("skinSection", ToQt(section));
    const bool likeWindow = section == "FORM";
    bar->setFrameShape(likeWindow ? QFrame::NoFrame : QFrame::StyledPanel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setBackgroundRole(likeWindow ? QPalette::Window : QPalette::Button);
}

void TMainForm::CreateAppDataFolder(const std::string& title) {
    FAppData = SettingsFolderPath(qgetenv("XDG_CONFIG_HOME").toStdString(),
                                  qgetenv("HOME").toStdString(), title);
    // A folder that cannot be made shows up when the settings are saved there.
    QDir().mkpath(ToQt(FAppData));
}

void TMainForm::CheckCalibreTools() {
    FCalibrePath = ConverterPath(ProgramFolder());
    FReaderPath = ViewerPath(ProgramFolder());
    for (const std::string& missing : MissingStartupTools(ProgramFolder())) {
        Dialogs().ShowMessageBox(
            {Texts::MissingComponent, Texts::FatalError, TMsgIcon::miError, missing, mbOK});
        RequestTermination(1);
    }
}

void TMainForm::SetPanelState(TPanelState state) {
    const TPanelLook look = LookOf(state);
    FPanelState = state;
    for (QWidget* control :
         {static_cast<QWidget*>(ui->TopBar), static_cast<QWidget*>(ui->BottomBar),
          static_cast<QWidget*>(ui->FileList)})
        control->setEnabled(look.NormalControlsEnabled);
    ui->NormalPnl->setEnabled(look.NormalPanelEnabled);

    if (look.AddPanelShown)
        ShowAddingPanel();
    else
        ui->AddPnl->hide();
    if (look.CommandPanelShown) {
        CentreOverlay(ui->CMDGenPnl);
    } else {
        ui->CMDGenPnl->hide();
        ui->CMDGenPnl->lower();
    }
    ui->ConvertPnl->setVisible(look.ConvertPanelShown);
    if (look.ConvertPanelShown)
        ui->ConvertPnl->raise();

    if (!look.ProgressTimerRunning)
        FPosTimer->stop();
    else if (!FPosTimer->isActive())
        FPosTimer->start();
}

void TMainForm::CentreOverlay(QWidget* panel) {
    const QSize outer = frameGeometry().size();
    const TPoint origin =
        OverlayOrigin({outer.width(), outer.height()}, {panel->width(), panel->height()});
    panel->move(origin.X, origin.Y);
    panel->show();
    panel->raise();
}

void TMainForm::AddBtnClick() {
    PopUpBelow(FAddMenu, ui->AddBtn);
}

void TMainForm::HelpBtnClick() {
    PopUpBelow(FHelpMenu, ui->HelpBtn);
}

void TMainForm::LogBtnClick() {
    if (!FLogForm)
        return;
    FLogForm->show();
    FLogForm->raise();
    FLogForm->activateWindow();
}

void TMainForm::FormResize() {
    const QHeaderView* files = ui->FileList->header();
    const int clientWidth = ui->FileList->viewport()->width();
    ui->FileList->header()->resizeSection(
        0, FileListNameWidth(clientWidth, files->sectionSize(1), files->sectionSize(2)));
    ui->ProgressList->header()->resizeSection(
        0, ProgressListNameWidth(clientWidth, ui->ProgressList->header()->sectionSize(1)));
    ui->sStatusBar1Panel1->resize(StatusPanel1Width(ui->sStatusBar1->contentsRect().width(),
                                                    ui->sStatusBar1Panel0->width(),
                                                    ui->sStatusBar1Panel2->width()),
                                  ui->sStatusBar1Panel1->height());
    ArrangeStatusPanels();
}

// The panels sit side by side from the left edge, each keeping its own width.
void TMainForm::ArrangeStatusPanels() {
    const QRect area = ui->sStatusBar1->contentsRect();
    int left = area.left();
    for (QLabel* panel : {ui->sStatusBar1Panel0, ui->sStatusBar1Panel1, ui->sStatusBar1Panel2}) {
        panel->setGeometry(left, area.top(), panel->width(), area.height());
        left += panel->width();
    }
}

// The minimum is an outer size, frame included; the client may shrink by what the frame adds.
// Until the frame is known (or where there is none) no minimum is set, so that the window
// first opens with its designed client size.
void TMainForm::UpdateMinimumSize() {
    const QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra.isNull())
        return;
    const TSize client =
        MinimumClientSize(MinimumOuterSize, {frameExtra.width(), frameExtra.height()});
    if (minimumSize() != QSize(client.Width, client.Height))
        setMinimumSize(client.Width, client.Height);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize &&
        (watched == ui->FileList->viewport() || watched == ui->sStatusBar1))
        FormResize();
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) &&
        watched == ui->ProgressList) {
        FRunPanel->FitStateColumn(FixedColumnWidth);
        FormResize();
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateMinimumSize();
    // Shown by the program, not restored by the desktop.
    if (!event->spontaneous())
        FormShow();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    UpdateMinimumSize();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateMinimumSize();
    FormResize();
}

// Closing is never refused; the program ends with this window. While files are being added
// the intake is aborted first, while commands are being made that step is ended without
// starting a converter, and the window closes as soon as the step has ended.
void TMainForm::closeEvent(QCloseEvent* event) {
    emit Closing();
    if (FIntake.Running()) {
        FCloseAfterIntake = true;
        FIntake.Abort();
        event->ignore();
        return;
    }
    if (FPanelState == TPanelState::psGeneratingCommands) {
        FRunPanel->CloseAfterGeneration();
        event->ignore();
        return;
    }
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        if (FClosingOnSignal) {
            AddToLog(lkProgram, e.what());
            std::cerr << e.what() << std::endl;
        } else {
            Dialogs().ShowMessageBox({e.what(), FTitle, TMsgIcon::miError, {}, mbOK});
        }
    }
    // No conversion goes on after the program has ended, and no metadata tool either.
    FRunPanel->StopWorkers();
    if (FFileInfoForm)
        FFileInfoForm->close();
    event->accept();
    emit Closed();
}

void TMainForm::CloseOnSignal() {
    FClosingOnSignal = true;
    close();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(LocalFilePath(url));
    event->acceptProposedAction();
    // Taken in after the drop has been released, so the file manager is not kept waiting.
    QTimer::singleShot(0, this, [this, names] { DragDropDrop(names); });
}
