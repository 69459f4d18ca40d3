// Taskbar progress as docks see it: launcher entry updates heard on a real session bus, and a
// run of the same program on a machine without one.
//
// Needs a session bus of its own: CTest runs it under dbus-run-session.
#include "LauncherEntryListener.h"
#include "gui/platform/Application.h"
#include "gui/platform/TaskbarProgress.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMetaType>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

namespace {

constexpr char AppUri[] = "application://io.github.shelfshift.Shelfshift.desktop";
constexpr char EntryPath[] = "/org/shelfshift/LauncherEntry";
constexpr char EntryInterface[] = "com.canonical.Unity.LauncherEntry";

// Makes this program run the test without a session bus, instead of the one with it.
constexpr std::string_view NoBusArgument = "--without-session-bus";

// The environment of a session without a bus: no address, and nothing libdbus could find or
// start one from instead (a bus socket in the runtime folder, an X11 display to autolaunch on).
QProcessEnvironment EnvironmentWithoutBus(const QString& emptyRuntimeDir) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS",
                             "DBUS_STARTER_BUS_TYPE", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    environment.insert("XDG_RUNTIME_DIR", emptyRuntimeDir);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

} // namespace

Q_DECLARE_METATYPE(TTaskbarState)

class TaskbarTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TLauncherEntryListener> FListener;
    QWidget FWindow;

    // Every update of one test: from the program's own connection, for its entry, with the two
    // properties of the types docks read.
    void VerifyUpdatesAreWellFormed() {
        const QString program = QDBusConnection::sessionBus().baseService();
        for (const TLauncherUpdate& update : FListener->Updates()) {
            QCOMPARE(update.Sender, program);
            QCOMPARE(update.Path, QString(EntryPath));
            QCOMPARE(update.AppUri, QString(AppUri));
            QCOMPARE(update.Properties.keys(), QStringList({"progress", "progress-visible"}));
            QCOMPARE(update.Properties["progress"].typeId(), QMetaType::Double);
            QCOMPARE(update.Properties["progress-visible"].typeId(), QMetaType::Bool);
        }
    }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run this test under dbus-run-session");
        FListener = std::make_unique<TLauncherEntryListener>();
        QVERIFY(FListener->IsListening());
        // Two connections: what the listener hears has gone through the bus daemon.
        QVERIFY(FListener->Connection().baseService() !=
                QDBusConnection::sessionBus().baseService());
    }

    // Each test starts from a hidden, empty bar, with the updates that made it consumed.
    void init() {
        QVERIFY(InitTaskbarProgress());
        FListener->Clear();
        SetTaskbarValue(&FWindow, 0, 1);
        SetTaskbarState(&FWindow, TTaskbarState::tbsNoProgress);
        // Updates arrive in the order they were sent, so once the last of these is in, nothing
        // of an earlier test is still on its way.
        QVERIFY(QTest::qWaitFor([&] {
            const QList<TProgressShown> shown = FListener->ProgressShown();
            return shown.size() >= 2 && shown.last() == TProgressShown{0.0, false};
        }));
        FListener->Clear();
    }

    void initSucceedsWithSessionBusAndStays() {
        QVERIFY(InitTaskbarProgress());
        QVERIFY(InitTaskbarProgress());
    }

    // A run of four commands, then its close: each call is one update, in the order of the calls.
    void runOfFourSendsEachValueInOrder() {
        SetTaskbarState(&FWindow, TTaskbarState::tbsNormal);
        for (std::uint64_t done = 1; done <= 4; ++done)
            SetTaskbarValue(&FWindow, done, 4);
        SetTaskbarValue(&FWindow, 0, 2147483647);
        QVERIFY(FListener->WaitForUpdates(6));
        QCOMPARE(
            FListener->ProgressShown(),
            (QList<TProgressShown>{
                {0.0, true}, {0.25, true}, {0.5, true}, {0.75, true}, {1.0, true}, {0.0, true}}));
        VerifyUpdatesAreWellFormed();
        QTest::qWait(200);
        QCOMPARE(FListener->Updates().size(), 6);
    }

    // A state shows or hides the bar with the value it had; both properties go out each time.
    void stateKeepsTheValue_data() {
        QTest::addColumn<TTaskbarState>("state");
        QTest::addColumn<bool>("visible");
        QTest::newRow("no progress") << TTaskbarState::tbsNoProgress << false;
        QTest::newRow("indeterminate") << TTaskbarState::tbsIndeterminate << true;
        QTest::newRow("normal") << TTaskbarState::tbsNormal << true;
        QTest::newRow("error") << TTaskbarState::tbsError << true;
        QTest::newRow("paused") << TTaskbarState::tbsPaused << true;
    }
    void stateKeepsTheValue() {
        QFETCH(TTaskbarState, state);
        QFETCH(bool, visible);
        SetTaskbarValue(&FWindow, 1, 4);
        SetTaskbarState(&FWindow, state);
        QVERIFY(FListener->WaitForUpdates(2));
        QCOMPARE(FListener->ProgressShown(),
                 (QList<TProgressShown>{{0.25, true}, {0.25, visible}}));
        VerifyUpdatesAreWellFormed();
    }

    // A dock that starts during a run asks for the current properties.
    void queryAnswersWithTheCurrentProperties() {
        SetTaskbarState(&FWindow, TTaskbarState::tbsNormal);
        SetTaskbarValue(&FWindow, 3, 4);
        const QDBusMessage query = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(), EntryPath, EntryInterface, "Query");
        // Asked from another connection of this process: the answer needs this thread's loop.
        const QDBusPendingCall pending = FListener->Connection().asyncCall(query);
        QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }));
        const QDBusMessage reply = pending.reply();
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), QString("sa{sv}"));
        QCOMPARE(reply.arguments().value(0).toString(), QString(AppUri));
        const auto properties = qdbus_cast<QVariantMap>(reply.arguments().value(1));
        QCOMPARE(properties, (QVariantMap{{"progress", 0.75}, {"progress-visible", true}}));
    }

    // The same program without a session bus: it cannot reach this test's bus or any other.
    void withoutSessionBusNothingIsSent() {
        const QTemporaryDir runtimeDir;
        QVERIFY(runtimeDir.isValid());
        QProcess run;
        run.setProcessEnvironment(EnvironmentWithoutBus(runtimeDir.path()));
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromUtf8(NoBusArgument)});
        QVERIFY(run.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(output.contains("PASS   : TaskbarNoBusTest::initFailsAndSettersDoNothing()"),
                 qPrintable(output));
        QTest::qWait(200);
        QVERIFY(FListener->Updates().isEmpty());
    }

    void cleanupTestCase() { FListener.reset(); }
};

