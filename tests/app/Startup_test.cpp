// The program's start-up run in-process: the windows it makes, how it ends, how it fails.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "StartupRun.h"
#include "StderrCapture.h"
#include "app/Startup.h"
#include "core/branding/globals.h"
#include "core/diagnostics/LogKind.h"
#include "core/profiles/SettingsFolder.h"
#include "gui/branding/UnitAbout.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/ApplicationTitle.h"
#include "gui/platform/QtSkins.h"

#include <QDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

// Runs a function when the main window is first shown, that is after start-up has made all its
// windows, whatever message boxes ran their own loops before.
class TMainShownProbe : public QObject {
public:
    explicit TMainShownProbe(std::function<void()> probe) : FProbe(std::move(probe)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "MainForm" && FProbe) {
            FProbe();
            FProbe = nullptr;
        }
        return false;
    }

private:
    std::function<void()> FProbe;
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheMainWindowOnly() {
        TGuiFixture F("Shelfshift Startup");
        TFakeDialogs& dialogs = F.Dialogs();
        std::map<QString, bool> shown;
        std::map<QString, QString> captions;
        std::map<QString, QSize> sizes;
        QString title;
        QString displayName;
        QList<QSize> iconSizes;
        std::string version;
        std::map<QString, bool> shownAtStart;
        QWidget* aboutMade = nullptr;
        QWidget* fileInfoMade = nullptr;
        const int exitCode = RunStartupAndClose(dialogs, [&] {
            for (const auto& [name, window] : Windows())
                shownAtStart[name] = window->isVisible();
            // Not needed for the first picture: made when first asked for, then kept.
            auto& main = *static_cast<TMainForm*>(Windows()["MainForm"]);
            aboutMade = &main.AboutForm();
            fileInfoMade = &main.FileInfoForm();
            QCOMPARE(&main.AboutForm(), aboutMade);
            QCOMPARE(&main.FileInfoForm(), fileInfoMade);
            for (const auto& [name, window] : Windows()) {
                shown[name] = window->isVisible();
                captions[name] = window->windowTitle();
                sizes[name] = window->size();
            }
            title = ApplicationTitle();
            displayName = QApplication::applicationDisplayName();
            iconSizes = QApplication::windowIcon().availableSizes();
            version = GlobalVars.Version;
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(dialogs.Messages().empty());
        const std::map<QString, bool> expectedAtStart{{"MainForm", true}, {"LogForm", false}};
        QCOMPARE(shownAtStart, expectedAtStart);
        const std::map<QString, bool> expectedShown{
            {"MainForm", true}, {"LogForm", false}, {"AboutForm", false}, {"FileInfoForm", false}};
        QCOMPARE(shown, expectedShown);
        QVERIFY(aboutMade && fileInfoMade);
        QCOMPARE(captions["MainForm"], QString("Shelfshift Startup"));
        QCOMPARE(captions["LogForm"], QString("Logs"));
        QCOMPARE(captions["AboutForm"], QString("About"));
        QCOMPARE(captions["FileInfoForm"], QString("File Information"));
        QCOMPARE(sizes["LogForm"], QSize(635, 300));
        QCOMPARE(sizes["AboutForm"], QSize(407, 227));
        QCOMPARE(sizes["FileInfoForm"], QSize(635, 300));
        QCOMPARE(title, QString("Shelfshift Startup"));
        // Qt appends a display name that was set to every caption of a window or box.
        QCOMPARE(displayName, QCoreApplication::applicationName());
        QCOMPARE(iconSizes.size(), qsizetype(TTestProgramFolder::IconSizes.size()));
        QCOMPARE(version, std::string(TTestProgramFolder::DefaultVersion));
        QVERIFY(Windows().empty());
    }

    // The main window alone decides the end: closing it ends the loop with the log window open.
    void closingTheMainWindowEndsTheProgram() {
        TGuiFixture F;
        QWidget* logs = nullptr;
        const int exitCode = RunStartupAndClose(F.Dialogs(), [&] {
            QTest::mouseClick(F.Control<QToolButton>(*Windows()["MainForm"], "LogBtn"),
                              Qt::LeftButton);
            logs = Windows()["LogForm"];
            QVERIFY(logs && logs->isVisible());
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(logs);
    }

    // A termination signal ends the program as closing its window does, settings saved;
    // without its handling the signal would end this test program.
    void aTerminationSignalEndsTheProgram() {
        TGuiFixture F;
        QObject context;
        bool watchdogClosed = false;
        QTimer::singleShot(0, &context, [] { ::raise(SIGTERM); });
        QTimer::singleShot(5000, &context, [&] {
            watchdogClosed = true;
            if (QWidget* main = Windows()["MainForm"])
                main->close();
        });
        const int exitCode = RunStartup(F.Dialogs());
        QCOMPARE(exitCode, 0);
        QVERIFY(!watchdogClosed);
        QVERIFY(Windows().empty());
    }

    void aTerminationSignalEndsTheProgramWithoutABox_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    // Settings that cannot be written do not keep a program that a signal ends waiting for a
    // click on a box: the problem goes to the program log and to standard error.
    void aTerminationSignalEndsTheProgramWithoutABox() {
        QFETCH(int, signal);
        TGuiFixture F;
        const std::string settings =
            SettingsFolderPath(F.Folder().ConfigHome(), QDir::homePath().toStdString(),
                               TTestProgramFolder::DefaultTitle) +
            "/settings.ini";
        TFakeDialogs& dialogs = F.Dialogs();
        dialogs.SetModal(true);
        std::vector<std::string> programLog;
        const TMainShownProbe probe([&] {
            // Read at start; then a folder in its place cannot be written, whoever runs the test.
            QVERIFY(QDir().mkpath(QString::fromStdString(settings)));
            auto* main = static_cast<TMainForm*>(Windows()["MainForm"]);
            auto* logs = static_cast<TLogForm*>(Windows()["LogForm"]);
            connect(main, &TMainForm::Closed, main,
                    [&programLog, logs] { programLog = logs->Lines(lkProgram); });
            QTimer::singleShot(0, main, [signal] { ::raise(signal); });
        });
        TStderrCapture stderrCapture;
        const int exitCode = RunStartupGuarded(dialogs);
        const std::string errorOutput = stderrCapture.Text();

        QCOMPARE(exitCode, 0);
        QVERIFY(Windows().empty());
        QCOMPARE(dialogs.Messages().size(), std::size_t(0));
        const std::string problem = "Unable to write to " + settings;
        QVERIFY2(errorOutput.find(problem) != std::string::npos, errorOutput.c_str());
        QVERIFY(std::any_of(programLog.begin(), programLog.end(),
                            [&](const std::string& line) { return line.ends_with(problem); }));
    }

    // The look before the branding is read is the desktop's, and a skin name that matches
    // nothing keeps it.
    void desktopLookBeforeBranding() {
        ApplySkin("No Such Skin");
        const QPalette desktop = QApplication::palette();
        ApplySkin("canvas dark (cs) (internal)");
        QVERIFY(QApplication::palette() != desktop);

        TGuiFixture F(TTestProgramFolder::DefaultTitle, "No Such Skin");
        QPalette seen;
        QCOMPARE(RunStartupAndClose(F.Dialogs(), [&] { seen = QApplication::palette(); }), 0);
        QCOMPARE(seen, desktop);
    }

    void missingTools_data() {
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("viewer") << QStringList{"Calibre/ebook-viewer"};
        QTest::newRow("converter") << QStringList{"Calibre/ebook-convert"};
        QTest::newRow("both") << QStringList{"Calibre/ebook-convert", "Calibre/ebook-viewer"};
    }

    // One "Fatal Error" per missing tool, naming it; start-up still runs to its end, and the
    // loop ends with code 1 as soon as it starts.
    void missingTools() {
        QFETCH(QStringList, missing);
        TGuiFixture F;
        for (const QString& tool : missing)
            F.Folder().RemoveFile(tool.toStdString());
        TFakeDialogs& dialogs = F.Dialogs();
        dialogs.SetModal(true);
        std::map<QString, bool> shown;
        const TMainShownProbe probe([&] {
            for (const auto& [name, window] : Windows())
                shown[name] = window->isVisible();
        });
        QCOMPARE(RunStartupGuarded(dialogs), 1);

        QCOMPARE(dialogs.Messages().size(), std::size_t(missing.size()));
        QCOMPARE(dialogs.ClosedTooEarly(), 0);
        for (int i = 0; i < missing.size(); ++i) {
            const TMessage& box = dialogs.Messages()[i];
            QCOMPARE(box.Text, std::string("Cannot find a component."));
            QCOMPARE(box.Caption, std::string("Fatal Error"));
            QCOMPARE(box.Icon, TMsgIcon::miError);
            QCOMPARE(box.Buttons, TMsgButtons(mbOK));
            QCOMPARE(box.Detail, F.Folder().FilePath(missing[i].toStdString()));
        }
        const std::map<QString, bool> expectedShown{{"MainForm", true}, {"LogForm", false}};
        QCOMPARE(shown, expectedShown);
    }

    void startupFailures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named");
        QTest::newRow("kolvar.dll missing") << "no branding"
                                            << "kolvar.dll";
        QTest::newRow("bad hex pair") << "bad pair"
                                      << "Zq";
        QTest::newRow("icon.ico missing") << "no icon"
                                          << "icon.ico";
        QTest::newRow("icon.ico not an icon") << "not an icon"
                                              << "icon.ico";
        QTest::newRow("kolvar.dll a named pipe") << "pipe branding"
                                                 << "kolvar.dll";
        QTest::newRow("no home folder") << "no home"
                                        << "HOME";
    }

    // A failure before the loop: an "Application Error" box and the same text on standard
    // error, no window made, exit code 1.
    void startupFailures() {
        QFETCH(QString, fault);
        QFETCH(QString, named);
        TGuiFixture F;
        TTestProgramFolder& folder = F.Folder();
        if (fault == "no branding")
            folder.RemoveFile("kolvar.dll");
        if (fault == "bad pair")
            folder.WriteFile("kolvar.dll", "5B53\r\n41Zq42\r\n");
        if (fault == "no icon")
            folder.RemoveFile("icon.ico");
        if (fault == "not an icon")
            folder.WriteFile("icon.ico", "This is a text file, not a picture.\n");
        if (fault == "pipe branding") {
            folder.RemoveFile("kolvar.dll");
            QCOMPARE(mkfifo(folder.FilePath("kolvar.dll").c_str(), 0600), 0);
        }
        if (fault == "no home") {
            qunsetenv("HOME");
            qunsetenv("XDG_CONFIG_HOME");
        }
        TFakeDialogs& dialogs = F.Dialogs();
        std::size_t windowsAtTheBox = 99;
        dialogs.OnMessage([&](const TMessage&) { windowsAtTheBox = Windows().size(); });

        TStderrCapture stderrCapture;
        const int exitCode = RunStartupGuarded(dialogs);
        const std::string errorOutput = stderrCapture.Text();

        QCOMPARE(exitCode, 1);
        QCOMPARE(dialogs.Messages().size(), std::size_t(1));
        const TMessage& box = dialogs.Messages().front();
        QCOMPARE(box.Caption, std::string("Application Error"));
        QCOMPARE(box.Icon, TMsgIcon::miError);
        QVERIFY2(QString::fromStdString(box.Text).contains(named), box.Text.c_str());
        QVERIFY2(errorOutput.find(box.Text) != std::string::npos, errorOutput.c_str());
        QCOMPARE(windowsAtTheBox, std::size_t(0));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(StartupTest)
#include "Startup_test.moc"
