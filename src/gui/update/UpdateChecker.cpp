#include "UpdateChecker.h"

#include "core/update/VersionFile.h"
#include "gui/platform/QtText.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <stdexcept>

namespace {

constexpr const char* NotStoppedMessage = "The grabber is not stopped, you cannot change its URL.";

// The system's proxy settings for this component alone, leaving the application's own
// setting as it is.
class TSystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

QNetworkRequest VersionRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QLatin1String(TUpdateChecker::Agent));
    // Always the file as it is on the server now.
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    return request;
}

bool IsWebAddress(const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

TUpdateChecker::TUpdateChecker(QObject* parent)
    : QObject(parent), FNetwork(new QNetworkAccessManager(this)) {
    FNetwork->setProxyFactory(new TSystemProxyFactory);
    FTimeLimit.setSingleShot(true);
    FTimeLimit.setInterval(DefaultTimeLimitMs);
    connect(&FTimeLimit, &QTimer::timeout, this, &TUpdateChecker::TimeLimitTimer);
}

TUpdateChecker::~TUpdateChecker() {
    Abandon();
}

void TUpdateChecker::SetUrl(const std::string& url) {
    if (FStatus != gsStopped)
        throw std::runtime_error(NotStoppedMessage);
    FUrl = url;
}

void TUpdateChecker::Start() {
    Abandon();
    const QUrl url = QUrl::fromUserInput(ToQt(FUrl));
    if (!IsWebAddress(url))
        return;
    FBody.clear();
    FTooLong = false;
    FStatus = gsConnecting;
    FReply = FNetwork->get(VersionRequest(url));
    // One byte past the limit is enough to know the body is too long.
    FReply->setReadBufferSize(static_cast<qint64>(MaxVersionFileSize) + 1);
    FTimeLimit.start();
    connect(FReply, &QNetworkReply::readyRead, this, &TUpdateChecker::ReplyReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &TUpdateChecker::ReplyFinished);
}

void TUpdateChecker::ReplyReadyRead() {
    FStatus = gsGrabbing;
    TakeBody();
    if (FTooLong)
        FReply->abort();
}

// Reads no further than one byte past the limit: that byte is enough to know the file is not
// an announcement, and a server sending without end cannot fill the memory.
void TUpdateChecker::TakeBody() {
    const qint64 room = static_cast<qint64>(MaxVersionFileSize) + 1 - FBody.size();
    if (room > 0)
        FBody += FReply->read(room);
    FTooLong = FBody.size() > static_cast<qsizetype>(MaxVersionFileSize);
}

// An endless body or header ends here, as a failed fetch.
void TUpdateChecker::TimeLimitTimer() {
    if (FReply)
        FReply->abort();
}

void TUpdateChecker::ReplyFinished() {
    FTimeLimit.stop();
    if (!FTooLong)
        TakeBody();
    QNetworkReply* reply = FReply;
    FReply = nullptr;
    reply->deleteLater();
    if (!FTooLong && reply->error() == QNetworkReply::NoError) {
        FStatus = gsStopping;
        if (OnDoneStream)
            OnDoneStream(FBody.toStdString());
    }
    FBody.clear();
    FStatus = gsStopped;
    emit Stopped();
}

// Ends a running download without a hand-over.
void TUpdateChecker::Abandon() {
    FTimeLimit.stop();
    if (!FReply)
        return;
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
    FReply = nullptr;
    FBody.clear();
    FStatus = gsStopped;
}
