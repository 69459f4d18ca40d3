#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One com.canonical.Unity.LauncherEntry.Update signal as a dock receives it.
struct TLauncherUpdate {
    QString Sender; // the unique bus name of the connection that sent it
    QString Path;
    QString AppUri;
    QVariantMap Properties;

    double Progress() const { return Properties.value("progress").toDouble(); }
    bool Visible() const { return Properties.value("progress-visible").toBool(); }
};

// (progress, progress-visible) of one update, for comparing a whole sequence at once.
struct TProgressShown {
    double Progress = 0.0;
    bool Visible = false;

    bool operator==(const TProgressShown&) const = default;
};

// Collects the launcher entry updates on the session bus in the order they arrive, as a dock
// does. It listens on a bus connection of its own, so what it hears has been routed by the bus
// daemon, never handed over inside the process.
class TLauncherEntryListener : public QObject {
    Q_OBJECT

public:
    TLauncherEntryListener();
    ~TLauncherEntryListener() override;

    // True once subscribed: the bus daemon has the match rule, so no later update is missed.
    bool IsListening() const { return FListening; }
    QDBusConnection Connection() const { return FBus; }

    const QList<TLauncherUpdate>& Updates() const { return FUpdates; }
    QList<TProgressShown> ProgressShown() const;
    void Clear() { FUpdates.clear(); }

    // Processes events until at least count updates have arrived; false on timeout.
    bool WaitForUpdates(qsizetype count, int timeoutMs = 5000);

private slots:
    void Receive(const QDBusMessage& message);

private:
    QString FName;
    QDBusConnection FBus;
    bool FListening = false;
    QList<TLauncherUpdate> FUpdates;
};

char* toString(const TProgressShown& shown); // for QCOMPARE's failure messages
