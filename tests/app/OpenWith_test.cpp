// Files and folders from the file manager's "Open With": on the command line of the first start,
// and handed over the session bus by a later start, which then ends. Runs on a private bus.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "StartupRun.h"
#include "core/diagnostics/LogKind.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/CommandLine.h"
#include "gui/platform/InstanceBus.h"

#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <algorithm>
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

} // namespace

class OpenWithTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

private slots:
    void init() { F = std::make_unique<TGuiFixture>(); }
    void cleanup() { F.reset(); }

    void commandLinePaths_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        const QString here = QDir::currentPath();
        QTest::newRow("none") << QStringList{"shelfshift"} << QStringList{};
        QTest::newRow("absolute") << QStringList{"shelfshift", "/books/a b.epub", "/books/"}
                                  << QStringList{"/books/a b.epub", "/books"};
        QTest::newRow("relative") << QStringList{"shelfshift", "a.epub", "../shelf/./b.mobi"}
                                  << QStringList{here + "/a.epub",
                                                 QDir::cleanPath(here + "/../shelf/b.mobi")};
        QTest::newRow("file address")
            << QStringList{"shelfshift", "file:///books/caf%C3%A9%20%231.epub"}
            << QStringList{QString::fromUtf8("/books/caf\xC3\xA9 #1.epub")};
        QTest::newRow("options passed over")
            << QStringList{"shelfshift", "--verbose", "-", "", "/books/c.fb2"}
            << QStringList{"/books/c.fb2"};
    }

    void commandLinePaths() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QStringList got;
        for (const std::string& path : CommandLinePaths(arguments))
            got << QString::fromStdString(path);
        QCOMPARE(got, paths);
    }

    // The first start takes in what it is given as a drop does: the files first, then the
    // folder's books in the order a file manager shows them.
    void firstStartTakesInItsArguments() {
        const std::string book = F->Make("loose.epub");
        const std::string second = F->Make("shelf/Book 2.epub");
        const std::string tenth = F->Make("shelf/book 10.epub");
        F->Make("shelf/notes.doc");
        std::vector<std::string> rows;
        const int exitCode = RunStartupAndClose(
            F->Dialogs(),
            [&] {
                QTRY_COMPARE_WITH_TIMEOUT(MainWindow().FileCount(), 3, Patience);
                rows = Rows();
            },
            {"shelfshift", QString::fromStdString(F->At("shelf")), QString::fromStdString(book)});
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
            {"shelfshift", QString::fromStdString(first)});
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
