#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

enum TGrabberStatus { gsStopped, gsConnecting, gsGrabbing, gsStopping };

// Fetches the version file in the background with one GET over HTTP or HTTPS, through the
// system's proxy configuration and never from a cache, and hands a complete body to its owner
// on the user-interface thread. A failed fetch (no connection, an error status, a body cut
// short or longer than MaxVersionFileSize, no end within TimeLimit) hands nothing over and
// reports nothing, so a hostile server cannot keep the check going. The reply's read buffer
// holds no more than the body may; Qt's network thread still takes in what arrives before an
// abort reaches it.
class TUpdateChecker : public QObject {
    Q_OBJECT
public:
    // Sent as the user agent of the request.
    static constexpr const char* Agent = "JEDI-VCL";
    // How long one download may take in all, from the request to the last byte.
    static constexpr int DefaultTimeLimitMs = 30000;

    explicit TUpdateChecker(QObject* parent = nullptr);
    // A download still running is ended and hands nothing over.
    ~TUpdateChecker() override;

    const std::string& Url() const { return FUrl; }
    // Throws std::runtime_error while a download runs or its body is being handed over.
    void SetUrl(const std::string& url);
    // Ends an earlier download and fetches Url. An address whose scheme is neither http nor
    // https fetches nothing; one without a scheme is taken as http.
    void Start();
    TGrabberStatus Status() const { return FStatus; }
    // For the next download.
    void SetTimeLimit(int milliseconds) { FTimeLimit.setInterval(milliseconds); }

    // The body of a successful fetch. While it runs the status is gsStopping and no new
    // address is taken.
    std::function<void(const std::string& body)> OnDoneStream;

signals:
    // A download has ended, with or without a hand-over.
    void Stopped();

private:
    void ReplyReadyRead();
    void ReplyFinished();
    void TakeBody();
    void Abandon();
    void TimeLimitTimer();

    QNetworkAccessManager* FNetwork;
    QPointer<QNetworkReply> FReply;
    std::string FUrl;
    QByteArray FBody;
    QTimer FTimeLimit;
    bool FTooLong = false;
    TGrabberStatus FStatus = gsStopped;
};
