// The main window's panel states, the centring of its overlay panels and the widths that
// follow the window.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/mainform/UnitMain.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <memory>

Q_DECLARE_METATYPE(TPanelState)

class MainFormStatesTest : public QObject {
    Q_OBJECT

private:
    QTreeView* List(const char* name) const { return F->Control<QTreeView>(name); }
    int StatusPanelWidth(int panel) const {
        return F->Control(QString("sStatusBar1Panel%1").arg(panel))->width();
    }
    // Index among the window's children, which is the stacking order from back to front.
    int StackIndex(const char* name) const {
        return F->Main().children().indexOf(F->Control(name));
    }

    void ResizeClient(QSize size) {
        F->Main().resize(size);
        QTRY_COMPARE(F->Main().size(), size);
        QCoreApplication::processEvents();
    }

    void VerifyResizeRules() {
        const QTreeView* files = List("FileList");
        const int client = files->viewport()->width();
        QCOMPARE(files->header()->sectionSize(0), client - 100 - 100 - 20);
        // The state column is as wide as its longest text, 100 at least.
        const int state = List("ProgressList")->header()->sectionSize(1);
        QVERIFY(state >= 100);
        QCOMPARE(List("ProgressList")->header()->sectionSize(0), client - state - 20);
        const QWidget* bar = F->Control("sStatusBar1");
        QCOMPARE(StatusPanelWidth(1), bar->contentsRect().width() - 50 - 180 - 80);
        // The panels stand side by side from the left edge.
        QCOMPARE(F->Control("sStatusBar1Panel1")->x(), 180);
        QCOMPARE(F->Control("sStatusBar1Panel2")->x(), 180 + StatusPanelWidth(1));
    }

    void VerifyNormal() {
        QVERIFY(F->Control("NormalPnl")->isVisible());
        QVERIFY(F->Control("NormalPnl")->isEnabled());
        for (const char* name : {"TopBar", "BottomBar", "FileList"})
            QVERIFY2(F->Control(name)->isEnabled(), name);
        for (const char* name : {"AddPnl", "CMDGenPnl", "ConvertPnl"})
            QVERIFY2(!F->Control(name)->isVisible(), name);
        QVERIFY(!F->Control<QTimer>("PosTimer")->isActive());
        QCOMPARE(F->Main().PanelState(), TPanelState::psNormal);
    }

