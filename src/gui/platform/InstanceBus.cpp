/*
 * Carries the single-window scheme over a D-Bus connection: Serve exports this object's scriptable
 * slots and takes the service name, HandOver calls the owner's OpenNames with raw bytes and falls
 * back to the text method Open, and Withdraw undoes Serve. Both slots turn the incoming list into
 * std::string paths and pass them to the handler given to Serve, only while one is set.
 */
#include "InstanceBus.h"

#include "DesktopEntry.h"
#include "QtText.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace {

const QString ServiceName = QString::fromLatin1(DesktopEntryName);
const QString ObjectPath = QStringLiteral("/io/github/shelfshift/Shelfshift");
const QString InterfaceName = QStringLiteral("io.github.shelfshift.Shelfshift.Instance");
// A window that does not answer in this time is hung or going; this start opens its own.
constexpr int AnswerTimeoutMs = 5000;

} // namespace

TInstanceBus::TInstanceBus(QDBusConnection bus) : FBus(std::move(bus)) {
    // QByteArrayList must be registered with the D-Bus type system before it can be marshalled as
    // an argument.
    qDBusRegisterMetaType<QByteArrayList>();
}

TInstanceBus::~TInstanceBus() {
    Withdraw();
}

void TInstanceBus::Withdraw() {
    if (!FServing)
        return;
    // The flag makes a second call harmless; the destructor calls this again.
    FServing = false;
    FOnOpen = nullptr;
    FBus.unregisterObject(ObjectPath);
    FBus.unregisterService(ServiceName);
}

bool TInstanceBus::HandOver(const std::vector<std::string>& paths) {
    if (!FBus.isConnected() || !FBus.interface()->isServiceRegistered(ServiceName))
        return false;
    QByteArrayList names;
    for (const std::string& path : paths)
        names << QByteArray::fromStdString(path);
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName,
                                                       QStringLiteral("OpenNames"));
    call << QVariant::fromValue(names);
    // Blocks for up to AnswerTimeoutMs; a timeout comes back as an error message and so gives
    // false.
    QDBusMessage answer = FBus.call(call, QDBus::Block, AnswerTimeoutMs);
    // An owner without OpenNames answers UnknownMethod, so the paths are sent again as text
    // through Open.
    if (answer.type() == QDBusMessage::ErrorMessage &&
        QDBusError(answer).type() == QDBusError::UnknownMethod) {
        QStringList texts;
        for (const std::string& path : paths)
            texts << ToQt(path);
        call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, InterfaceName,
                                              QStringLiteral("Open"));
        call << texts;
        answer = FBus.call(call, QDBus::Block, AnswerTimeoutMs);
    }
    return answer.type() == QDBusMessage::ReplyMessage;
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

void TInstanceBus::OpenNames(const QByteArrayList& paths) {
    std::vector<std::string> names;
    for (const QByteArray& path : paths)
        names.push_back(path.toStdString());
    // An empty list is passed on as it came.
    if (FOnOpen)
        FOnOpen(names);
}

void TInstanceBus::Open(const QStringList& paths) {
    std::vector<std::string> names;
    for (const QString& path : paths)
        names.push_back(ToStd(path));
    if (FOnOpen)
        FOnOpen(names);
}
