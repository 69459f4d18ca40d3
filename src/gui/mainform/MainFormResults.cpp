// The main window's view of what a run came to: live percents, the time left, the counts at the
// end, the failed books, Retry Failed and the desktop notice.
#include "UnitMain.h"
#include "core/engine/RunSummary.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/platform/DesktopNotice.h"
#include "gui/platform/QtText.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QStyle>

void TMainForm::SetUpRunResults() {
    ui->RetryBtn->hide();
    connect(ui->RetryBtn, &QToolButton::clicked, this, &TMainForm::RetryBtnClick);
    connect(FFiles, &TSourceListModel::ListChanged, this, &TMainForm::SourceListChanged);
    FNotice = new TDesktopNotice(QDBusConnection::sessionBus(), this);
    connect(FNotice, &TDesktopNotice::Activated, this, &TMainForm::RaiseWindow);
}

void TMainForm::SetProgressRowPercent(int row, int percent) {
    FProgressRows->SetPercent(row, percent);
}

void TMainForm::ConversionFailed(const std::string& source, const std::string& lastLine) {
    if (!FFailedPictureSet) {
        FFiles->SetFailedPicture(style()->standardIcon(QStyle::SP_MessageBoxCritical));
        FFailedPictureSet = true;
    }
    FFiles->SetFailed(source, ToQt(lastLine));
}

void TMainForm::ShowTimeLeft() {
    ui->sStatusBar1Panel1->setText(ToQt(FRun->TimeLeft()));
}

void TMainForm::ShowRunResults() {
    const TRunCounts counts = FRun->Counts();
    ui->sStatusBar1Panel1->setText(ToQt(SummaryText(counts)));
    const bool retry = !FRun->RetryCommands().empty();
    // Looked up in the desktop's icon theme only when first needed: the lookup costs a good part
    // of the window's start.
    if (retry && ui->RetryBtn->icon().isNull())
        ui->RetryBtn->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui->RetryBtn->setVisible(retry);
    if (!isActiveWindow())
        FNotice->Show(ToQt(FTitle), ToQt(ConvertedText(counts)), ToQt(FailedText(counts)));
}

void TMainForm::ClearRunResults() {
    FFiles->ClearFailed();
    ui->sStatusBar1Panel1->clear();
    ui->RetryBtn->hide();
}

// The counts and the retry belong to the list as it was.
void TMainForm::SourceListChanged() {
    FRun->ForgetRetry();
    ui->RetryBtn->hide();
    if (!FRun->IsOpen())
        ui->sStatusBar1Panel1->clear();
}

void TMainForm::RaiseWindow() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
