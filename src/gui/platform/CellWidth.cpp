/*
 * Measures each text as a centred, display-only item cell through the view's style and keeps the
 * largest width; an empty list gives 0.
 */
#include "CellWidth.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <algorithm>

int WidestCellWidth(const QTreeView& view, const QStringList& texts) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignCenter;
    int widest = 0;
    for (const QString& text : texts) {
        option.text = text;
        widest = std::max(
            widest,
            view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, &view).width());
    }
    return widest;
}
