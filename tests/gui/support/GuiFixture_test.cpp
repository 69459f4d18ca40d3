// The GUI fixture itself: what it installs and puts back, the windows it makes on demand, and
// controls by name, whose lookup fails a test with the name instead of crashing it.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/branding/globals.h"
#include "gui/branding/UnitAbout.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/ApplicationTitle.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Makes this program run GuiFixtureFailingTest instead of GuiFixtureTest.
constexpr std::string_view FailingArgument = "--failing-lookups";

// The program's windows that exist now, by object name.
QStringList WindowNames() {
    QStringList names;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName().endsWith("Form"))
            names << widget->objectName();
    names.sort();
    return names;
}

} // namespace

class GuiFixtureTest : public QObject {
    Q_OBJECT

private slots:
    void installsTheFakesAndTheFolderForItsLifetime() {
        TDialogs* dialogsBefore = &Dialogs();
        TLauncher* launcherBefore = &Launcher();
        const std::string folderBefore = ProgramFolder();
        {
            TGuiFixture F;
            QCOMPARE(&Dialogs(), static_cast<TDialogs*>(&F.Dialogs()));
            QCOMPARE(&Launcher(), static_cast<TLauncher*>(&F.Launcher()));
            QCOMPARE(ProgramFolder(), F.Folder().Path());
            QVERIFY(QDir(QString::fromStdString(F.SourceFolder())).isEmpty());
        }
        QCOMPARE(&Dialogs(), dialogsBefore);
        QCOMPARE(&Launcher(), launcherBefore);
        QCOMPARE(ProgramFolder(), folderBefore);
    }

    // No window until one is asked for; each other window comes with the main window, wired.
    void makesTheWindowsOnDemand() {
        const QString nameBefore = ApplicationTitle();
        {
            TGuiFixture F("Shelfshift Fixture");
            QCOMPARE(WindowNames(), QStringList{});
            TMainForm& main = F.Main();
            QCOMPARE(WindowNames(), QStringList{"MainForm"});
            QCOMPARE(&F.Main(), &main);
            QCOMPARE(ApplicationTitle(), QString("Shelfshift Fixture"));
            QVERIFY(!QApplication::windowIcon().isNull());
            main.AddToLog(0, "before the log window");

            TLogForm& logs = F.Logs();
            main.AddToLog(0, "after");
            // What was written before the log window was attached waits for it, in order.
            const std::vector<std::string> lines = logs.Lines(lkProgram);
            QCOMPARE(lines.size(), std::size_t(2));
            QVERIFY(lines[0].find("before the log window") != std::string::npos);
            QVERIFY(lines[1].find("after") != std::string::npos);
            QCOMPARE(WindowNames(), (QStringList{"LogForm", "MainForm"}));
            F.About();
            F.FileInfo();
            QCOMPARE(WindowNames(),
                     (QStringList{"AboutForm", "FileInfoForm", "LogForm", "MainForm"}));

            // Deleted, then made anew.
            F.DeleteWindows();
            QCOMPARE(WindowNames(), QStringList{});
            QVERIFY(F.Logs().Lines(lkProgram).empty());
            QCOMPARE(WindowNames(), (QStringList{"LogForm", "MainForm"}));
        }
        QCOMPARE(WindowNames(), QStringList{});
        QCOMPARE(ApplicationTitle(), nameBefore);
    }

    void controlsByNameAndType() {
        TGuiFixture F;
        QCOMPARE(F.Control<QToolButton>("StartBtn"), F.Main().findChild<QToolButton*>("StartBtn"));
        QCOMPARE(F.Control("StartBtn"), F.Main().findChild<QWidget*>("StartBtn"));
        QCOMPARE(F.Control<QTimer>("PosTimer"), F.Main().findChild<QTimer*>("PosTimer"));
        QCOMPARE(F.Control<QTabWidget>(F.Logs(), "sPageControl1"),
                 F.Logs().findChild<QTabWidget*>("sPageControl1"));
    }

    void sourceFiles() {
        TGuiFixture F;
        const std::string path = F.Make("a/b c.epub", "12345");
        QCOMPARE(path, F.SourceFolder() + "/a/b c.epub");
        QCOMPARE(F.At("a/b c.epub"), path);
        QCOMPARE(QFileInfo(QString::fromStdString(path)).size(), 5);
        F.AddThroughDialog({path, F.Make("d.epub")});
        F.Select({1});
        QCOMPARE(F.Main().FileCount(), 2);
        QCOMPARE(F.Main().FirstSelectedRow(), 1);
    }

    // The failing lookups run in a test program of their own, whose report is read here: each
    // failure names the control and points at the lookup, ends its test function there, and the
    // program goes on to the next function and ends normally.
    void failedLookupsFailTheirTestNamingTheControl() {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromUtf8(FailingArgument)});
        QVERIFY(run.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit, qPrintable(output));
        QCOMPARE(run.exitCode(), 3); // the number of failed functions
        const QStringList expected{
            "FAIL!  : GuiFixtureFailingTest::misspeltName() No control \"StartBtm\" (QToolButton) "
            "in MainForm",
            "FAIL!  : GuiFixtureFailingTest::wrongType() Control \"StartBtn\" in MainForm is a "
            "TWrapToolButton, not a QComboBox",
            "PASS   : GuiFixtureFailingTest::theNextFunctionRuns()",
            "FAIL!  : GuiFixtureFailingTest::insideAnEventHandler() No control \"Nowhere\" "
            "(QLabel) "
            "in LogForm",
            "QDEBUG : GuiFixtureFailingTest::insideAnEventHandler() went on with 1 error box",
            "Totals: 3 passed, 3 failed"};
        for (const QString& line : expected)
            QVERIFY2(output.contains(line), qPrintable("missing: " + line + "\n" + output));
        QVERIFY2(!output.contains("not reached"), qPrintable(output));
        // Each failure points at the lookup in the test, not into the fixture.
        QCOMPARE(output.count(QString("Loc: [") + __FILE__ + "("), 3);
    }
};

// Run by GuiFixtureTest in a process of its own: lookups that fail.
class GuiFixtureFailingTest : public QObject {
    Q_OBJECT

private slots:
    void misspeltName() {
        TGuiFixture F;
        F.Control<QToolButton>("StartBtm")->click();
        qDebug("not reached");
    }

    void wrongType() {
        TGuiFixture F;
        F.Control<QComboBox>("StartBtn")->setCurrentIndex(0);
        qDebug("not reached");
    }

    // The failed functions' fixtures are gone, and this one runs as usual.
    void theNextFunctionRuns() {
        QCOMPARE(WindowNames(), QStringList{});
        TGuiFixture F;
        QVERIFY(F.Control<QToolButton>("StartBtn"));
    }

    // Thrown inside an event handler, the failure is recorded all the same; the program's own
    // handling of escaped exceptions shows it in an error box, and the function goes on.
    void insideAnEventHandler() {
        TGuiFixture F;
        QTimer::singleShot(0, &F.Main(), [&] { F.Control<QLabel>(F.Logs(), "Nowhere"); });
        QTest::qWait(50);
        qDebug("went on with %d error box", static_cast<int>(F.Dialogs().Messages().size()));
    }
};

int main(int argc, char** argv) {
    const bool failing = argc > 1 && argv[1] == FailingArgument;
    TApplication app(argc, argv);
    if (failing) {
        TGuardedTest<GuiFixtureFailingTest> test;
        return QTest::qExec(&test, QStringList{QString::fromLocal8Bit(argv[0])});
    }
    TGuardedTest<GuiFixtureTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "GuiFixture_test.moc"
