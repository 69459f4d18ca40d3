// Files and folders from the file manager's "Open With": on the command line of the first start,
// and handed over the session bus by a later start, which then ends. Runs on a private bus.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "StartupRun.h"
#include "core/diagnostics/LogKind.h"
#include "core/util/Paths.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/CommandLine.h"
#include "gui/platform/InstanceBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Below the start-up watchdog, which closes the window after five seconds.
constexpr int Patience = 4000;

TMainForm& MainWindow() {
    return *static_cast<TMainForm*>(Windows()["MainForm"]);
}

std::vector<std::string> FileAddLog() {
    return static_cast<TLogForm*>(Windows()["LogForm"])->Lines(lkFileAdd);
}

std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 0; row < MainWindow().FileCount(); ++row)
        rows.push_back(MainWindow().FilePath(row));
    return rows;
}

QString ProgramPath() {
    return qEnvironmentVariable("SHELFSHIFT_TEST_APP_DIR") + "/shelfshift";
}

// The process that owns the program's name on the bus, or 0.
qint64 NameOwner() {
    const QDBusReply<uint> owner = QDBusConnection::sessionBus().interface()->servicePid(
        QStringLiteral("io.github.shelfshift.Shelfshift"));
    return owner.isValid() ? owner.value() : 0;
}

// Every byte as a backslash and three octal digits, for the shell's printf.
QString OctalEscaped(const std::string& bytes) {
    QString escaped;
    for (const char byte : bytes)
        escaped +=
            QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QLatin1Char('0'));
    return escaped;
}

} // namespace

class OpenWithTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

