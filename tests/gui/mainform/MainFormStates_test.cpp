// The main window's panel states, the centring of its overlay panels and the widths that
// follow the window.
#include "FakeDialogs.h"
#include "GuiTestMain.h"
#include "TestProgramFolder.h"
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
    QWidget* Control(const char* name) const { return FMain->findChild<QWidget*>(name); }
    QTreeView* List(const char* name) const { return FMain->findChild<QTreeView*>(name); }
    int StatusPanelWidth(int panel) const {
        return Control(QByteArray("sStatusBar1Panel") + QByteArray::number(panel))->width();
    }
    // Index among the window's children, which is the stacking order from back to front.
    int StackIndex(const char* name) const { return FMain->children().indexOf(Control(name)); }

    void ResizeClient(QSize size) {
        FMain->resize(size);
        QTRY_COMPARE(FMain->size(), size);
        QCoreApplication::processEvents();
    }

    void VerifyResizeRules() {
        const QTreeView* files = List("FileList");
        const int client = files->viewport()->width();
        QCOMPARE(files->header()->sectionSize(0), client - 100 - 100 - 20);
        QCOMPARE(List("ProgressList")->header()->sectionSize(0), client - 100 - 20);
        const QWidget* bar = Control("sStatusBar1");
        QCOMPARE(StatusPanelWidth(1), bar->contentsRect().width() - 50 - 180 - 80);
        // The panels stand side by side from the left edge.
        QCOMPARE(Control("sStatusBar1Panel1")->x(), 180);
        QCOMPARE(Control("sStatusBar1Panel2")->x(), 180 + StatusPanelWidth(1));
    }

    void VerifyNormal() {
        QVERIFY(Control("NormalPnl")->isVisible());
        QVERIFY(Control("NormalPnl")->isEnabled());
        for (const char* name : {"TopBar", "BottomBar", "FileList"})
            QVERIFY2(Control(name)->isEnabled(), name);
        for (const char* name : {"AddPnl", "CMDGenPnl", "ConvertPnl"})
            QVERIFY2(!Control(name)->isVisible(), name);
        QVERIFY(!FMain->findChild<QTimer*>("PosTimer")->isActive());
        QCOMPARE(FMain->PanelState(), TPanelState::psNormal);
    }

    std::unique_ptr<TTestProgramFolder> FFolder;
    TFakeDialogs FDialogs;
    std::unique_ptr<TDialogsOverride> FUseDialogs;
    std::unique_ptr<TMainForm> FMain;

