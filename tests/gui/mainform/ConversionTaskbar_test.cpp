// A whole conversion run as a dock on the session bus sees it.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "LauncherEntryListener.h"
#include "gui/mainform/UnitMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

class ConversionTaskbarTest : public QObject {
    Q_OBJECT

private slots:
    // Each end of the four conversions adds a quarter, so the dock receives 0, 0.25, 0.5, 0.75 and
    // 1.0 with the bar shown, then a sixth update that keeps 1.0 but hides the bar once the run
    // closes; WaitForUpdates(6) waits for that whole sequence.
    void runOfFourSendsEachEndThenHidesTheBar() {
        TLauncherEntryListener dock;
        QVERIFY(dock.IsListening());
        TGuiFixture F;
        F.Folder().WriteFile("Presets/All.txt", "MOBI");

        std::vector<std::string> names;
        for (int i = 0; i < 4; ++i)
            names.push_back(F.Make("b" + std::to_string(i) + ".epub", "x"));
        F.Drop(names);
        QCOMPARE(F.Main().FileCount(), 4);
        F.Control<QComboBox>("ProcessList")->setCurrentIndex(0);
        F.Control<QLineEdit>("OutEdit")->setText(QString::fromStdString(F.At("out")));
        const QList<TProgressShown> run{{0.0, true},  {0.25, true}, {0.5, true},
                                        {0.75, true}, {1.0, true},  {1.0, false}};
        F.Control<QToolButton>("StartBtn")->click();
        // The panel returning to psNormal marks the end of the run; the last update may still be
        // on the bus, hence the separate wait.
        QTRY_VERIFY_WITH_TIMEOUT(F.Main().PanelState() == TPanelState::psNormal, 20000);
        QVERIFY(dock.WaitForUpdates(6));
        QCOMPARE(dock.ProgressShown(), run);

        // The next run starts from an empty bar, not from the full one of the last.
        dock.Clear();
        F.Control<QToolButton>("StartBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(F.Main().PanelState() == TPanelState::psNormal, 20000);
        QVERIFY(dock.WaitForUpdates(6));
        QCOMPARE(dock.ProgressShown(), run);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ConversionTaskbarTest)
#include "ConversionTaskbar_test.moc"
