// What creating the main window sets up: branding, skin, the settings folder, the Logs buttons.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/branding/globals.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QDir>
#include <QFrame>
#include <QToolButton>

// Each test makes its own TGuiFixture on the stack, so the title and skin given to that fixture's
// constructor are the ones the main window is built with, and the window goes when the test
// returns.
class MainFormCreateTest : public QObject {
    Q_OBJECT

private slots:
    void brandingFillsCaptionAndGlobalVars() {
        // GlobalVars is cleared first so the values checked below can only have been set by this
        // fixture's start-up and not left over from another test in the same process.
        GlobalVars = {};
        TGuiFixture F("Shelf Branding", "WEB (internal)");
        const TMainForm& main = F.Main();
        QCOMPARE(main.windowTitle(), QString("Shelf Branding"));
        // Version and home page link are compared with TTestProgramFolder's constants, and the
        // skin name with the second argument given to the fixture.
        QCOMPARE(GlobalVars.Version, std::string(TTestProgramFolder::DefaultVersion));
        QCOMPARE(GlobalVars.CopyRight, std::string("Test Rights"));
        QCOMPARE(GlobalVars.SkinName, std::string("WEB (internal)"));
        QCOMPARE(GlobalVars.HelpHomePageLink, std::string(TTestProgramFolder::HomePageLink));
        QVERIFY(GlobalVars.HelpSupportLink.empty());
    }

    void bottomBarSkinSection_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("section");
        // The palette role and the frame shape are kept as int so that each row can carry them as
        // plain numbers and the checks can compare them through int casts.
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("frame");
        QTest::newRow("canvas dark") << "canvas dark (cs) (internal)"
                                     << "FORM" << int(QPalette::Window) << int(QFrame::NoFrame);
        QTest::newRow("Zest") << "Zest (internal)"
                              << "PANEL" << int(QPalette::Button) << int(QFrame::StyledPanel);
        QTest::newRow("GPlus") << "GPlus (internal)"
                               << "PANEL" << int(QPalette::Button) << int(QFrame::StyledPanel);
        // A skin name that is not known gets the same PANEL drawing as Zest and GPlus; only the
        // dark canvas skin gets FORM.
        QTest::newRow("unknown skin")
            << "No Such Skin"
            << "PANEL" << int(QPalette::Button) << int(QFrame::StyledPanel);
    }

    // The dark skin draws the bottom bar like the window; every other skin as a panel.
    void bottomBarSkinSection() {
        QFETCH(QString, skin);
        QFETCH(QString, section);
        QFETCH(int, background);
        QFETCH(int, frame);
        // The title stays the default, so only the skin changes from row to row.
        TGuiFixture F(TTestProgramFolder::DefaultTitle, skin.toStdString());
        const auto* bar = F.Control<QFrame>("BottomBar");
        QCOMPARE(bar->property("skinSection").toString(), section);
        QCOMPARE(int(bar->backgroundRole()), background);
        QCOMPARE(int(bar->frameShape()), frame);
        // The bar must fill its own background, or the background role checked above would not be
        // painted.
        QVERIFY(bar->autoFillBackground());
    }

    void settingsFolder_data() {
        QTest::addColumn<QString>("title");
        // Both paths are relative to the fixture's folder; FilePath turns them into full paths.
        QTest::addColumn<QString>("configBelowTemp");
        QTest::addColumn<QString>("expectedBelowTemp");
        QTest::newRow("named after the title") << "Shelfshift Test"
                                               << "config"
                                               << "config/Shelfshift Test";
        QTest::newRow("missing parents made too") << "Shelfshift"
                                                  << "a/b/config"
                                                  << "a/b/config/Shelfshift";
        // With an empty title the settings go to a "Shelfshift" folder below the config home, not
        // into the config home itself.
        QTest::newRow("empty title: a folder of its own") << ""
                                                          << "config"
                                                          << "config/Shelfshift";
    }

    void settingsFolder() {
        QFETCH(QString, title);
        QFETCH(QString, configBelowTemp);
        QFETCH(QString, expectedBelowTemp);
        TGuiFixture F(title.toStdString());
        TTestProgramFolder& folder = F.Folder();
        // The config home is set before the main window's settings folder is asked for, and the
        // folder is checked to be absent just before the call.
        folder.SetConfigHome(folder.FilePath(configBelowTemp.toStdString()));
        const std::string expected = folder.FilePath(expectedBelowTemp.toStdString());
        QVERIFY(!QDir(QString::fromStdString(expected)).exists());
        QCOMPARE(F.Main().AppDataFolder(), expected);
        QVERIFY(QDir(QString::fromStdString(expected)).exists());
    }

    // A folder that cannot be made is not reported here.
    void settingsFolderFailureIsSilent() {
        TGuiFixture F;
        TTestProgramFolder& folder = F.Folder();
        folder.WriteFile("plain-file", "not a folder");
        // The config home lies below a plain file, so no folder can be made there.
        folder.SetConfigHome(folder.FilePath("plain-file/config"));
        const TMainForm& main = F.Main();
        // The path is still reported as if it had been made.
        QCOMPARE(main.AppDataFolder(), folder.FilePath("plain-file/config/Shelfshift Test"));
        QVERIFY(!QDir(QString::fromStdString(main.AppDataFolder())).exists());
        // No message was shown: the failure stays silent.
        QVERIFY(F.Dialogs().Messages().empty());
    }

    void toolPaths() {
        TGuiFixture F;
        // Both tools sit in the Calibre folder below the fixture's folder.
        QCOMPARE(F.Main().CalibrePath(), F.Folder().FilePath("Calibre/ebook-convert"));
        QCOMPARE(F.Main().ReaderPath(), F.Folder().FilePath("Calibre/ebook-viewer"));
        QVERIFY(F.Dialogs().Messages().empty());
    }

    // Both Logs buttons show the one log window, without making it modal, and bring it to the
    // front when it is already shown.
    void logButtonsShowTheSameLogWindow() {
        TGuiFixture F;
        TLogForm& logs = F.Logs();
        TMainForm& main = F.ShowMain();
        // Mouse clicks are sent only once the main window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QTest::mouseClick(F.Control<QToolButton>("LogBtn"), Qt::LeftButton);
        QVERIFY(logs.isVisible());
        QVERIFY(!logs.isModal());
        // The log window appears exactly once among the top-level widgets after the first click.
        QCOMPARE(QApplication::topLevelWidgets().count(&logs), 1);

        // The main window is brought to the front, so the second click has to bring the log window
        // back up; QTRY waits because activation is not immediate.
        main.activateWindow();
        main.raise();
        QTest::mouseClick(F.Control<QToolButton>("LogBtn"), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), &logs);

        logs.close();
        QVERIFY(!logs.isVisible());
        // LogBtn2 is clicked with the panel in its converting state.
        main.SetPanelState(TPanelState::psConverting);
        QTest::mouseClick(F.Control<QToolButton>("LogBtn2"), Qt::LeftButton);
        QVERIFY(logs.isVisible());
        // The log window is no child of the main window: it is a top-level window of its own.
        QCOMPARE(main.findChildren<TLogForm*>().size(), 0);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(MainFormCreateTest)
#include "MainFormCreate_test.moc"
