#include "FakeNotificationServer.h"

#include <QDBusMessage>

namespace {

constexpr char Service[] = "org.freedesktop.Notifications";
constexpr char Path[] = "/org/freedesktop/Notifications";

} // namespace

TFakeNotificationServer::TFakeNotificationServer()
    : FName(QStringLiteral("shelfshift-fake-notifications")),
      FBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, FName)) {
    FServing = FBus.isConnected() &&
               FBus.registerObject(Path, this, QDBusConnection::ExportAllSlots) &&
               FBus.registerService(Service);
}

TFakeNotificationServer::~TFakeNotificationServer() {
    FBus.unregisterService(Service);
    QDBusConnection::disconnectFromBus(FName);
}

uint TFakeNotificationServer::Notify(const QString& appName, uint /*replacesId*/,
                                     const QString& /*appIcon*/, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int /*expireTimeout*/) {
    FNotices << TNotice{appName, summary, body, actions, hints};
    return static_cast<uint>(FNotices.size());
}

QStringList TFakeNotificationServer::GetCapabilities() const {
    return {"actions", "body"};
}

void TFakeNotificationServer::Invoke(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(Path, Service, "ActionInvoked");
    signal << id << action;
    FBus.send(signal);
}
