#include "ShellOpen.h"

#include "Launcher.h"
#include "app/UtilFuncs.h"

#include <QScopeGuard>

void ShellOpen(const std::string& target) {
    BeginBusy();
    const auto endBusy = qScopeGuard([] { EndBusy(); });
    Launcher().OpenUrl(target);
}
