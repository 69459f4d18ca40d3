#include "InstanceBus.h"

#include "DesktopEntry.h"
#include "QtText.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

const QString ServiceName = QString::fromLatin1(DesktopEntryName);
const QString ObjectPath = QStringLiteral("/io/github/shelfshift/Shelfshift");
const QString InterfaceName = QStringLiteral("io.github.shelfshift.Shelfshift.Instance");
// A window that does not answer in this time is hung or going; this start opens its own.
constexpr int AnswerTimeoutMs = 5000;

} // namespace

TInstanceBus::TInstanceBus(QDBusConnection bus) : FBus(std::move(bus)) {}

TInstanceBus::~TInstanceBus() {
    if (!FServing)
        return;
    FBus.unregisterObject(ObjectPath);
    FBus.unregisterService(ServiceName);
}

bool TInstanceBus::HandOver(const std::vector<std::string>& paths) {
    if (!FBus.isConnected() || !FBus.interface()->isServiceRegistered(ServiceName))
        return false;
    QStringList arguments;
    for (const std::string& path : paths)
        arguments << ToQt(path);
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName,
                                                       QStringLiteral("Open"));
    call << arguments;
    return FBus.call(call, QDBus::Block, AnswerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool TInstanceBus::Serve(TOpenHandler onOpen) {
    if (!FBus.isConnected() ||
        !FBus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    if (!FBus.registerService(ServiceName)) {
        FBus.unregisterObject(ObjectPath);
        return false;
    }
    FOnOpen = std::move(onOpen);
    FServing = true;
    return true;
}

void TInstanceBus::Open(const QStringList& paths) {
    std::vector<std::string> names;
    for (const QString& path : paths)
        names.push_back(ToStd(path));
    if (FOnOpen)
        FOnOpen(names);
}
