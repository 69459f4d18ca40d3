// The program started without a session bus address but with a display, as from a bare X
// session or a terminal whose bus has gone: libdbus would start a bus of its own there
// ("autolaunch") that outlives the program. The program runs without a bus instead, one window
// per start. Runs the built program on a display of its own (Xvfb).
#include "GuiTestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int Patience = 20000;

QString ProgramPath() {
    return qEnvironmentVariable("SHELFSHIFT_TEST_APP_DIR") + "/shelfshift";
}

// The processes of a bus (the daemon and the launcher that starts it) whose environment has
// this home folder, that is which a start with this home left behind.
std::vector<qint64> BusProcessesOf(const QString& home) {
    std::vector<qint64> found;
    const QByteArray homeEntry = "HOME=" + QFile::encodeName(home);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name != "dbus-daemon" && name != "dbus-launch")
            continue;
        if (environ.readAll().split('\0').contains(homeEntry))
            found.push_back(pid);
    }
    return found;
}

} // namespace

class NoSessionBusTest : public QObject {
    Q_OBJECT

private:
    QProcess FDisplay;
    QString FDisplayName;
    QTemporaryDir FRoot;

    // A start of the program with its own home, on the test's display, without a bus address
    // and without the desktop's bus socket.
    std::unique_ptr<QProcess> Start(const QString& name) {
        const QString home = FRoot.filePath(name);
        const QString config = home + "/.config/Shelfshift";
        if (!QDir().mkpath(config))
            return nullptr;
        QFile settings(config + "/settings.ini");
        if (!settings.open(QIODevice::WriteOnly))
            return nullptr;
        // The output folder is made when the window is made: the sign that this start has one.
        settings.write("[settings]\nout=" + QFile::encodeName(home) + "/made-at-start\n" +
                       "CheckUpdates=0\n");
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRoot.filePath("run"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + "/.cache");
        environment.insert(QStringLiteral("DISPLAY"), FDisplayName);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(ProgramPath(), {});
        return program;
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed: no display to start the program on");
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty())
            QSKIP("dbus-launch (dbus-x11) is not installed: no bus could be autolaunched here");
        QVERIFY(FRoot.isValid());
        // An empty runtime folder: the desktop's bus socket would be found there.
        QVERIFY(QDir(FRoot.path())
                    .mkdir(QStringLiteral("run"),
                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Xvfb writes the number of the display it found free once it is ready.
        FDisplay.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QTRY_VERIFY_WITH_TIMEOUT(FDisplay.canReadLine(), Patience);
        FDisplayName = QLatin1Char(':') + QString::fromLatin1(FDisplay.readLine().trimmed());
    }

    void cleanupTestCase() {
        if (FDisplay.state() != QProcess::NotRunning) {
            FDisplay.terminate();
            FDisplay.waitForFinished(Patience);
        }
    }

    // No bus is started, and with none each start opens a window of its own, which a
    // termination signal closes as usual.
    void noBusIsStartedAndEachStartHasItsWindow() {
        const std::unique_ptr<QProcess> first = Start(QStringLiteral("first"));
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FRoot.filePath("first/made-at-start")), Patience);
        const std::unique_ptr<QProcess> second = Start(QStringLiteral("second"));
        QVERIFY(second);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FRoot.filePath("second/made-at-start")) ||
                                     second->state() == QProcess::NotRunning,
                                 Patience);
        const bool secondHasAWindow = second->state() == QProcess::Running;
        for (QProcess* program : {first.get(), second.get()}) {
            if (program->state() == QProcess::Running) {
                ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
                QVERIFY(program->waitForFinished(Patience));
            }
            QCOMPARE(program->exitStatus(), QProcess::NormalExit);
            QCOMPARE(program->exitCode(), 0);
        }
        // Whatever was started for the starts goes now; the test fails if there was any.
        std::vector<qint64> leftOver;
        for (const QString& home : {FRoot.filePath("first"), FRoot.filePath("second")})
            for (const qint64 pid : BusProcessesOf(home)) {
                leftOver.push_back(pid);
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        QVERIFY2(leftOver.empty(), "a bus was started and outlived the program");
        QVERIFY2(secondHasAWindow, "the second start handed over instead of opening a window");
    }
};

SHELFSHIFT_GUI_TEST_MAIN(NoSessionBusTest)
#include "NoSessionBus_test.moc"
