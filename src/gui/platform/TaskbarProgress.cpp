#include "TaskbarProgress.h"

#include "DesktopEntry.h"
#include "LauncherEntry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>

namespace {

// Empty until the initialisation succeeds. The application object owns the entry, so it goes
// with the application and its bus connection rather than after them.
QPointer<TLauncherEntry> Entry;

QString AppUri() {
    return QStringLiteral("application://%1.desktop").arg(QLatin1String(DesktopEntryName));
}

} // namespace

bool InitTaskbarProgress() {
    if (Entry)
        return true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    Entry = new TLauncherEntry(bus, AppUri(), app);
    return true;
}

void SetTaskbarState(QWidget* /*window*/, TTaskbarState state) {
    if (Entry)
        Entry->SetState(state);
}

void SetTaskbarValue(QWidget* /*window*/, std::uint64_t current, std::uint64_t maximum) {
    if (Entry)
        Entry->SetValue(current, maximum);
}
