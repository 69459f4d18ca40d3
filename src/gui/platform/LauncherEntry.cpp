#include "LauncherEntry.h"

#include <QDBusMessage>

TLauncherEntry::TLauncherEntry(const QDBusConnection& bus, const QString& appUri, QObject* parent)
    : QObject(parent), FBus(bus), FAppUri(appUri) {
    // Without the object the signals still reach the docks; only Query goes unanswered.
    FBus.registerObject(QLatin1String(ObjectPath), this, QDBusConnection::ExportAllSlots);
}

void TLauncherEntry::SetState(TTaskbarState state) {
    FState.SetState(state);
    SendUpdate();
}

void TLauncherEntry::SetValue(std::uint64_t current, std::uint64_t maximum) {
    FState.SetValue(current, maximum);
    SendUpdate();
}

QString TLauncherEntry::Query(QVariantMap& properties) const {
    properties = Properties();
    return FAppUri;
}

// Both properties every time: a dock keeps only what the last update said.
QVariantMap TLauncherEntry::Properties() const {
    const TLauncherProperties properties = FState.Properties();
    return {{QStringLiteral("progress"), properties.Progress},
            {QStringLiteral("progress-visible"), properties.ProgressVisible}};
}

void TLauncherEntry::SendUpdate() const {
    QDBusMessage update = QDBusMessage::createSignal(
        QLatin1String(ObjectPath), QLatin1String(Interface), QStringLiteral("Update"));
    update << FAppUri << Properties();
    FBus.send(update);
}
