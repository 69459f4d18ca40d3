#include "ProgressRowsModel.h"

#include "gui/platform/QtText.h"

#include <QStyle>

namespace {
enum TColumn { clName, clState, clCount };
}

TProgressRowsModel::TProgressRowsModel(std::function<TPictures()> pictures, QObject* parent)
    : QAbstractTableModel(parent), FMakePictures(std::move(pictures)) {}

const TProgressRowsModel::TPictures& TProgressRowsModel::Pictures() const {
    if (!FPictures)
        FPictures = FMakePictures();
    return *FPictures;
}

TProgressRowsModel::TPictures TProgressRowsModel::StatePictures(const QStyle* style) {
    return {style->standardIcon(QStyle::SP_BrowserReload),
            style->standardIcon(QStyle::SP_DialogApplyButton),
            style->standardIcon(QStyle::SP_MessageBoxCritical),
            style->standardIcon(QStyle::SP_BrowserStop),
            style->standardIcon(QStyle::SP_MediaPause),
            style->standardIcon(QStyle::SP_MediaStop)};
}

int TProgressRowsModel::Append(const QString& caption, const std::string& source) {
    const int row = static_cast<int>(FRows.size());
    beginInsertRows({}, row, row);
    FRows.push_back({caption, rsWaiting, -1, source, {}});
    endInsertRows();
    return row;
}

void TProgressRowsModel::SetState(int row, TRowState state) {
    if (row < 0 || row >= rowCount())
        return;
    FRows[static_cast<std::size_t>(row)].State = state;
    emit dataChanged(index(row, clName), index(row, clState));
}

void TProgressRowsModel::SetResult(int row, const TBookResult& result) {
    if (row < 0 || row >= rowCount())
        return;
    FRows[static_cast<std::size_t>(row)].Result = result;
    emit dataChanged(index(row, clName), index(row, clState), {Qt::ToolTipRole});
}

void TProgressRowsModel::SetPercent(int row, int percent) {
    if (row < 0 || row >= rowCount() || FRows[static_cast<std::size_t>(row)].Percent == percent)
        return;
    FRows[static_cast<std::size_t>(row)].Percent = percent;
    emit dataChanged(index(row, clState), index(row, clState));
}

void TProgressRowsModel::Clear() {
    beginResetModel();
    FRows.clear();
    endResetModel();
}

int TProgressRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TProgressRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : clCount;
}

QVariant TProgressRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRow& row = FRows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == clName ? row.Caption : RowStateText(row);
    if (role == Qt::ToolTipRole && row.Result.Kind != rkNone)
        return ToQt(ResultTip(row.Result, row.Source));
    if (role == Qt::DecorationRole && index.column() == clName)
        return Pictures()[static_cast<std::size_t>(row.State)];
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == clName ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    return {};
}

QVariant TProgressRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(section == clName ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (role == Qt::DisplayRole)
        return section == clName ? QStringLiteral("File Name") : QStringLiteral("State");
    return {};
}

QString TProgressRowsModel::RowStateText(const TRow& row) {
    if (row.State != rsConverting || row.Percent < 0)
        return StateText(row.State);
    return StateText(row.State) + QStringLiteral(" %1%").arg(row.Percent);
}

QStringList TProgressRowsModel::WidestStateTexts() {
    QStringList texts;
    for (const TRowState state :
         {rsConverting, rsDone, rsError, rsStopped, rsWaiting, rsNotStarted})
        texts.append(RowStateText({{}, state, 100, {}, {}}));
    return texts;
}

QString TProgressRowsModel::StateText(TRowState state) {
    switch (state) {
    case rsConverting:
        return QStringLiteral("Converting");
    case rsDone:
        return QStringLiteral("Done");
    case rsError:
        return QStringLiteral("Error");
    case rsStopped:
        return QStringLiteral("Stopped");
    case rsWaiting:
        return QStringLiteral("Waiting");
    case rsNotStarted:
        return QStringLiteral("Not started");
    }
    return {};
}