    std::unique_ptr<TGuiFixture> F;

private slots:
    void initTestCase() {
        F = std::make_unique<TGuiFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&F->ShowMain()));
    }

    void cleanupTestCase() { F.reset(); }

    void cleanup() { F->Main().SetPanelState(TPanelState::psNormal); }

    void startsNormal() { VerifyNormal(); }

    void states_data() {
        QTest::addColumn<TPanelState>("state");
        QTest::addColumn<QString>("shownPanel");
        QTest::addColumn<bool>("controlsEnabled");
        QTest::addColumn<bool>("normalPanelEnabled");
        QTest::addColumn<bool>("timerRunning");
        QTest::newRow("adding files")
            << TPanelState::psAddingFiles << "AddPnl" << false << true << false;
        QTest::newRow("generating commands")
            << TPanelState::psGeneratingCommands << "CMDGenPnl" << false << true << false;
        QTest::newRow("converting")
            << TPanelState::psConverting << "ConvertPnl" << true << false << true;
    }

    // Each state shows its panel in front of everything, and going back to normal undoes it.
    void states() {
        QFETCH(TPanelState, state);
        QFETCH(QString, shownPanel);
        QFETCH(bool, controlsEnabled);
        QFETCH(bool, normalPanelEnabled);
        QFETCH(bool, timerRunning);
        F->Main().SetPanelState(state);
        QCOMPARE(F->Main().PanelState(), state);
        const QWidget* panel = F->Control(shownPanel);
        QVERIFY(panel->isVisible());
        const QRect area = panel->geometry();
        const QWidget* atCentre = F->Main().childAt(area.center());
        QVERIFY(atCentre == panel || panel->isAncestorOf(atCentre));
        for (const char* other : {"AddPnl", "CMDGenPnl", "ConvertPnl"})
            if (shownPanel != other)
                QVERIFY2(!F->Control(other)->isVisible(), other);
        // The three controls' own setting; while converting they are covered and the whole
        // normal panel is off instead.
        const QWidget* normalPanel = F->Control("NormalPnl");
        for (const char* name : {"TopBar", "BottomBar", "FileList"})
            QCOMPARE(F->Control(name)->isEnabledTo(normalPanel), controlsEnabled);
        QCOMPARE(normalPanel->isEnabled(), normalPanelEnabled);
        QCOMPARE(F->Control<QTimer>("PosTimer")->isActive(), timerRunning);

        F->Main().SetPanelState(TPanelState::psNormal);
        VerifyNormal();
    }

    // The converting panel covers the normal one, which stays laid out beneath it but cannot be
    // reached from the keyboard.
    void convertingCoversTheNormalPanel() {
        F->Main().SetPanelState(TPanelState::psConverting);
        QCOMPARE(F->Control("ConvertPnl")->geometry(), F->Control("NormalPnl")->geometry());
        QVERIFY(F->Control("NormalPnl")->isVisible());
        QVERIFY(!F->Control("NormalPnl")->isEnabled());
        QVERIFY(StackIndex("ConvertPnl") > StackIndex("NormalPnl"));
    }

    void commandPanelGoesBehindWhenItEnds() {
        F->Main().SetPanelState(TPanelState::psGeneratingCommands);
        QVERIFY(StackIndex("CMDGenPnl") > StackIndex("NormalPnl"));
        QCOMPARE(F->Control<QProgressBar>("CreateCMDBar")->size(), QSize(345, 20));
        F->Main().SetPanelState(TPanelState::psNormal);
        QVERIFY(StackIndex("CMDGenPnl") < StackIndex("NormalPnl"));
    }

    // Converting starts after commands were generated: that panel goes, the timer starts once.
    void fromGeneratingToConverting() {
        F->Main().SetPanelState(TPanelState::psGeneratingCommands);
        F->Main().SetPanelState(TPanelState::psConverting);
        QVERIFY(!F->Control("CMDGenPnl")->isVisible());
        QVERIFY(F->Control("ConvertPnl")->isVisible());
        QVERIFY(F->Control<QTimer>("PosTimer")->isActive());
    }

    void overlayCentring_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QString>("panel");
        for (const QSize client : {QSize(804, 491), QSize(1001, 677), QSize(1000, 600)})
            for (const char* panel : {"AddPnl", "CMDGenPnl"})
                QTest::addRow("%s %dx%d", panel, client.width(), client.height())
                    << client << panel;
    }

    // Left is the window's outer width halved less the panel's width halved, each with integer
    // division; top likewise.
    void overlayCentring() {
        QFETCH(QSize, client);
        QFETCH(QString, panel);
        ResizeClient(client);
        QWidget* overlay = F->Control(panel);
        F->Main().CentreOverlay(overlay);
        const QSize outer = F->Main().frameGeometry().size();
        QCOMPARE(overlay->pos(), QPoint(outer.width() / 2 - overlay->width() / 2,
                                        outer.height() / 2 - overlay->height() / 2));
        QVERIFY(overlay->isVisible());
        QCOMPARE(F->Main().children().last(), overlay);
        const QWidget* atCentre = F->Main().childAt(overlay->geometry().center());
        QVERIFY(atCentre == overlay || overlay->isAncestorOf(atCentre));
        overlay->hide();
    }

    void resizeRules_data() {
        QTest::addColumn<QSize>("client");
        QTest::newRow("designed") << QSize(804, 468);
        QTest::newRow("wide") << QSize(1280, 720);
        QTest::newRow("odd") << QSize(999, 601);
        QTest::newRow("minimum") << QSize();
    }

    void resizeRules() {
        QFETCH(QSize, client);
        ResizeClient(client.isValid() ? client.expandedTo(F->Main().minimumSize())
                                      : F->Main().minimumSize());
        VerifyResizeRules();
    }

    // Shrinking to the minimum outer size: the name columns and status panel 1 take up the
    // whole change of width, the other columns and panels keep theirs.
    void minimumSizeAbsorbsTheWholeChange() {
        if (F->Main().frameGeometry().size() == F->Main().size())
            QSKIP("A window without a frame gets no minimum size.");
        ResizeClient(QSize(1100, 700));
        const int fileName = List("FileList")->header()->sectionSize(0);
        const int progressName = List("ProgressList")->header()->sectionSize(0);
        const int state = List("ProgressList")->header()->sectionSize(1);
        const int panel1 = StatusPanelWidth(1);

        ResizeClient(F->Main().minimumSize());
        QCOMPARE(F->Main().frameGeometry().size(), QSize(800, 440));
        const int change = 1100 - F->Main().width();
        QCOMPARE(List("FileList")->header()->sectionSize(0), fileName - change);
        QCOMPARE(List("ProgressList")->header()->sectionSize(0), progressName - change);
        QCOMPARE(StatusPanelWidth(1), panel1 - change);
        for (int column : {1, 2})
            QCOMPARE(List("FileList")->header()->sectionSize(column), 100);
        QCOMPARE(List("ProgressList")->header()->sectionSize(1), state);
        QCOMPARE(StatusPanelWidth(0), 180);
        QCOMPARE(StatusPanelWidth(2), 50);
        VerifyResizeRules();
    }

    // While converting, the progress list follows the (covered) source list all the same.
    void resizeWhileConverting() {
        F->Main().SetPanelState(TPanelState::psConverting);
        ResizeClient(QSize(1200, 650));
        VerifyResizeRules();
        ResizeClient(QSize(900, 600));
        VerifyResizeRules();
    }
};

SHELFSHIFT_GUI_TEST_MAIN(MainFormStatesTest)
#include "MainFormStates_test.moc"
