// The update check against hostile web servers on 127.0.0.1 that never end their answer: the
// check gives up after its time limit, as a failed fetch, and shows nothing.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/mainform/UnitMain.h"
#include "gui/update/UpdateChecker.h"

#include <QSignalSpy>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Patience = 10000;
constexpr int TimeLimitMs = 1500;

enum THostileMode { hmSilent, hmEndlessHeaderLine, hmEndlessChunks };

// A server on its own thread, as a real one would be: it answers the first request with
// nothing, or with a head and then 64 KB every 10 ms without end, until the client goes away.
class THostileServer {
public:
    explicit THostileServer(THostileMode mode) : FMode(mode) {
        FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(FListener, 4) != 0 ||
            ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("cannot listen on 127.0.0.1");
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~THostileServer() {
        FStop = true;
        FThread.join();
        ::close(FListener);
    }
    QString Link() const { return QString("http://127.0.0.1:%1/").arg(FPort); }

private:
    // Waits for the socket to be ready for events, in slices, so that the end is noticed.
    bool WaitFor(int fd, short events) const {
        pollfd entry{fd, events, 0};
        while (!FStop)
            if (::poll(&entry, 1, 50) > 0)
                return true;
        return false;
    }
    void Serve() {
        if (!WaitFor(FListener, POLLIN))
            return;
        const int client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && WaitFor(client, POLLIN)) {
            const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(count));
        }
        if (FMode != hmSilent)
            Stream(client);
        else
            WaitFor(client, POLLRDHUP);
        ::close(client);
    }
    void Stream(int client) {
        const bool chunks = FMode == hmEndlessChunks;
        std::string piece = chunks ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   : "HTTP/1.1 200 OK\r\nX-Endless: ";
        const std::string block(64 * 1024, 'x');
        const std::string chunk = "10000\r\n" + block + "\r\n";
        while (WaitFor(client, POLLOUT)) {
            const ssize_t count = ::send(client, piece.data(), piece.size(), MSG_NOSIGNAL);
            if (count < 0)
                return;
            piece.erase(0, static_cast<std::size_t>(count));
            if (piece.empty()) {
                piece = chunks ? chunk : block;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }

    THostileMode FMode;
    int FListener = -1;
    quint16 FPort = 0;
    std::thread FThread;
    std::atomic<bool> FStop = false;
};

} // namespace

class HostileUpdateServerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    TUpdateChecker* Checker() const { return F->Control<TUpdateChecker>("UpdateChecker"); }

private slots:
    void init() { F = std::make_unique<TGuiFixture>(); }
    void cleanup() {
        F->DeleteWindows();
        F.reset();
    }

    void endlessAnswerEndsWithinTheLimit_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("silent") << int(hmSilent);
        QTest::newRow("endless header line") << int(hmEndlessHeaderLine);
        QTest::newRow("endless chunked body") << int(hmEndlessChunks);
    }

    // A check that never ended before.
    void endlessAnswerEndsWithinTheLimit() {
        QFETCH(int, mode);
        THostileServer server(static_cast<THostileMode>(mode));
        F->Folder().WriteBranding({"[SYSTEM]", "Name=Shelfshift Test", "Version=1.0.0",
                                   "HelpHomePageLink=" + server.Link().toStdString()});
        F->Main();
        Checker()->SetTimeLimit(TimeLimitMs);
        QSignalSpy stopped(Checker(), &TUpdateChecker::Stopped);
        F->ShowMain();

        QTRY_VERIFY_WITH_TIMEOUT(stopped.count() > 0, Patience);
        QVERIFY(F->Dialogs().Messages().empty());
        QCOMPARE(Checker()->Status(), gsStopped);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(HostileUpdateServerTest)
#include "HostileUpdateServer_test.moc"
