// Conversions through the warm converter: the real client and host script, over a stand-in for
// Calibre's interpreter, so that a conversion's way (warm or plain) can be told and a host can
// be made to die on demand.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "Unprivileged.h"
#include "WarmConverter.h"

#include <QDir>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

using TLines = std::vector<std::string>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

bool Contains(const std::vector<pid_t>& pids, pid_t pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

const std::string NotUsed = "The warm converter is not used";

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

        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{6});
        QCOMPARE(W->Hosts().size(), std::size_t{1});
        QCOMPARE(LinesStartingWith(F->ProgramLog(), NotUsed).size(), std::size_t{0});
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

    // Without the tool, or switched off in the settings, every book goes the plain way.
    void plainWhenTheHostCannotOrMayNotRun_data() {
        QTest::addColumn<bool>("removeTool");
        QTest::addColumn<int>("notUsedLines");
        QTest::newRow("calibre-debug missing") << true << 1;
        QTest::newRow("warm=0") << false << 0;
    }
    void plainWhenTheHostCannotOrMayNotRun() {
        QFETCH(bool, removeTool);
        QFETCH(int, notUsedLines);
        if (removeTool) {
            F->Folder().RemoveFile("Calibre/calibre-debug");
        } else {
            W.reset();
            F = std::make_unique<TConversionFixture>("[settings]\nwarm=0\n");
            W = std::make_unique<TWarmConverter>(F->Folder());
        }
        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub", "b.epub"}, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done"}));
        QCOMPARE(WarmCount(), std::size_t{0});
        QCOMPARE(W->Hosts().size(), std::size_t{0});
        QCOMPARE(LinesStartingWith(F->ProgramLog(), NotUsed).size(),
                 static_cast<std::size_t>(notUsedLines));
    }

    // Only the program's own clients are served: a client started by anything else converts,
    // but the plain way, and the host runs nothing for it.
    void theHostServesOnlyTheProgramsOwnClients() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        StartWith({"a.epub"}, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(WarmCount(), std::size_t{1});
        const QStringList sockets =
            QDir(FRuntime->path()).entryList({"shelfshift-warm-*"}, QDir::Dirs);
        QCOMPARE(sockets.size(), 1);
        const QString socket = FRuntime->path() + "/" + sockets.front() + "/host";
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
