/*
 * Gives each list row the fixed height passed at construction, while the width stays what the base
 * delegate computes.
 */
#include "RowHeightDelegate.h"

TRowHeightDelegate::TRowHeightDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), FRowHeight(rowHeight) {}

QSize TRowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), FRowHeight};
}
