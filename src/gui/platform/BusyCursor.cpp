#include "BusyCursor.h"

#include "core/platform/Busy.h"

#include <QApplication>

namespace {

// BeginBusy reports every nesting level and EndBusy only the last, so the override cursor is
// kept to one level: set once, changed while set, restored once.
void ShowBusyCursor(bool busy) {
    if (busy) {
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace

void InstallBusyCursorHook() {
    SetBusyCursorHook(ShowBusyCursor);
}
