/*
 * Table model for the source list. It holds every row in FRows but shows views only the first
 * FPublished. Append adds rows silently, and Publish announces the whole batch with one insertion.
 * RemoveRows compacts FRows in place and moves the persistent indexes itself, announcing a layout
 * change rather than row removals. Result pictures are made from a caller-supplied factory the
 * first time one is needed.
 */
#include "SourceListModel.h"

#include "core/sources/SourceRules.h"
#include "core/util/Paths.h"
#include "gui/platform/QtText.h"

#include <algorithm>

namespace {

// clCount is the number of columns and also the length of the header title table.
enum TColumn { clName, clSize, clFormat, clCount };

} // namespace

void TSourceListModel::Append(const std::string& path, const QString& sizeText) {
    // The new row stays hidden from the view until Publish announces it.
    FRows.push_back(
        {path, ToQt(FileNameOf(path)), sizeText, ToQt(FormatColumnText(path)), true, {}});
}

void TSourceListModel::Publish() {
    // When nothing has been appended since the last publish, no signal is sent. Appending three
    // rows to two published ones gives one insertion of rows 2 to 4.
    if (FPublished == Count())
        return;
    beginInsertRows({}, FPublished, Count() - 1);
    FPublished = Count();
    endInsertRows();
    emit ListChanged();
}

// One pass over the rows, announced as one change of the layout: removing run by run would
// move the rows behind each run, and make the view and its selection follow, once per run.
void TSourceListModel::RemoveRows(std::vector<int> rows) {
    // Publishing first makes every row, including freshly appended ones, known to the view before
    // the layout changes, and it lets every persistent index fall within newRow.
    Publish();
    std::vector<bool> removed(FRows.size(), false);
    // Out-of-range indexes are ignored, and a duplicate only marks the same row again.
    for (const int row : rows)
        if (row >= 0 && row < Count())
            removed[static_cast<std::size_t>(row)] = true;
    // Where each row goes: its index among the rows that stay, or -1.
    std::vector<int> newRow(FRows.size(), -1);
    int kept = 0;
    for (std::size_t row = 0; row < FRows.size(); ++row)
        if (!removed[row])
            newRow[row] = kept++;
    // When nothing is removed, no layout signals are sent.
    if (kept == Count())
        return;
    emit layoutAboutToBeChanged();
    // Rows 0 to 3 with row 1 removed give newRow {0, -1, 1, 2}: an index on row 3 moves to row 2,
    // and one on row 1 becomes invalid.
    MovePersistentIndexes(newRow);
    std::size_t at = 0;
    for (std::size_t row = 0; row < FRows.size(); ++row) {
        if (removed[row])
            continue;
        // The kept rows slide forward in their original order, and a row already in place is not
        // moved onto itself.
        if (at != row)
            FRows[at] = std::move(FRows[row]);
        ++at;
    }
    FRows.resize(at);
    FPublished = Count();
    emit layoutChanged();
    emit ListChanged();
}

void TSourceListModel::MovePersistentIndexes(const std::vector<int>& newRow) {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = newRow[static_cast<std::size_t>(index.row())];
        to.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    changePersistentIndexList(from, to);
}

void TSourceListModel::Clear() {
    beginResetModel();
    FRows.clear();
    FPublished = 0;
    endResetModel();
    emit ListChanged();
}

void TSourceListModel::SetChecked(int row, bool checked) {
    FRows[static_cast<std::size_t>(row)].Checked = checked;
    const QModelIndex cell = index(row, clName);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

int TSourceListModel::rowCount(const QModelIndex& parent) const {
    // Views see only the published rows; the model is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : FPublished;
}

int TSourceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : clCount;
}

QVariant TSourceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FPublished)
        return {};
    const TRow& row = FRows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DecorationRole:
        if (index.column() == clName && row.Result.Kind != rkNone)
            return ResultPicture(row.Result.Kind);
        return {};
    case Qt::AccessibleTextRole:
        if (index.column() == clName && row.Result.Kind != rkNone)
            return row.Name + QStringLiteral(", ") + ToQt(ResultText(row.Result.Kind));
        return {};
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The name column's tooltip shows the result's tip when there is a result, and otherwise
        // the full path; in the other columns the tooltip is the displayed text.
        if (index.column() == clName && role == Qt::ToolTipRole)
            return row.Result.Kind != rkNone ? ToQt(ResultTip(row.Result, row.Path))
                                             : ToQt(row.Path);
        if (index.column() == clName)
            return row.Name;
        return index.column() == clSize ? row.Size : row.Format;
    case Qt::CheckStateRole:
        if (index.column() == clName)
            return row.Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() != clName)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TSourceListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the name column's check box can be changed, and only on published rows.
    if (role != Qt::CheckStateRole || index.column() != clName || index.row() >= FPublished)
        return false;
    SetChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags TSourceListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == clName)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TSourceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(section == clName ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const char* const Titles[clCount] = {"File Name", "Size", "Format"};
    return (section >= 0 && section < clCount) ? QString::fromUtf8(Titles[section]) : QVariant{};
}

std::vector<std::string> TSourceListModel::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(FRows.size());
    for (const TRow& row : FRows)
        paths.push_back(row.Path);
    return paths;
}

void TSourceListModel::SetResult(const std::string& path, const TBookResult& result) {
    // The loop does not stop at the first match, so every row with this path is updated.
    for (std::size_t row = 0; row < FRows.size(); ++row)
        if (FRows[row].Path == path) {
            FRows[row].Result = result;
            NameChanged(static_cast<int>(row));
        }
}

void TSourceListModel::ClearResults() {
    for (std::size_t row = 0; row < FRows.size(); ++row)
        if (FRows[row].Result.Kind != rkNone) {
            FRows[row].Result = {};
            NameChanged(static_cast<int>(row));
        }
}

QIcon TSourceListModel::ResultPicture(TResultKind kind) const {
    // The pictures are built on first use and then cached; with no factory set, an empty icon is
    // returned each time.
    if (!FPictures && FMakePictures)
        FPictures = FMakePictures();
    return FPictures ? (*FPictures)[static_cast<std::size_t>(kind)] : QIcon();
}

void TSourceListModel::NameChanged(int row) {
    // Unpublished rows are not announced, since the view reads their state when they are
    // published.
    if (row < FPublished)
        emit dataChanged(index(row, clName), index(row, clName));
}
