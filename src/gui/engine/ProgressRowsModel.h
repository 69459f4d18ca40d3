#pragma once

#include "core/engine/BookResult.h"
#include "core/engine/RunServices.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The rows of a conversion run: one per command of the run from its start, "File Name" with the
// state's picture and "State". Kept lean, since a quick run adds a row every millisecond.
class TProgressRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using TPictures = std::array<QIcon, 6>;
    // The pictures are made when a row first shows one: looking them up in the desktop's icon
    // theme costs a good part of the window's start, and no row shows before the first run.
    explicit TProgressRowsModel(std::function<TPictures()> pictures, QObject* parent = nullptr);
    // The pictures of the states in a style, in the order of TRowState.
    static TPictures StatePictures(const class QStyle* style);

    // Appends a waiting row for the book source, captioned as the run shows it.
    int Append(const QString& caption, const std::string& source);
    void SetState(int row, TRowState state);
    // What became of the row's book: its tip says it (a failure's reason, the output's name).
    void SetResult(int row, const TBookResult& result);
    // The latest percent of a converting row: its state reads "Converting 55%".
    void SetPercent(int row, int percent);
    void Clear();
    TRowState State(int row) const { return FRows[static_cast<std::size_t>(row)].State; }
    const std::string& Source(int row) const { return FRows[static_cast<std::size_t>(row)].Source; }
    const TBookResult& Result(int row) const { return FRows[static_cast<std::size_t>(row)].Result; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString StateText(TRowState state);
    // Every text the "State" column can show at its widest: each state, converting at 100 %.
    static QStringList WidestStateTexts();

private:
    struct TRow {
        QString Caption;
        TRowState State;
        int Percent = -1; // none printed yet
        std::string Source;
        TBookResult Result;
    };
    static QString RowStateText(const TRow& row);
    const TPictures& Pictures() const;
    std::vector<TRow> FRows;
    std::function<TPictures()> FMakePictures;
    mutable std::optional<TPictures> FPictures;
};
