#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <set>

// Notices on the desktop through the notification server of the session bus
// (org.freedesktop.Notifications). Without a bus or a server nothing is shown and nothing is
// said: the user has a desktop that does not want them, and the window tells the same.
class TDesktopNotice : public QObject {
    Q_OBJECT

public:
    static constexpr char Service[] = "org.freedesktop.Notifications";
    static constexpr char Path[] = "/org/freedesktop/Notifications";

    // bus: where the server is looked for; the session bus unless a test gives another.
    explicit TDesktopNotice(const QDBusConnection& bus, QObject* parent = nullptr);

    // Shows a notice that the user can activate; the server may show it in its own way.
    void Show(const QString& appName, const QString& summary, const QString& body);

signals:
    // The user activated one of the notices this object showed.
    void Activated();

private slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection FBus;
    // The ids the server gave to the notices still open.
    std::set<uint> FShown;
};