// Run by TaskbarTest in a process of its own, with the environment of a machine without a bus.
class TaskbarNoBusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Whatever runs this, it must not find a bus: otherwise the test proves nothing.
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DISPLAY"})
            QVERIFY2(qEnvironmentVariableIsEmpty(name), name);
        // Nothing of it reaches the user, not even as a warning on the terminal.
        QTest::failOnWarning(QRegularExpression(".*"));
    }

    void initFailsAndSettersDoNothing() {
        QVERIFY(!InitTaskbarProgress());
        QWidget window;
        constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        for (TTaskbarState state :
             {TTaskbarState::tbsNormal, TTaskbarState::tbsIndeterminate, TTaskbarState::tbsError,
              TTaskbarState::tbsPaused, TTaskbarState::tbsNoProgress}) {
            SetTaskbarState(&window, state);
            SetTaskbarValue(&window, 1, 4);
            SetTaskbarValue(&window, most, 0);
            SetTaskbarValue(nullptr, 0, 2147483647);
        }
        SetTaskbarState(nullptr, TTaskbarState::tbsNormal);
        // A later attempt fails the same way: there is still no bus.
        QVERIFY(!InitTaskbarProgress());
        QVERIFY(QApplication::topLevelWidgets() == QWidgetList{&window});
    }
};

int main(int argc, char** argv) {
    const bool withoutBus = argc > 1 && argv[1] == NoBusArgument;
    TApplication app(argc, argv);
    if (withoutBus) {
        TaskbarNoBusTest test;
        return QTest::qExec(&test, QStringList{QString::fromLocal8Bit(argv[0])});
    }
    TaskbarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "Taskbar_test.moc"
