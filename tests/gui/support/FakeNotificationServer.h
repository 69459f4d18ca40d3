#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One Notify call as the server received it.
struct TNotice {
    QString AppName;
    QString Summary;
    QString Body;
    QStringList Actions;
    QVariantMap Hints;
};

// A desktop notification server (org.freedesktop.Notifications) on a session bus connection of
// its own: it records each notice and can invoke an action of one, as a user clicking it does.
class TFakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    TFakeNotificationServer();
    ~TFakeNotificationServer() override;

    // True once the server owns its name on the bus.
    bool IsServing() const { return FServing; }
    const QList<TNotice>& Notices() const { return FNotices; }
    // Sends ActionInvoked for the notice with the given id (1 for the first).
    void Invoke(uint id, const QString& action);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities() const;

private:
    QString FName;
    QDBusConnection FBus;
    bool FServing = false;
    QList<TNotice> FNotices;
};
