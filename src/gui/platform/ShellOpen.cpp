#include "ShellOpen.h"

#include "core/branding/UtilFuncs.h"
#include "core/platform/Launcher.h"

#include <QScopeGuard>

void ShellOpen(const std::string& target) {
    BeginBusy();
    const auto endBusy = qScopeGuard([] { EndBusy(); });
    Launcher().OpenUrl(target);
}
