// Conversions through the warm converter: the real client and host script, over a stand-in for
// Calibre's interpreter, so that a conversion's way (warm or plain) can be told and a host can
// be made to die on demand.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "Unprivileged.h"
#include "WarmConverter.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

using TLines = std::vector<std::string>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

bool Contains(const std::vector<pid_t>& pids, pid_t pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

const std::string NotUsed = "The warm converter is not used";

// A client of the program that sends the host five requests of one faulty kind, each with
// descriptors of /dev/null, and waits each time until the host has hung up without an answer.
constexpr const char* BadRequests = R"(
import os, socket, sys
path, kind = sys.argv[1], sys.argv[2]
good = [b'shelfshift-warm-1', b'%d' % os.getpgrp(), os.getcwd().encode(), b'1', b'a.epub']
fields, count = {
    'bad magic': ([b'shelfshift-warm-0'] + good[1:], 3),
    'short request': (good[:3] + [b'5', b'a.epub'], 3),
    'no argument count': (good[:3] + [b'many'], 3),
    'two descriptors': (good, 2),
    'four descriptors': (good, 4),
}[kind]
for _ in range(5):
    fds = [os.open('/dev/null', os.O_RDONLY) for _ in range(count)]
    with socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET) as s:
        s.settimeout(10)
        s.connect(path)
        socket.send_fds(s, [b'\0'.join(fields)], fds)
        if s.recv(64):
            sys.exit('the host took the request')
    for fd in fds:
        os.close(fd)
)";

