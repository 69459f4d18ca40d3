#pragma once

#include <QStringList>

class QTreeView;

// The width a cell of view needs to show the widest of texts whole, as the view's style lays a
// centred cell out (the text and its margins), in the view's font.
int WidestCellWidth(const QTreeView& view, const QStringList& texts);
