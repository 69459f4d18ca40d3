#pragma once

#include <QByteArrayList>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

// One window per session: the first start owns a name on the session bus, a later start hands
// its files and folders to it there and ends. Without a bus every start opens a window of its
// own, as it always did.
class TInstanceBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.shelfshift.Shelfshift.Instance")
public:
    using TOpenHandler = std::function<void(const std::vector<std::string>& paths)>;

    explicit TInstanceBus(QDBusConnection bus);
    ~TInstanceBus() override;

    // Hands the paths, byte for byte, to the start that owns the name (as text to one of an
    // earlier version); false when there is no bus, no owner, or the owner did not answer, so
    // this start goes on with a window of its own.
    bool HandOver(const std::vector<std::string>& paths);
    // Takes the name, so that later starts hand over to onOpen; false when the name could not
    // be had (no bus, or another start took it first).
    bool Serve(TOpenHandler onOpen);
    // Gives the name up, so that later starts open windows of their own instead of handing
    // their files to a window that is closing; a call already on its way is answered with an
    // error, which makes its start do the same.
    void Withdraw();

public slots:
    // Called over the bus by a later start: its paths as bytes, possibly none.
    Q_SCRIPTABLE void OpenNames(const QByteArrayList& paths);
    // The same as text, as starts of earlier versions call it.
    Q_SCRIPTABLE void Open(const QStringList& paths);

private:
    QDBusConnection FBus;
    TOpenHandler FOnOpen;
    bool FServing = false;
};