// How many descriptors the process has open.
std::size_t OpenDescriptors(pid_t pid) {
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    return static_cast<std::size_t>(
        fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// Whether a connection to the socket at path can be made.
bool CanConnect(const std::string& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

class WarmConversionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;
    std::unique_ptr<TWarmConverter> W;
    std::unique_ptr<QTemporaryDir> FRuntime;

    void StartWith(const std::vector<std::string>& books, int parallel) {
        std::vector<std::string> paths;
        for (const std::string& book : books)
            paths.push_back(F->Make("lib/" + book));
        F->Drop(paths);
        F->SetFormat("MOBI");
        F->SetParallel(parallel);
        F->ClickStart();
    }
    // How many of the conversions were warm.
    std::size_t WarmCount() const { return W->WarmConversions().size(); }
    // The socket of the session's host, the only one in the runtime folder.
    QString SocketPath() const {
        const QStringList sockets =
            QDir(FRuntime->path()).entryList({"shelfshift-warm-*"}, QDir::Dirs);
        return sockets.size() == 1 ? FRuntime->path() + "/" + sockets.front() + "/host" : QString();
    }

private slots:
    void init() {
        // The host's socket folder goes where the test can find it.
        FRuntime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", FRuntime->path().toUtf8());
        F = std::make_unique<TConversionFixture>();
        W = std::make_unique<TWarmConverter>(F->Folder());
    }
    void cleanup() {
        F.reset();
        W.reset();
        FRuntime.reset();
    }

    // Every book once, through the host, with the rows, the command log and the outputs as a
    // plain run has them; the host serves the next run too.
    void booksGoThroughOneHostForTheSession() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub", "b.epub", "c.epub"}, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done", "c.epub|Done"}));
        QCOMPARE(WarmCount(), std::size_t{3});
        for (pid_t pid : F->Converter().Scripts())
            QVERIFY(Contains(W->WarmConversions(), pid));
        QVERIFY(QFile::exists(QString::fromStdString(F->Out("a.mobi"))));
        const TLines commands = F->Log(lkCommand);
        QVERIFY(std::count(commands.begin(), commands.end(),
                           CommandLogLine(F->At("lib/a.epub"), F->Out("a.mobi"))) == 1);

        F->Dialogs().QueueAnswer(mbYes); // replace the outputs of the first run
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{6});
        QCOMPARE(W->Hosts().size(), std::size_t{1});
        QCOMPARE(LinesStartingWith(F->ProgramLog(), NotUsed).size(), std::size_t{0});
    }

    // The device's output profile reaches a warm conversion as it reaches a plain one.
    void theDevicesProfileReachesAWarmConversion() {
        F->Folder().WriteFile("Presets/Amazon.txt", "Kindle Paperwhite (2021);MOBI,PDF\n");
        F->Folder().WriteFile("Presets/Profiles.txt",
                              "Amazon;Kindle Paperwhite (2021);kindle_oasis\n");
        auto* brands = F->Control<QComboBox>("BrandsList");
        brands->setCurrentIndex(brands->findText("Amazon"));
        emit brands->activated(brands->currentIndex());
        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub"}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{1});
        QCOMPARE(F->Converter().Invocations(),
                 (std::vector<std::vector<std::string>>{
                     {F->At("lib/a.epub"), F->Out("a.mobi"), "--output-profile", "kindle_oasis"}}));
    }

    // A failing book fails with the converter's own output and exit code in the error log.
    void aFailureKeepsItsOutputAndExitCode() {
        F->Converter().Install("echo \"Traceback: bad book $1\"\nexit 3\n");
        StartWith({"bad.epub"}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"bad.epub|Error"}));
        QCOMPARE(WarmCount(), std::size_t{1});
        const TLines errors = F->Log(lkError);
        QVERIFY(std::find(errors.begin(), errors.end(),
                          "Traceback: bad book " + F->At("lib/bad.epub")) != errors.end());
    }

    // Stop ends the conversion the host's child runs: nothing of it is left.
    void stopEndsAWarmConversion() {
        F->Converter().Install(TFakeConverter::WaitForRelease());
        StartWith({"a.epub", "b.epub"}, 2);
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t{2}, ChildTimeout);
        const std::vector<pid_t> converters = F->Converter().Scripts();
        QCOMPARE(WarmCount(), std::size_t{2});
        F->ClickStop(mbYes);
        QTRY_VERIFY_WITH_TIMEOUT(NoneAlive(converters), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Stopped", "b.epub|Stopped"}));
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
    }

    // A host killed during a run: its conversion fails, the others go the plain way, the
    // program log says so once, and no book is converted twice.
    void aHostThatDiesLeavesTheRestToThePlainConverter() {
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        StartWith({"a.epub", "b.epub", "c.epub"}, 1);
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t{1}, ChildTimeout);
        QCOMPARE(W->Hosts().size(), std::size_t{1});
        ::kill(W->Hosts().front(), SIGKILL);
        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Error", "b.epub|Done", "c.epub|Done"}));
        for (const auto& [source, count] : F->Converter().ConversionsBySource())
            QVERIFY2(count == 1, source.c_str());
        QCOMPARE(WarmCount(), std::size_t{1});
        QCOMPARE(LinesStartingWith(F->ProgramLog(), NotUsed).size(), std::size_t{1});
    }

    // Without the tool, with tools of two Calibres, or switched off in the settings, every book
    // goes the plain way, through the converter the user chose.
    void plainWhenTheHostCannotOrMayNotRun_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");
        QTest::newRow("calibre-debug missing") << "no calibre-debug"
                                               << "calibre-debug is missing";
        QTest::newRow("converter is a wrapper") << "wrapper"
                                                << "is not Calibre's own ebook-convert";
        QTest::newRow("calibre-debug of another folder") << "other folder"
                                                         << "are not tools of one Calibre";
        QTest::newRow("warm=0") << "warm=0"
                                << "";
    }
    void plainWhenTheHostCannotOrMayNotRun() {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        if (setup == "warm=0") {
            W.reset();
            F = std::make_unique<TConversionFixture>("[settings]\nwarm=0\n");
            W = std::make_unique<TWarmConverter>(F->Folder());
        }
        F->Converter().Install(TFakeConverter::WriteOutput());
        const QString calibre = QString::fromStdString(F->Folder().FilePath("Calibre"));
        if (setup == "no calibre-debug") {
            F->Folder().RemoveFile("Calibre/calibre-debug");
        } else if (setup == "wrapper") {
            // The fake converter behind a script of the user's own.
            QVERIFY(QFile::rename(calibre + "/ebook-convert", calibre + "/converter-behind"));
            F->Folder().WriteFile(
                "Calibre/ebook-convert",
                "#!/bin/sh\nexec \"$(dirname \"$0\")/converter-behind\" \"$@\"\n");
            QVERIFY(QFile::setPermissions(calibre + "/ebook-convert",
                                          QFile::ReadOwner | QFile::ExeOwner));
        } else if (setup == "other folder") {
            const QString other = QString::fromStdString(F->Folder().FilePath("other"));
            QVERIFY(QDir().mkpath(other));
            QVERIFY(QFile::rename(calibre + "/calibre-debug", other + "/calibre-debug"));
            QVERIFY(QFile::link(other + "/calibre-debug", calibre + "/calibre-debug"));
        }
        StartWith({"a.epub", "b.epub"}, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done"}));
        QCOMPARE(F->Converter().Scripts().size(), std::size_t{2});
        QCOMPARE(WarmCount(), std::size_t{0});
        QCOMPARE(W->Hosts().size(), std::size_t{0});
        const TLines notUsed = LinesStartingWith(F->ProgramLog(), NotUsed);
        QCOMPARE(notUsed.size(), std::size_t{reason.isEmpty() ? 0u : 1u});
        if (!reason.isEmpty())
            QVERIFY2(notUsed.front().find(reason.toStdString()) != std::string::npos,
                     notUsed.front().c_str());
    }

    // A rejected request leaves the host none of the descriptors that came with it, and the
    // host goes on serving.
    void aRejectedRequestLeavesTheHostNoDescriptor_data() {
        QTest::addColumn<QString>("request");
        for (const char* request : {"bad magic", "short request", "no argument count",
                                    "two descriptors", "four descriptors"})
            QTest::newRow(request) << request;
    }
    void aRejectedRequestLeavesTheHostNoDescriptor() {
        QFETCH(QString, request);
        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub"}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{1});
        const pid_t host = W->Hosts().front();
        const std::size_t before = OpenDescriptors(host);

        QProcess client;
        client.start("python3", {"-c", QString::fromUtf8(BadRequests), SocketPath(), request});
        QVERIFY(client.waitForFinished(ChildTimeout));
        QCOMPARE(client.readAllStandardError(), QByteArray());
        QCOMPARE(client.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(OpenDescriptors(host) <= before, ChildTimeout);

        F->Dialogs().QueueAnswer(mbYes); // replace the output of the first run
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{2});
        QCOMPARE(W->Hosts(), (std::vector<pid_t>{host}));
    }

    // A conversion's child has its standard input, output and error, and nothing of the host's
    // or of the other conversions'.
    void aConversionKeepsOnlyItsOwnDescriptors() {
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        StartWith({"a.epub", "b.epub"}, 2);
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t{2}, ChildTimeout);
        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done"}));
        QCOMPARE(W->ConversionDescriptors(), (TLines{"0 1 2", "0 1 2"}));
    }

    // The socket folders of killed programs go at the host's start; a folder whose lock a
    // running program holds stays.
    void theHostsStartClearsFoldersOfKilledPrograms() {
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted() && ended.waitForFinished());
        const QString gone = QString::number(ended.processId());
        QDir runtime(FRuntime->path());
        const QString left = "shelfshift-warm-" + gone + "-killed";
        const QString held = "shelfshift-warm-" + gone + "-locked";
        QVERIFY(runtime.mkdir(left) && runtime.mkdir(held));
        QFile socketLeft(runtime.filePath(left + "/host"));
        QVERIFY(socketLeft.open(QIODevice::WriteOnly));
        const int lock = ::open(QFile::encodeName(runtime.filePath(held)).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto unlock = qScopeGuard([lock] { ::close(lock); });
        QCOMPARE(::flock(lock, LOCK_EX), 0);

        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub"}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{1});
        QVERIFY(!runtime.exists(left));
        QVERIFY(runtime.exists(held));
        QCOMPARE(runtime.entryList({"shelfshift-warm-*"}, QDir::Dirs).size(), 2);
    }

    // Only the program's own clients are served: a client started by anything else converts,
    // but the plain way, and the host runs nothing for it.
    void theHostServesOnlyTheProgramsOwnClients() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub"}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{1});
        const QString socket = SocketPath();
        QVERIFY(CanConnect(socket.toStdString()));
        // Another user cannot even reach the socket.
        QVERIFY(HoldsAsUnprivilegedUser([&] { return !CanConnect(socket.toStdString()); }));
        // A grandchild of the program: its parent is the shell.
        const QString client =
            QString::fromStdString(F->Folder().FilePath("shelfshift-warm-client"));
        QProcess shell;
        shell.start("/bin/sh",
                    {"-c", "\"$0\" \"$@\"; exit $?", client, socket,
                     QString::fromStdString(F->Folder().FilePath("Calibre/ebook-convert")),
                     QString::fromStdString(F->Make("lib/x.epub")),
                     QString::fromStdString(F->Out("x.mobi"))});
        QVERIFY(shell.waitForFinished(ChildTimeout));
        QCOMPARE(shell.exitCode(), 0);
        QVERIFY(QFile::exists(QString::fromStdString(F->Out("x.mobi"))));
        QCOMPARE(WarmCount(), std::size_t{1});
    }
};

SHELFSHIFT_GUI_TEST_MAIN(WarmConversionTest)
#include "WarmConversion_test.moc"
