/*
 * The shortcut belongs to the window, ends with it, and calls close on Escape.
 */
#include "EscapeCloses.h"

#include <QShortcut>
#include <QWidget>

void CloseOnEscape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName("EscapeKey");
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}