private slots:
    void init() { F = std::make_unique<TGuiFixture>(); }
    void cleanup() { F.reset(); }

    void commandLinePaths_data() {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArrayList>("paths");
        QTest::newRow("none") << QByteArrayList{"shelfshift"} << QByteArrayList{};
        QTest::newRow("absolute") << QByteArrayList{"shelfshift", "/books/a b.epub", "/books/"}
                                  << QByteArrayList{"/books/a b.epub", "/books"};
        QTest::newRow("relative") << QByteArrayList{"shelfshift", "a.epub", "../shelf/./b.mobi"}
                                  << QByteArrayList{"/home/reader/a.epub", "/home/shelf/b.mobi"};
        QTest::newRow("file address")
            << QByteArrayList{"shelfshift", "file:///books/caf%C3%A9%20%231.epub"}
            << QByteArrayList{"/books/caf\xC3\xA9 #1.epub"};
        QTest::newRow("file address not UTF-8")
            << QByteArrayList{"shelfshift", "file:///books/bad%FF.epub"}
            << QByteArrayList{"/books/bad\xFF.epub"};
        QTest::newRow("name not UTF-8") << QByteArrayList{"shelfshift", "bad\xFF.epub"}
                                        << QByteArrayList{"/home/reader/bad\xFF.epub"};
        QTest::newRow("name ending in a blank")
            << QByteArrayList{"shelfshift", "/books/end "} << QByteArrayList{"/books/end "};
        QTest::newRow("a name, not an address")
            << QByteArrayList{"shelfshift", "file:odd.epub", "file:/books/c.epub"}
            << QByteArrayList{"/home/reader/file:odd.epub", "/home/reader/file:/books/c.epub"};
        QTest::newRow("options passed over")
            << QByteArrayList{"shelfshift", "--verbose", "-", "", "/books/c.fb2"}
            << QByteArrayList{"/books/c.fb2"};
        QTest::newRow("after --, every argument is a name")
            << QByteArrayList{"shelfshift", "-x", "--", "-dash.epub", "--", "-"}
            << QByteArrayList{"/home/reader/-dash.epub", "/home/reader/--", "/home/reader/-"};
    }

    // Relative to a working folder of /home/reader.
    void commandLinePaths() {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArrayList, paths);
        std::vector<std::string> given;
        for (const QByteArray& argument : arguments)
            given.push_back(argument.toStdString());
        QByteArrayList got;
        for (const std::string& path : CommandLinePaths(given, "/home/reader"))
            got << QByteArray::fromStdString(path);
        QCOMPARE(got, paths);
    }

    void namesReachTheList_data() {
        QTest::addColumn<bool>("handOver");
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QByteArray>("file");
        // "@" stands for the source folder, percent-encoded.
        const struct {
            const char* Name;
            QByteArrayList Arguments;
            QByteArray File;
        } names[] = {
            {"not UTF-8", {"bad\xFF.epub"}, "bad\xFF.epub"},
            {"-- then a name with a dash", {"--", "-dash.epub"}, "-dash.epub"},
            {"-- then a folder Qt reads as its option", {"--", "-reverse"}, "-reverse/in.epub"},
            {"relative name with a colon", {"file:odd.epub"}, "file:odd.epub"},
            {"file address", {"file://@/caf%C3%A9%20%231.epub"}, "caf\xC3\xA9 #1.epub"},
            {"file address not UTF-8", {"file://@/url%FF.epub"}, "url\xFF.epub"},
        };
        for (const bool handOver : {false, true})
            for (const auto& name : names)
                QTest::addRow("%s, %s", handOver ? "handed over" : "first start", name.Name)
                    << handOver << name.Arguments << name.File;
    }

    // A name reaches the list as the bytes the file system holds, from the first start's
    // command line and from a later start's (the program itself, run in the source folder).
    void namesReachTheList() {
        QFETCH(bool, handOver);
        QFETCH(QByteArrayList, arguments);
        QFETCH(QByteArray, file);
        QVERIFY(!handOver || QDBusConnection::sessionBus().isConnected());
        const std::string folder = F->SourceFolder();
        const std::string book = folder + "/" + file.toStdString();
        std::filesystem::create_directories(FolderOf(book));
        std::ofstream(book) << "book";
        QVERIFY(std::filesystem::exists(book));
        const QByteArray encodedFolder = QByteArray::fromStdString(folder).toPercentEncoding("/");
        std::vector<std::string> given{"shelfshift"};
        for (QByteArray argument : arguments)
            given.push_back(argument.replace('@', encodedFolder).toStdString());
        const QString previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(folder)));
        QProcess later;
        std::vector<std::string> rows;
        const int exitCode = RunStartupAndClose(
            F->Dialogs(),
            [&] {
                if (handOver) {
                    // The shell makes the bytes: a QProcess argument is text.
                    QString script = QStringLiteral("exec \"$0\"");
                    for (std::size_t i = 1; i < given.size(); ++i)
                        script += QStringLiteral(" \"$(printf '%1')\"").arg(OctalEscaped(given[i]));
                    later.setWorkingDirectory(QString::fromStdString(folder));
                    later.start(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), script, ProgramPath()});
                    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, Patience);
                }
                QTRY_COMPARE_WITH_TIMEOUT(MainWindow().FileCount(), 1, Patience);
                rows = Rows();
            },
            handOver ? std::vector<std::string>{"shelfshift"} : given);
        QDir::setCurrent(previousFolder);
        QCOMPARE(exitCode, 0);
        if (handOver)
            QCOMPARE(later.exitCode(), 0);
        QCOMPARE(rows, std::vector<std::string>{book});
        QVERIFY(F->Dialogs().Messages().empty());
    }

    // A start of an earlier version hands its paths over as text; the window still takes them.
    void pathsHandedOverAsTextAreTaken() {
        const std::string book = F->Make("as text.epub");
        std::vector<std::string> rows;
        const int exitCode = RunStartupAndClose(F->Dialogs(), [&] {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("io.github.shelfshift.Shelfshift"),
                QStringLiteral("/io/github/shelfshift/Shelfshift"),
                QStringLiteral("io.github.shelfshift.Shelfshift.Instance"), QStringLiteral("Open"));
            call << QStringList{QString::fromStdString(book)};
            QCOMPARE(QDBusConnection::sessionBus().call(call).type(), QDBusMessage::ReplyMessage);
            QTRY_COMPARE_WITH_TIMEOUT(MainWindow().FileCount(), 1, Patience);
            rows = Rows();
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(rows, std::vector<std::string>{book});
    }

    // The first start takes in what it is given as a drop does: the files first, then the
    // folder's books in the order a file manager shows them.
    void firstStartTakesInItsArguments() {
        const std::string book = F->Make("loose.epub");
        const std::string second = F->Make("shelf/Book 2.epub");
        const std::string tenth = F->Make("shelf/book 10.epub");
        F->Make("shelf/notes.doc");
        std::vector<std::string> rows;
        const int exitCode =
            RunStartupAndClose(F->Dialogs(),
                               [&] {
                                   QTRY_COMPARE_WITH_TIMEOUT(MainWindow().FileCount(), 3, Patience);
                                   rows = Rows();
                               },
                               {"shelfshift", F->At("shelf"), book});
        QCOMPARE(exitCode, 0);
        QCOMPARE(rows, (std::vector<std::string>{book, second, tenth}));
    }

    // A later start while a window is open: its paths reach that window, which comes to the
    // front, and the later start ends with 0 without a window of its own.
    void laterStartHandsOverAndEnds() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs on a session bus");
        const std::string first = F->Make("first.epub");
        const std::string handed = F->Make("handed/over.fb2");
        QProcess later;
        std::vector<std::string> rows;
        std::vector<std::string> log;
        bool active = false;
        const int exitCode = RunStartupAndClose(
            F->Dialogs(),
            [&] {
                QTRY_COMPARE_WITH_TIMEOUT(MainWindow().FileCount(), 1, Patience);
                MainWindow().showMinimized();
                later.start(ProgramPath(), {QString::fromStdString(F->At("handed")),
                                            QString::fromStdString(first)});
                QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, Patience);
                QTRY_COMPARE_WITH_TIMEOUT(MainWindow().FileCount(), 2, Patience);
                rows = Rows();
                log = FileAddLog();
                active = !MainWindow().isMinimized() && MainWindow().isVisible();
            },
            {"shelfshift", first});
        QCOMPARE(exitCode, 0);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(rows, (std::vector<std::string>{first, handed}));
        QVERIFY(active);
        // The book named twice is listed once, and the log says why.
        const std::string said = first + " is already in the list.";
        QVERIFY(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.size() >= said.size() && line.ends_with(said);
        }));
    }

    // A window that waits on a box while it closes ("Unable to write to ...settings.ini") takes
    // no files: a later start meanwhile opens its own window, which takes its file in.
    void aClosingWindowRefusesHandOvers() {
        const std::string book = F->Make("late/book.epub");
        const QString settings =
            QString::fromStdString(F->Main().AppDataFolder() + "/settings.ini");
        F->DeleteWindows();
        QTemporaryDir laterConfig;
        QVERIFY(QDir().mkpath(laterConfig.filePath("Shelfshift")));
        QFile laterSettings(laterConfig.filePath("Shelfshift/settings.ini"));
        QVERIFY(laterSettings.open(QIODevice::WriteOnly));
        laterSettings.write("[settings]\nCheckUpdates=0\n");
        laterSettings.close();
        QProcess later;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), laterConfig.path());
        later.setProcessEnvironment(environment);
        F->Dialogs().SetModal(true);
        F->Dialogs().OnMessage([&](const TMessage& box) {
            if (!box.Text.starts_with("Unable to write to "))
                return;
            later.start(ProgramPath(), {QString::fromStdString(book)});
            // Handed over and ended, or a window of its own, which then owns the name.
            QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning ||
                                         NameOwner() == later.processId(),
                                     Patience);
        });
        const int exitCode = RunStartupAndClose(F->Dialogs(), [&] {
            // Read at start; then a folder in its place cannot be written, whoever runs the test.
            QVERIFY(QDir().mkpath(settings));
        });
        QCOMPARE(exitCode, 0);
        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        QVERIFY2(later.state() == QProcess::Running,
                 "the later start handed its file to the closing window and ended");
        QCOMPARE(NameOwner(), later.processId());
        // Its window took the file in: the folder it last added from is kept at its close. The
        // file came in through a queued call; two empty hand-overs, each answered by the window's
        // own loop, pass it (the first may be answered inside the intake's loop).
        qDBusRegisterMetaType<QByteArrayList>();
        for (int i = 0; i < 2; ++i) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("io.github.shelfshift.Shelfshift"),
                QStringLiteral("/io/github/shelfshift/Shelfshift"),
                QStringLiteral("io.github.shelfshift.Shelfshift.Instance"),
                QStringLiteral("OpenNames"));
            call << QVariant::fromValue(QByteArrayList{});
            QCOMPARE(QDBusConnection::sessionBus().call(call, QDBus::Block, Patience).type(),
                     QDBusMessage::ReplyMessage);
        }
        ::kill(static_cast<pid_t>(later.processId()), SIGTERM);
        QVERIFY(later.waitForFinished(Patience));
        QCOMPARE(later.exitCode(), 0);
        QVERIFY(laterSettings.open(QIODevice::ReadOnly));
        const QByteArray saved = laterSettings.readAll();
        QVERIFY2(saved.contains("lastdir=" + QByteArray::fromStdString(F->At("late")) + "\r\n"),
                 saved.constData());
    }

    // While a box waits for an answer, files handed over wait too, and come in once it is gone.
    void handedOverFilesWaitForAnOpenBox() {
        const std::string book = F->Make("waiting.epub");
        TMainForm& main = F->ShowMain();
        QDialog box(&main);
        box.setModal(true);
        box.show();
        QVERIFY(QApplication::activeModalWidget() == &box);
        main.OpenPaths({book});
        QTest::qWait(600);
        QCOMPARE(main.FileCount(), 0);
        box.close();
        QTRY_COMPARE_WITH_TIMEOUT(main.FileCount(), 1, Patience);
    }

    // With nobody owning the name a start hands nothing over and serves the name itself; a bus
    // that cannot be reached leaves every start to open its own window, as before.
    void withoutAnOwnerOrABusNothingIsHandedOver() {
        TInstanceBus firstStart(QDBusConnection::sessionBus());
        QVERIFY(!firstStart.HandOver({"/books/a.epub"}));
        QVERIFY(firstStart.Serve([](const std::vector<std::string>&) {}));
        const QDBusConnection none =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
        TInstanceBus noBus(none);
        QVERIFY(!noBus.HandOver({"/books/a.epub"}));
        QVERIFY(!noBus.Serve([](const std::vector<std::string>&) {}));
        QDBusConnection::disconnectFromBus("none");
    }
};

SHELFSHIFT_GUI_TEST_MAIN(OpenWithTest)
#include "OpenWith_test.moc"
