#include "ShellOpen.h"

#include "QtText.h"
#include "app/UtilFuncs.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QUrl>

void ShellOpen(const std::string& target) {
    BeginBusy();
    const auto endBusy = qScopeGuard([] { EndBusy(); });
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQt(target)));
}
