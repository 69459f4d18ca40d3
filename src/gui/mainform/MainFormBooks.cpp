// From a book's row to what it needs: its error block, its output, its information, the reader,
// and out of the list. The source list and the run panel's rows offer the same menu; a double
// click or Enter on a failed row shows its error.
#include "UnitMain.h"
#include "core/platform/Launcher.h"
#include "core/util/Paths.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/sources/SourceListModel.h"
#include "ui_UnitMain.h"

#include <QMenu>
#include <QTreeView>
#include <algorithm>

namespace {

namespace Texts {
constexpr const char* ShowError = "Show &error";
constexpr const char* OpenOutput = "&Open output";
constexpr const char* ShowOutput = "Show output in &folder";
constexpr const char* FileInformation = "File &Information";
constexpr const char* Reader = "&Reader";
constexpr const char* Remove = "Re&move";
} // namespace Texts

} // namespace

void TMainForm::SetUpBookMenus() {
    FBookMenu = new QMenu(this);
    FBookMenu->setObjectName("BookMenu");
    for (QTreeView* list : {ui->FileList, ui->ProgressList}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) { BookMenuRequested(*list, at); });
        connect(list, &QAbstractItemView::activated, this,
                [this, list](const QModelIndex& index) { BookActivated(*list, index.row()); });
    }
}

TMainForm::TBookRow TMainForm::BookAt(const QTreeView& list, int row) const {
    if (&list == ui->FileList)
        return {FFiles->Path(row), FFiles->Result(row)};
    const TProgressRowsModel& rows = FRunPanel->ProgressRows();
    return {rows.Source(row), rows.Result(row)};
}

void TMainForm::BookActivated(const QTreeView& list, int row) {
    if (row < 0)
        return;
    const TBookRow book = BookAt(list, row);
    if (book.Result.Kind == rkFailed)
        ShowErrorOf(book);
}

void TMainForm::ShowErrorOf(const TBookRow& book) {
    if (FLogForm)
        FLogForm->ShowErrorBlock(book.Result.Caption);
}

// The menu is built for the row it opens on, and each entry is there only enabled where it
// applies: an error only for a failure, an output only once it exists.
void TMainForm::BookMenuRequested(QTreeView& list, const QPoint& at) {
    const QModelIndex index = list.indexAt(at);
    if (!index.isValid())
        return;
    // A click outside the selection acts on that row alone, as the file managers' menus do.
    if (!list.selectionModel()->isRowSelected(index.row(), {}))
        list.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    const TBookRow book = BookAt(list, index.row());
    const bool converted = book.Result.Kind == rkConverted && IsExistingFile(book.Result.Detail);
    const bool exists = IsExistingFile(book.Source);
    const std::vector<std::string> paths = FFiles->Paths();
    const bool listed = std::find(paths.begin(), paths.end(), book.Source) != paths.end();
    FBookMenu->clear();
    const auto add = [this](const char* text, const char* name, bool enabled, auto action) {
        QAction* entry = FBookMenu->addAction(QString::fromUtf8(text), this, action);
        entry->setObjectName(QString::fromUtf8(name));
        entry->setEnabled(enabled);
    };
    add(Texts::ShowError, "ShowErrorItem", book.Result.Kind == rkFailed && FLogForm,
        [this, book] { ShowErrorOf(book); });
    add(Texts::OpenOutput, "OpenOutputItem", converted,
        [book] { Launcher().OpenUrl(book.Result.Detail); });
    add(Texts::ShowOutput, "ShowOutputItem", converted,
        [book] { Launcher().OpenUrl(WithoutTrailingSlash(FolderOf(book.Result.Detail))); });
    FBookMenu->addSeparator();
    add(Texts::FileInformation, "FileInfoItem", exists && ui->InfoBtn->isEnabled(),
        [this, book] { ShowFileInfo(book.Source); });
    add(Texts::Reader, "ReaderItem", exists && ui->ReaderBtn->isEnabled(),
        [this, book] { Launcher().StartDetached(FReaderPath, {book.Source}); });
    FBookMenu->addSeparator();
    add(Texts::Remove, "RemoveItem", listed && ui->RemoveBtn->isEnabled(),
        [this, book] { RemoveBook(book.Source); });
    FBookMenu->popup(list.viewport()->mapToGlobal(at));
}

void TMainForm::RemoveBook(const std::string& source) {
    std::vector<int> rows;
    for (int row = 0; row < FFiles->Count(); ++row)
        if (FFiles->Path(row) == source)
            rows.push_back(row);
    FFiles->RemoveRows(std::move(rows));
    RefreshFileCount();
}