private slots:
    void initTestCase() {
        FFolder = std::make_unique<TTestProgramFolder>();
        FUseDialogs = std::make_unique<TDialogsOverride>(FDialogs);
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
        FMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    }

    void cleanupTestCase() {
        FMain.reset();
        FUseDialogs.reset();
        FFolder.reset();
    }

    void cleanup() { FMain->SetPanelState(TPanelState::psNormal); }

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
        FMain->SetPanelState(state);
        QCOMPARE(FMain->PanelState(), state);
        const QWidget* panel = Control(shownPanel.toLatin1());
        QVERIFY(panel->isVisible());
        const QRect area = panel->geometry();
        const QWidget* atCentre = FMain->childAt(area.center());
        QVERIFY(atCentre == panel || panel->isAncestorOf(atCentre));
        for (const char* other : {"AddPnl", "CMDGenPnl", "ConvertPnl"})
            if (shownPanel != other)
                QVERIFY2(!Control(other)->isVisible(), other);
        // The three controls' own setting; while converting they are covered and the whole
        // normal panel is off instead.
        const QWidget* normalPanel = Control("NormalPnl");
        for (const char* name : {"TopBar", "BottomBar", "FileList"})
            QCOMPARE(Control(name)->isEnabledTo(normalPanel), controlsEnabled);
        QCOMPARE(normalPanel->isEnabled(), normalPanelEnabled);
        QCOMPARE(FMain->findChild<QTimer*>("PosTimer")->isActive(), timerRunning);

        FMain->SetPanelState(TPanelState::psNormal);
        VerifyNormal();
    }

    // The converting panel covers the normal one, which stays laid out beneath it but cannot be
    // reached from the keyboard.
    void convertingCoversTheNormalPanel() {
        FMain->SetPanelState(TPanelState::psConverting);
        QCOMPARE(Control("ConvertPnl")->geometry(), Control("NormalPnl")->geometry());
        QVERIFY(Control("NormalPnl")->isVisible());
        QVERIFY(!Control("NormalPnl")->isEnabled());
        QVERIFY(StackIndex("ConvertPnl") > StackIndex("NormalPnl"));
    }

    void commandPanelGoesBehindWhenItEnds() {
        FMain->SetPanelState(TPanelState::psGeneratingCommands);
        QVERIFY(StackIndex("CMDGenPnl") > StackIndex("NormalPnl"));
        QCOMPARE(FMain->findChild<QProgressBar*>("CreateCMDBar")->size(), QSize(345, 20));
        FMain->SetPanelState(TPanelState::psNormal);
        QVERIFY(StackIndex("CMDGenPnl") < StackIndex("NormalPnl"));
    }

    // Converting starts after commands were generated: that panel goes, the timer starts once.
    void fromGeneratingToConverting() {
        FMain->SetPanelState(TPanelState::psGeneratingCommands);
        FMain->SetPanelState(TPanelState::psConverting);
        QVERIFY(!Control("CMDGenPnl")->isVisible());
        QVERIFY(Control("ConvertPnl")->isVisible());
        QVERIFY(FMain->findChild<QTimer*>("PosTimer")->isActive());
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
        QWidget* overlay = Control(panel.toLatin1());
        FMain->CentreOverlay(overlay);
        const QSize outer = FMain->frameGeometry().size();
        QCOMPARE(overlay->pos(), QPoint(outer.width() / 2 - overlay->width() / 2,
                                        outer.height() / 2 - overlay->height() / 2));
        QVERIFY(overlay->isVisible());
        QCOMPARE(FMain->children().last(), overlay);
        const QWidget* atCentre = FMain->childAt(overlay->geometry().center());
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
        ResizeClient(client.isValid() ? client.expandedTo(FMain->minimumSize())
                                      : FMain->minimumSize());
        VerifyResizeRules();
    }

    // Shrinking to the minimum outer size: the name columns and status panel 1 take up the
    // whole change of width, the other columns and panels keep theirs.
    void minimumSizeAbsorbsTheWholeChange() {
        if (FMain->frameGeometry().size() == FMain->size())
            QSKIP("A window without a frame gets no minimum size.");
        ResizeClient(QSize(1100, 700));
        const int fileName = List("FileList")->header()->sectionSize(0);
        const int progressName = List("ProgressList")->header()->sectionSize(0);
        const int panel1 = StatusPanelWidth(1);

        ResizeClient(FMain->minimumSize());
        QCOMPARE(FMain->frameGeometry().size(), QSize(800, 495));
        const int change = 1100 - FMain->width();
        QCOMPARE(List("FileList")->header()->sectionSize(0), fileName - change);
        QCOMPARE(List("ProgressList")->header()->sectionSize(0), progressName - change);
        QCOMPARE(StatusPanelWidth(1), panel1 - change);
        for (int column : {1, 2})
            QCOMPARE(List("FileList")->header()->sectionSize(column), 100);
        QCOMPARE(List("ProgressList")->header()->sectionSize(1), 100);
        QCOMPARE(StatusPanelWidth(0), 180);
        QCOMPARE(StatusPanelWidth(2), 50);
        VerifyResizeRules();
    }

    // While converting, the progress list follows the (covered) source list all the same.
    void resizeWhileConverting() {
        FMain->SetPanelState(TPanelState::psConverting);
        ResizeClient(QSize(1200, 650));
        VerifyResizeRules();
        ResizeClient(QSize(900, 600));
        VerifyResizeRules();
    }
};

SHELFSHIFT_GUI_TEST_MAIN(MainFormStatesTest)
#include "MainFormStates_test.moc"
