// The main window's source list and the four ways files enter it.
#include "UnitMain.h"
#include "core/diagnostics/LogKind.h"
#include "core/platform/Dialogs.h"
#include "core/sources/RemovalSelection.h"
#include "core/sources/SourceFile.h"
#include "core/sources/SourceRules.h"
#include "core/util/Paths.h"
#include "core/util/ScopeGuard.h"
#include "gui/platform/ErrorBox.h"
#include "gui/platform/LineEditPath.h"
#include "gui/platform/QtText.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <algorithm>

namespace {

constexpr const char* RemoveAllQuestion = "Remove all files from the list?";
constexpr const char* RemoveAllCaption = "Remove All";

// The open dialog's one filter: every supported extension, in table order.
std::string SupportedFilter() {
    std::string filter = "Supported (";
    for (std::string_view ext : SupportedExtensions)
        filter += "*" + std::string(ext) + " ";
    filter.back() = ')';
    return filter;
}

} // namespace

int TMainForm::FileCount() const {
    return FFiles->Count();
}

const std::string& TMainForm::FilePath(int row) const {
    return FFiles->Path(row);
}

bool TMainForm::IsFileChecked(int row) const {
    return FFiles->IsChecked(row);
}

int TMainForm::FirstSelectedRow() const {
    int first = -1;
    for (const QModelIndex& index : ui->FileList->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void TMainForm::AddFile(const std::string& fileName) {
    if (FListedPaths.count(fileName) != 0) {
        AddToLog(lkFileAdd, fileName + " is already in the list.");
        return;
    }
    const TSourceFileInfo info = CheckSourceFile(fileName);
    if (const auto refusal = RefusalText(fileName, info))
        AddToLog(lkFileAdd, *refusal);
    else {
        FListedPaths.insert(fileName);
        FFiles->Append(fileName,
                       ToQt(SizeText(info.Size, ToStd(QLocale::system().decimalPoint()))));
    }
}

void TMainForm::RefreshFileCount() {
    ui->FileCountLabel->setText(ToQt(FileCountText(static_cast<std::size_t>(FFiles->Count()))));
}

void TMainForm::RemoveBtnClick() {
    if (FFiles->Count() == 0)
        return;
    std::vector<int> rows;
    for (const QModelIndex& index : ui->FileList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // A row stays selected, so that Delete can go on down the list.
    const int next = RowAfterRemoval(rows, ui->FileList->currentIndex().row(), FFiles->Count());
    FFiles->RemoveRows(std::move(rows));
    RefreshFileCount();
    if (next >= 0)
        ui->FileList->selectionModel()->setCurrentIndex(FFiles->index(next, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
}

void TMainForm::ClearBtnClick() {
    if (FFiles->Count() == 0)
        return;
    if (Dialogs().ShowMessageBox(
            {RemoveAllQuestion, RemoveAllCaption, TMsgIcon::miQuestion, {}, mbYes | mbNo}) == mbYes)
        FFiles->Clear();
    RefreshFileCount();
}

// The dialogs start in the folder of the last intake while it still exists.
std::string TMainForm::StartFolder() const {
    return IsExistingFolder(FLastDir) ? FLastDir : std::string{};
}

void TMainForm::AddFilesClick() {
    const std::vector<std::string> paths =
        Dialogs().GetOpenFileNames(StartFolder(), SupportedFilter());
    if (paths.empty())
        return;
    RunIntake([&] { FIntake.AddFiles(paths, FLastDir); });
}

// The folder picker starts in the folder of the last intake while it exists, else where it was
// left the time before.
std::optional<std::string> TMainForm::PickFolder() {
    if (IsExistingFolder(FLastDir))
        FOpenFolderDirectory = FLastDir;
    auto folder = Dialogs().GetExistingDirectory(FOpenFolderDirectory);
    if (folder)
        FOpenFolderDirectory = *folder;
    return folder;
}

void TMainForm::AddFolderClick() {
    if (const auto folder = PickFolder())
        RunIntake([&] { FIntake.ScanFolder(*folder, FLastDir); });
}

void TMainForm::AddFolderTreeClick() {
    if (const auto folder = PickFolder())
        RunIntake([&] { FIntake.SearchTree(*folder, FLastDir); });
}

void TMainForm::AbortAddBtnClick() {
    FIntake.Abort();
}

void TMainForm::DragDropDrop(const std::vector<std::string>& names) {
    if (FIntake.Running() || FPanelState == TPanelState::psGeneratingCommands) {
        FPendingDrops.push_back(names);
        return;
    }
    RunIntake([&] { FIntake.Drop(names, FLastDir); });
}

// Shows the adding panel for the length of one intake; its end runs also when a file that
// cannot be read ends the intake early, before the error reaches the user. A drop during a
// conversion shows the panel over the conversion and leaves the conversion panel in place.
void TMainForm::RunIntake(const std::function<void()>& operation) {
    FIntake.AddFile = [this](const std::string& path) { AddFile(path); };
    FIntake.ServiceEvents = [] { QCoreApplication::processEvents(); };
    // The list does not change while files are added, but for the intake itself.
    const std::vector<std::string> listed = FFiles->Paths();
    FListedPaths = {listed.begin(), listed.end()};
    FIntake.OnSkipped = [this](const std::string& line) { AddToLog(lkFileAdd, line); };
    if (FPanelState == TPanelState::psConverting)
        CentreOverlay(ui->AddPnl);
    else
        SetPanelState(TPanelState::psAddingFiles);
    ui->FileList->setUpdatesEnabled(false);
    ReportingErrors([&] {
        const TScopeGuard endIntake([this] { EndIntake(); });
        operation();
    });
}

void TMainForm::EndIntake() {
    if (FPanelState == TPanelState::psAddingFiles)
        SetPanelState(TPanelState::psNormal);
    else
        ui->AddPnl->hide();
    FFiles->Publish();
    FListedPaths.clear();
    ui->FileList->setUpdatesEnabled(true);
    RefreshFileCount();
    if (FCloseAfterIntake)
        QTimer::singleShot(0, this, &QWidget::close);
    else if (!FPendingDrops.empty())
        QTimer::singleShot(0, this, &TMainForm::TakeNextDrop);
}

void TMainForm::TakeNextDrop() {
    if (FPendingDrops.empty() || FIntake.Running())
        return;
    const std::vector<std::string> names = std::move(FPendingDrops.front());
    FPendingDrops.pop_front();
    DragDropDrop(names);
}

void TMainForm::OutBrowseBtnClick() {
    if (const auto folder = Dialogs().GetExistingDirectory(OutputFolder()))
        FOutFolder->Set(*folder);
}
