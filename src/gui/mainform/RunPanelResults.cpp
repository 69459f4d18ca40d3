// The run panel's view of what a run came to: live percents, the time left, the counts at the
// end, the failed books, Retry Failed and the desktop notice.
#include "RunPanel.h"
#include "core/engine/RunSummary.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/platform/DesktopNotice.h"
#include "gui/platform/QtText.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QApplication>
#include <QStyle>

void TRunPanel::SetUpResults() {
    ui.RetryBtn->hide();
    // The stopped book's picture is not the run panel's stop sign, which in many themes looks
    // like the failure's.
    FFiles.SetResultPictures([this] {
        const QStyle* style = FWidget.style();
        return TSourceListModel::TResultPictures{
            QIcon(),
            style->standardIcon(QStyle::SP_DialogApplyButton),
            style->standardIcon(QStyle::SP_MessageBoxCritical),
            style->standardIcon(QStyle::SP_ArrowRight),
            style->standardIcon(QStyle::SP_MediaStop),
            style->standardIcon(QStyle::SP_MediaPause),
        };
    });
    connect(&FFiles, &TSourceListModel::ListChanged, this, &TRunPanel::SourceListChanged);
    FNotice = new TDesktopNotice(QDBusConnection::sessionBus(), &FWidget);
    connect(FNotice, &TDesktopNotice::Activated, this, &TRunPanel::RaiseWindow);
}

void TRunPanel::SetProgressRowPercent(int row, int percent) {
    FProgressRows->SetPercent(row, percent);
}

void TRunPanel::ShowResult(int row, const std::string& source, const TBookResult& result) {
    FFiles.SetResult(source, result);
    FProgressRows->SetResult(row, result);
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
    // Only a user who is elsewhere needs to hear of the end; a stopped run says so first, then
    // what it came to.
    if (FStoppedInProgram || ProgramActive())
        return;
    FNotice->Show(ToQt(FWindow.Title()), ToQt(SummaryText(counts)),
                  counts.Stopped ? ToQt(BooksText(counts)) : QString());
}

bool TRunPanel::ProgramActive() {
    return QApplication::activeWindow() != nullptr;
}

void TRunPanel::ClearRunResults() {
    FFiles.ClearResults();
    ui.sStatusBar1Panel1->clear();
    ui.RetryBtn->hide();
}

// The counts, the retry and the books' results belong to the list as it was; a run still open
// goes on showing the results of its books.
void TRunPanel::SourceListChanged() {
    FRun->ForgetRetry();
    ui.RetryBtn->hide();
    if (FRun->IsOpen())
        return;
    ui.sStatusBar1Panel1->clear();
    FFiles.ClearResults();
}

void TRunPanel::RaiseWindow() {
    if (FWidget.isMinimized())
        FWidget.showNormal();
    FWidget.raise();
    FWidget.activateWindow();
}
