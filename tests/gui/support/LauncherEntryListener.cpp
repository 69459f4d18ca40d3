#include "LauncherEntryListener.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QTest>

namespace {

QString NextConnectionName() {
    static int count = 0;
    return QStringLiteral("shelfshift-launcher-listener-%1").arg(++count);
}

} // namespace

TLauncherEntryListener::TLauncherEntryListener()
    : FName(NextConnectionName()),
      FBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, FName)) {
    if (!FBus.isConnected())
        return;
    const bool subscribed = FBus.connect({}, {}, "com.canonical.Unity.LauncherEntry", "Update",
                                         this, SLOT(Receive(QDBusMessage)));
    // The match rule goes out without waiting for an answer; a call on the same connection
    // returns only after the daemon has dealt with everything sent before it.
    FListening = subscribed && FBus.interface()->isServiceRegistered(FBus.baseService()).value();
}

TLauncherEntryListener::~TLauncherEntryListener() {
    QDBusConnection::disconnectFromBus(FName);
}

QList<TProgressShown> TLauncherEntryListener::ProgressShown() const {
    QList<TProgressShown> shown;
    for (const TLauncherUpdate& update : FUpdates)
        shown << TProgressShown{update.Progress(), update.Visible()};
    return shown;
}

bool TLauncherEntryListener::WaitForUpdates(qsizetype count, int timeoutMs) {
    return QTest::qWaitFor([&] { return FUpdates.size() >= count; }, timeoutMs);
}

void TLauncherEntryListener::Receive(const QDBusMessage& message) {
    TLauncherUpdate update{message.service(), message.path(), {}, {}};
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() > 0)
        update.AppUri = arguments[0].toString();
    if (arguments.size() > 1)
        update.Properties = qdbus_cast<QVariantMap>(arguments[1]);
    FUpdates << update;
}

char* toString(const TProgressShown& shown) {
    return QTest::toString(
        QStringLiteral("(%1, %2)").arg(shown.Progress).arg(shown.Visible ? "visible" : "hidden"));
}
