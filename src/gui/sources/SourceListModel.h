#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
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
    // Marks the rows of path as failed in the last run: they show the failed picture and, as
    // their tip, the converter's last line (their path when it printed nothing).
    void SetFailed(const std::string& path, const QString& tip);
    void ClearFailed();
    void SetFailedPicture(const QIcon& picture) { FFailedPicture = picture; }
    bool IsFailed(int row) const { return FRows[static_cast<std::size_t>(row)].Failed; }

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
        bool Failed = false;
        QString FailureTip;
    };
    void NameChanged(int row);
    QIcon FFailedPicture;
    std::vector<TRow> FRows;
    // The rows the view knows of: the first FPublished of FRows.
    int FPublished = 0;
};
