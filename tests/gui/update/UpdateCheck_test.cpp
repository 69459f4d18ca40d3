// The update check against a real web server on this machine: what the version file must hold
// for the question to appear, what the question does, and the fetches that show nothing.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/mainform/UnitMain.h"
#include "gui/update/UpdateChecker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
constexpr int Patience = 10000;

// A web server of one file on 127.0.0.1: every request gets the same answer. It keeps the
// head of every request, and the first bytes of every connection.
class TVersionServer : public QObject {
public:
    TVersionServer() {
        FServer.listen(QHostAddress::LocalHost, 0);
        connect(&FServer, &QTcpServer::newConnection, this, &TVersionServer::Accept);
    }

    void Answer(int status, const QByteArray& body) {
        FStatus = status;
        FBody = body;
    }
    // Takes requests and never answers them.
    void Hold() { FHold = true; }
    QString Link(const QString& path = "/") const {
        return QString("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
    }
    quint16 Port() const { return FServer.serverPort(); }

    QList<QByteArray> Requests;
    QList<QByteArray> FirstBytes;

private:
    void Accept() {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            auto* received = new QByteArray;
            connect(socket, &QObject::destroyed, [received] { delete received; });
            connect(socket, &QTcpSocket::readyRead, this,
                    [this, socket, received] { Receive(socket, *received); });
        }
    }

    void Receive(QTcpSocket* socket, QByteArray& received) {
        if (received.isEmpty())
            FirstBytes << socket->peek(8);
        received += socket->readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0 || FHold)
            return;
        Requests << received.left(end);
        received.clear();
        socket->write(Response());
        socket->disconnectFromHost();
    }

    QByteArray Response() const {
        const QByteArray reason = FStatus == 200 ? "OK" : "Not Found";
        return "HTTP/1.1 " + QByteArray::number(FStatus) + " " + reason +
               "\r\nContent-Type: text/plain\r\nContent-Length: " +
               QByteArray::number(FBody.size()) + "\r\nConnection: close\r\n\r\n" + FBody;
    }

    QTcpServer FServer;
    int FStatus = 200;
    QByteArray FBody;
    bool FHold = false;
};

} // namespace

class UpdateCheckTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;
    std::unique_ptr<TVersionServer> FServer;
    std::unique_ptr<QSignalSpy> FStopped;

    TUpdateChecker* Checker() const { return F->Control<TUpdateChecker>("UpdateChecker"); }

    // Makes the main window with the home page link and shows it, which starts the check.
    void ShowMainWindow(const QString& link) {
        F->Folder().WriteBranding({"[SYSTEM]", "Name=Shelfshift Test", "Version=1.0.0",
                                   "HelpHomePageLink=" + link.toStdString()});
        FStopped = std::make_unique<QSignalSpy>(Checker(), &TUpdateChecker::Stopped);
        F->ShowMain();
    }
    void WaitUntilStopped() { QTRY_VERIFY_WITH_TIMEOUT(FStopped->count() > 0, Patience); }
    std::size_t Messages() const { return F->Dialogs().Messages().size(); }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        FServer = std::make_unique<TVersionServer>();
    }

    void cleanup() {
        FStopped.reset();
        F->DeleteWindows();
        FServer.reset();
        F.reset();
    }

    void versionFile_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asks");
        const QByteArray blanks(64 * 1024 - 1, ' ');
        QTest::newRow("2") << 200 << QByteArray("2") << true;
        QTest::newRow("1") << 200 << QByteArray("1") << false;
        QTest::newRow("0") << 200 << QByteArray("0") << false;
        QTest::newRow("-5") << 200 << QByteArray("-5") << false;
        QTest::newRow("blank before") << 200 << QByteArray(" 2") << true;
        QTest::newRow("blank after") << 200 << QByteArray("2 ") << false;
        QTest::newRow("one line break") << 200 << QByteArray("2\r\n") << true;
        QTest::newRow("empty second line") << 200 << QByteArray("2\n\n") << false;
        QTest::newRow("hexadecimal") << 200 << QByteArray("$A") << true;
        QTest::newRow("UTF-8 byte-order mark") << 200 << Utf8Bom + "2\n" << true;
        QTest::newRow("empty") << 200 << QByteArray() << false;
        QTest::newRow("404 page") << 404 << QByteArray("<html><body>Not Found</body></html>")
                                  << false;
        QTest::newRow("404 whose page is a number") << 404 << QByteArray("404") << false;
        QTest::newRow("64 KiB") << 200 << blanks + "2" << true;
        QTest::newRow("over 64 KiB") << 200 << " " + blanks + "2" << false;
    }

    // One request for the file beside the home page; the question only for an announcement.
    void versionFile() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, asks);
        FServer->Answer(status, body);
        F->Dialogs().QueueAnswer(mbNo);
        ShowMainWindow(FServer->Link());
        WaitUntilStopped();
        QCOMPARE(FServer->Requests.size(), 1);
        QVERIFY(FServer->Requests[0].startsWith("GET /version.txt HTTP/1.1\r\n"));
        QCOMPARE(Messages(), std::size_t(asks ? 1 : 0));
        QVERIFY(F->Launcher().Urls().empty());
    }

    void theQuestion() {
        FServer->Answer(200, "2");
        ShowMainWindow(FServer->Link());
        WaitUntilStopped();
        QCOMPARE(Messages(), std::size_t(1));
        const TMessage& question = F->Dialogs().Messages()[0];
        QCOMPARE(question.Text,
                 std::string("There is a new version. Would you like to go homepage and "
                             "download it?"));
        QCOMPARE(question.Caption, std::string("Question"));
        QCOMPARE(question.Icon, TMsgIcon::miQuestion);
        QCOMPARE(question.Buttons, TMsgButtons(mbYes | mbNo));
    }

    void yesOpensTheHomePageOnce() {
        FServer->Answer(200, "2");
        F->Dialogs().QueueAnswer(mbYes);
        ShowMainWindow(FServer->Link("/shelf/"));
        WaitUntilStopped();
        QCOMPARE(F->Launcher().Urls(),
                 std::vector<std::string>{FServer->Link("/shelf/").toStdString()});
        QCOMPARE(FServer->Requests.size(), 1);
    }

    void noDoesNothing() {
        FServer->Answer(200, "2");
        F->Dialogs().QueueAnswer(mbNo);
        ShowMainWindow(FServer->Link());
        WaitUntilStopped();
        QCOMPARE(Messages(), std::size_t(1));
        QVERIFY(F->Launcher().Urls().empty());
        QVERIFY(F->Launcher().Starts().empty());
        QCOMPARE(FServer->Requests.size(), 1);
    }

    // The file lies in the folder of the home page, fetched afresh, never from a cache.
    void theRequest() {
        FServer->Answer(200, "1");
        ShowMainWindow(FServer->Link("/shelf"));
        WaitUntilStopped();
        QCOMPARE(FServer->Requests.size(), 1);
        const QByteArray head = FServer->Requests[0];
        QVERIFY2(head.startsWith("GET /shelf/version.txt HTTP/1.1\r\n"), head.constData());
        QVERIFY2(head.contains("\r\nUser-Agent: JEDI-VCL"), head.constData());
        QVERIFY2(head.contains("\r\nPragma: no-cache"), head.constData());
    }

    void noServerShowsNothing() {
        const QString link = FServer->Link();
        FServer.reset();
        ShowMainWindow(link);
        WaitUntilStopped();
        QCOMPARE(Messages(), std::size_t(0));
    }

    // settings.ini's CheckUpdates=0 keeps the program from asking at all; the window keeps the
    // switch for the next session.
    void checkUpdatesOffMakesNoCheck() {
        QDir().mkpath(QString::fromStdString(F->Folder().ConfigHome() + "/" + F->Title));
        QFile settings(
            QString::fromStdString(F->Folder().ConfigHome() + "/" + F->Title + "/settings.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[settings]\r\nCheckUpdates=0\r\n");
        settings.close();
        FServer->Answer(200, "2");
        ShowMainWindow(FServer->Link());
        QTest::qWait(200);
        QVERIFY(FServer->FirstBytes.empty());
        QCOMPARE(FStopped->count(), 0);
        QCOMPARE(Messages(), std::size_t(0));
        F->Main().close();
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("CheckUpdates=0\r\n"));
    }

    void emptyLinkMakesNoCheck() {
        ShowMainWindow("");
        QCOMPARE(Checker()->Status(), gsStopped);
        QCOMPARE(Checker()->Url(), std::string());
        QTest::qWait(200);
        QVERIFY(FServer->FirstBytes.empty());
        QCOMPARE(FStopped->count(), 0);
    }

    // The connection begins with a TLS handshake record: the check speaks HTTPS as well.
    void httpsLink() {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        FServer->Hold();
        ShowMainWindow(QString("https://127.0.0.1:%1/").arg(FServer->Port()));
        QTRY_COMPARE_WITH_TIMEOUT(FServer->FirstBytes.size(), 1, Patience);
        QCOMPARE(FServer->FirstBytes[0].at(0), char(0x16));
    }

    // A download still running takes no new address: the second showing is refused in the
    // error box, and the first download goes on.
    void secondShowingWhileTheDownloadRuns() {
        FServer->Hold();
        ShowMainWindow(FServer->Link());
        QTRY_COMPARE_WITH_TIMEOUT(FServer->FirstBytes.size(), 1, Patience);
        F->Main().hide();
        F->Main().show();
        QTRY_COMPARE_WITH_TIMEOUT(Messages(), std::size_t(1), Patience);
        QCOMPARE(F->Dialogs().Messages()[0].Text,
                 std::string("The grabber is not stopped, you cannot change its URL."));
        QCOMPARE(F->Dialogs().Messages()[0].Icon, TMsgIcon::miError);
        QCOMPARE(Checker()->Status(), gsConnecting);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(UpdateCheckTest)
#include "UpdateCheck_test.moc"
