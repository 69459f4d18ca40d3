#pragma once

#include "core/platform/TaskbarProgressState.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>

// The program's launcher entry on the session bus, the way docks (KDE Plasma, Ubuntu's dock and
// others) take progress for a launcher: every change goes out as the signal
// com.canonical.Unity.LauncherEntry.Update(app_uri, {"progress", "progress-visible"}), and a dock
// that comes later can ask for the current properties with Query.
class TLauncherEntry : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")

public:
    static constexpr char Interface[] = "com.canonical.Unity.LauncherEntry";
    static constexpr char ObjectPath[] = "/org/shelfshift/LauncherEntry";

    // appUri names the desktop entry, e.g. "application://io.github.shelfshift.Shelfshift.desktop".
    TLauncherEntry(const QDBusConnection& bus, const QString& appUri, QObject* parent = nullptr);

    void SetState(TTaskbarState state);
    void SetValue(std::uint64_t current, std::uint64_t maximum);

public slots:
    // Answers the dock: the entry's uri, and its properties through the second argument.
    QString Query(QVariantMap& properties) const;

private:
    QVariantMap Properties() const;
    void SendUpdate() const;

    QDBusConnection FBus;
    QString FAppUri;
    TTaskbarProgressState FState;
};
