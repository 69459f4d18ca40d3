#pragma once

#include "core/engine/BookResult.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rows of the source list with the full path of each file, so that a row and its path
// can never drift apart. Columns: "File Name", "Size", "Format"; a check box on every row.
// Appended rows reach the view when they are published: announcing a long intake row by row
// would make the view lay itself out again for every file.
class TSourceListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Appends a checked row for path; sizeText is the "Size" column as shown.
    void Append(const std::string& path, const QString& sizeText);
    // Shows the rows appended since the last time.
    void Publish();
    // Removes the given rows (any order, duplicates allowed).
    void RemoveRows(std::vector<int> rows);
    void Clear();

    int Count() const { return static_cast<int>(FRows.size()); }
    const std::string& Path(int row) const { return FRows[static_cast<std::size_t>(row)].Path; }
    bool IsChecked(int row) const { return FRows[static_cast<std::size_t>(row)].Checked; }
    // Every row's path, in list order.
    std::vector<std::string> Paths() const;
    void SetChecked(int row, bool checked);
    // What the last run did with the rows of path: they show the result's picture, say it to
    // screen readers with their name, and have its tip (ResultTip) instead of their path.
    void SetResult(const std::string& path, const TBookResult& result);
    void ClearResults();
    const TBookResult& Result(int row) const { return FRows[static_cast<std::size_t>(row)].Result; }
    // The pictures of the results, in the order of TResultKind (rkNone's is not shown); made when
    // a row first shows one, since the desktop's icon theme is slow to ask.
    using TResultPictures = std::array<QIcon, 6>;
    void SetResultPictures(std::function<TResultPictures()> pictures) {
        FMakePictures = std::move(pictures);
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // Rows have been added, removed or cleared, however the view was told (a removal is one
    // change of the layout, not rows removed).
    void ListChanged();

private:
    void MovePersistentIndexes(const std::vector<int>& newRow);

    struct TRow {
        std::string Path;
        QString Name;
        QString Size;
        QString Format;
        bool Checked = true;
        TBookResult Result;
    };
    void NameChanged(int row);
    QIcon ResultPicture(TResultKind kind) const;
    std::function<TResultPictures()> FMakePictures;
    mutable std::optional<TResultPictures> FPictures;
    std::vector<TRow> FRows;
    // The rows the view knows of: the first FPublished of FRows.
    int FPublished = 0;
};
