/*
 * Opens a target through the launcher while the busy cursor shows; a scope guard ends the busy
 * state even on an exception.
 */
#include "ShellOpen.h"

#include "core/platform/Busy.h"
#include "core/platform/Launcher.h"
#include "core/util/ScopeGuard.h"

void ShellOpen(const std::string& target) {
    BeginBusy();
    const TScopeGuard endBusy([] { EndBusy(); });
    Launcher().OpenUrl(target);
}
