#include "ShellOpen.h"

#include "core/platform/Busy.h"
#include "core/platform/Launcher.h"

#include <QScopeGuard>

void ShellOpen(const std::string& target) {
    BeginBusy();
    const auto endBusy = qScopeGuard([] { EndBusy(); });
    Launcher().OpenUrl(target);
}
