#pragma once

#include <QStyledItemDelegate>

// Gives every row of a list view the same height, whatever its font and pictures.
class TRowHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TRowHeightDelegate(int rowHeight, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int FRowHeight;
};
