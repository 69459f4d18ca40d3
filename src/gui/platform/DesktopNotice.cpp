/*
 * Sends Notify calls to the desktop notification server and listens for its ActionInvoked and
 * NotificationClosed signals. Show records the id from the asynchronous reply in FShown,
 * ActionInvoked turns the default action on a recorded id into Activated, and NotificationClosed
 * forgets the id. The constructor and Show do nothing when the bus is not connected.
 */
#include "DesktopNotice.h"

#include "DesktopEntry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

constexpr char Interface[] = "org.freedesktop.Notifications";
// The action a server invokes when the notice itself is clicked.
constexpr char DefaultAction[] = "default";
constexpr int ServerDecidesTimeout = -1;

} // namespace

TDesktopNotice::TDesktopNotice(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), FBus(bus) {
    if (!FBus.isConnected())
        return;
    const QString service = QLatin1String(Service);
    const QString path = QLatin1String(Path);
    const QString interface = QLatin1String(Interface);
    // These signals reach every listener, so ids of other programs' notices arrive too and are
    // filtered through FShown.
    FBus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    FBus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

void TDesktopNotice::Show(const QString& appName, const QString& summary, const QString& body) {
    if (!FBus.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(Service), QLatin1String(Path),
                                       QLatin1String(Interface), QStringLiteral("Notify"));
    const QString entry = QLatin1String(DesktopEntryName);
    const QStringList actions{QLatin1String(DefaultAction), QStringLiteral("Show")};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), entry}};
    // Notify's arguments in order: app name, 0 to replace no earlier notice, the entry name as
    // icon, summary, body, actions as key and label pairs, hints, and -1 to leave the timeout to
    // the server.
    call << appName << 0u << entry << summary << body << actions << hints << ServerDecidesTimeout;
    // An answer that is an error (no server) is dropped with its watcher.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError())
            FShown.insert(reply.value());
        // deleteLater, because the watcher is still emitting finished.
        w->deleteLater();
    });
}

void TDesktopNotice::ActionInvoked(uint id, const QString& action) {
    if (FShown.contains(id) && action == QLatin1String(DefaultAction))
        emit Activated();
}

void TDesktopNotice::NotificationClosed(uint id, uint /*reason*/) {
    FShown.erase(id);
}
