// The run panel's view of what a run came to: live percents, the time left, the counts at the
// end, the failed books, Retry Failed and the desktop notice.
#include "RunPanel.h"
#include "core/engine/RunSummary.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/platform/DesktopNotice.h"
#include "gui/platform/QtText.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QStyle>

void TRunPanel::SetUpResults() {
    ui.RetryBtn->hide();
    connect(&FFiles, &TSourceListModel::ListChanged, this, &TRunPanel::SourceListChanged);
    FNotice = new TDesktopNotice(QDBusConnection::sessionBus(), &FWidget);
    connect(FNotice, &TDesktopNotice::Activated, this, &TRunPanel::RaiseWindow);
}

void TRunPanel::SetProgressRowPercent(int row, int percent) {
    FProgressRows->SetPercent(row, percent);
}

void TRunPanel::ConversionFailed(const std::string& source, const std::string& lastLine) {
    if (!FFailedPictureSet) {
        FFiles.SetFailedPicture(FWidget.style()->standardIcon(QStyle::SP_MessageBoxCritical));
        FFailedPictureSet = true;
    }
    FFiles.SetFailed(source, ToQt(lastLine));
}

void TRunPanel::ShowTimeLeft() {
    ui.sStatusBar1Panel1->setText(ToQt(FRun->TimeLeft()));
}

void TRunPanel::ShowRunResults() {
    const TRunCounts counts = FRun->Counts();
    ui.sStatusBar1Panel1->setText(ToQt(SummaryText(counts)));
    const bool retry = !FRun->RetryCommands().empty();
    // Looked up in the desktop's icon theme only when first needed: the lookup costs a good part
    // of the window's start.
    if (retry && ui.RetryBtn->icon().isNull())
        ui.RetryBtn->setIcon(FWidget.style()->standardIcon(QStyle::SP_BrowserReload));
    ui.RetryBtn->setVisible(retry);
    if (!FWidget.isActiveWindow())
        FNotice->Show(ToQt(FWindow.Title()), ToQt(ConvertedText(counts)), ToQt(FailedText(counts)));
}

void TRunPanel::ClearRunResults() {
    FFiles.ClearFailed();
    ui.sStatusBar1Panel1->clear();
    ui.RetryBtn->hide();
}

// The counts and the retry belong to the list as it was.
void TRunPanel::SourceListChanged() {
    FRun->ForgetRetry();
    ui.RetryBtn->hide();
    if (!FRun->IsOpen())
        ui.sStatusBar1Panel1->clear();
}

void TRunPanel::RaiseWindow() {
    if (FWidget.isMinimized())
        FWidget.showNormal();
    FWidget.raise();
    FWidget.activateWindow();
}
