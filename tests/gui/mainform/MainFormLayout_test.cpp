// The main window's controls as the user meets them: names, captions, hints, contents, sizes.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/engine/ProgressRowsModel.h"
#include "gui/mainform/UnitMain.h"
#include "gui/sources/SourceListModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

// QtTest runs these private slots in the order they are declared, and all of them share the one
// window held by F. A test that changes the panel state, font or list contents therefore puts it
// back before it ends, so later tests see the normal panel.
class MainFormLayoutTest : public QObject {
    Q_OBJECT

private:
    // Maps the control's top-left corner into the main window's coordinates and keeps its size, so
    // that controls with different parents can be compared on one grid. For example, a control at
    // (5,10) inside a frame placed at (0,70) gives a rectangle starting at (5,80).
    QRect InWindow(const QWidget* control) const {
        return {control->mapTo(&F->Main(), QPoint(0, 0)), control->size()};
    }

    // Created in initTestCase and released in cleanupTestCase. Every test reaches the window, its
    // controls, the program folder and the recorded dialogs through it.
    std::unique_ptr<TGuiFixture> F;

private slots:
    // The settings file is written before ShowMain is called, and no test in this file changes it
    // afterwards.
    void initTestCase() {
        F = std::make_unique<TGuiFixture>();
        // Settings that select no brand and leave the fields as designed, so that the window
        // shows its design-time content.
        F->Folder().WriteFile(std::string("config/") + TGuiFixture::Title + "/settings.ini",
                              "[settings]\nout=\nbrand=99\nprocess=0\nSameFormat=0\n");
        // Waiting until the window is exposed means every later size and position check reads a
        // laid-out window. If the wait fails, the whole test case stops here.
        QVERIFY(QTest::qWaitForWindowExposed(&F->ShowMain()));
    }

    void cleanupTestCase() { F.reset(); }

    // Each row is tagged with a control's object name, and controls() looks the control up by that
    // tag. An empty caption is required for any class without text, and an empty hint means the
    // control must have no tooltip at all.
    void controls_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // The row name is the data tag, so it must match the object name exactly.
        auto row = [](const char* name, const char* cls, const char* caption, const char* hint) {
            QTest::newRow(name) << cls << caption << hint;
        };
        row("sStatusBar1", "QFrame", "", "");
        row("sStatusBar1Panel0", "QLabel", "Uses Calibre", "");
        row("sStatusBar1Panel1", "QLabel", "", "");
        row("sStatusBar1Panel2", "QLabel", "", "");
        row("NormalPnl", "QFrame", "", "");
        row("TopBar", "QFrame", "", "");
        row("AddBtn", "QToolButton", "Add Files", "Add files and folder");
        row("RemoveBtn", "QToolButton", "Remove Selected", "Remove selected files from the list");
        row("ClearBtn", "QToolButton", "Remove All", "Clear the file list");
        row("ReaderBtn", "QToolButton", "Reader", "Open selected ebook in Calibre's reader");
        row("InfoBtn", "QToolButton", "File Info", "See information about selected ebook");
        row("LogBtn", "QToolButton", "Logs", "See program log, Calibre output etc");
        row("StartBtn", "QToolButton", "Start Convertion", "Start converting ebooks");
        row("RetryBtn", "QToolButton", "Retry Failed",
            "Convert again the books that did not convert");
        row("HelpBtn", "QToolButton", "Help", "Some help about this software");
        row("FileCountLabel", "QLabel", "0 files", "");
        row("FileList", "QTreeView", "", "File list. You can drag and drop files and folder");
        row("BottomBar", "QFrame", "", "");
        row("OutLabel", "QLabel", "Output directory:", "");
        row("OutEdit", "QLineEdit", "", "Folder where output file will be saved");
        row("OpenOutBtn", "QPushButton", "Open", "Open output folder");
        row("BrandLabel", "QLabel", "Brand:", "");
        row("BrandsList", "QComboBox", "", "EBook reader device brands");
        row("DeviceLabel", "QLabel", "Device:", "");
        row("DeviceList", "QComboBox", "", "Devices");
        row("FormatLabel", "QLabel", "Format:", "");
        row("FormatList", "QComboBox", "", "EBook formats");
        row("ProcessLabel", "QLabel", "Parallel convertion count:", "");
        row("ProcessList", "QComboBox", "", "Number of parallel ebook convertion processes");
        row("CreateFolderBtn", "QCheckBox", "Create parent folder in output",
            "Create one level of folder in the output folder");
        row("DontIfSameBtn", "QCheckBox", "Don't convert if source is the same format",
            "Do not convert ebooks to the same format");
        row("SkipExistingBtn", "QCheckBox", "Skip existing outputs",
            "Do not convert a book whose output file exists already");
        row("ConvertPnl", "QFrame", "", "");
        row("sPanel1", "QFrame", "", "");
        // The converting panel's buttons carry no hints, so their rows demand an empty tooltip.
        row("OpenOutBtn2", "QToolButton", "Output Folder", "");
        row("LogBtn2", "QToolButton", "Logs", "");
        row("StopBtn", "QToolButton", "Stop Convertion", "");
        row("ProgressLabel", "QLabel", "", "");
        row("ProgressBar", "QProgressBar", "", "");
        row("ProgressList", "QTreeView", "", "");
        row("AddPnl", "QFrame", "", "");
        row("AddPnlCaption", "QLabel", "Adding files, please wait...", "");
        row("sImage1", "QLabel", "", "");
        row("AbortAddBtn", "QPushButton", "Abort", "");
        row("CMDGenPnl", "QFrame", "", "");
        row("CreateCMDBar", "QProgressBar", "", "");
    }

    // The class is checked with inherits(), so a subclass of the listed class also passes. When
    // the check fails, the message shows the control's actual class name.
    void controls() {
        QFETCH(QString, className);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        const QWidget* control = F->Control(QTest::currentDataTag());
        QVERIFY2(control->inherits(className.toLatin1()), control->metaObject()->className());
        // Captions are the texts of labels, buttons and edits; a progress bar's text is its value.
        const bool hasCaption = control->inherits("QLabel") ||
                                control->inherits("QAbstractButton") ||
                                control->inherits("QLineEdit");
        // A mnemonic's mark is not shown; the caption is the same.
        if (hasCaption)
            QCOMPARE(control->property("text").toString().remove('&'), caption);
        else
            QVERIFY(caption.isEmpty());
        // Tooltips are compared exactly, with no mnemonic stripping.
        QCOMPARE(control->toolTip(), hint);
    }

    // Checks the startup layout. The status bar is flush with the bottom and as wide as the
    // window, and the normal panel fills everything above it. QRect::bottom() is top+height-1: in
    // a window 468 high with a 21-pixel bar, the bar spans rows 447 to 467 and the normal panel is
    // (0,0,width,447).
    void window() {
        QCOMPARE(F->Main().objectName(), QString("MainForm"));
        QCOMPARE(F->Main().windowTitle(), QString(TTestProgramFolder::DefaultTitle));
        QVERIFY(F->Control("NormalPnl")->isVisible());
        QVERIFY(F->Control("sStatusBar1")->isVisible());
        // The three overlay panels must all be hidden at startup.
        for (const char* hidden : {"ConvertPnl", "AddPnl", "CMDGenPnl"})
            QVERIFY2(!F->Control(hidden)->isVisible(), hidden);
        // The status bar runs along the bottom edge, the normal panel fills the rest.
        const QRect bar = InWindow(F->Control("sStatusBar1"));
        QCOMPARE(bar.bottom(), F->Main().height() - 1);
        QCOMPARE(bar.width(), F->Main().width());
        QCOMPARE(InWindow(F->Control("NormalPnl")), QRect(0, 0, F->Main().width(), bar.top()));
    }

    // Before it is shown the window has its designed client size, centred on the screen; once
    // shown its outer size is at least the minimum.
    void windowSize() {
        // This second window is built from the same branding, is never shown, and is destroyed
        // when the function returns. Its size is therefore the designed client size, not what the
        // platform made of it.
        TMainForm fresh(F->Folder().Branding());
        QCOMPARE(fresh.size(), QSize(804, 468));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of slack is allowed because QRect::center() halves with integer division. A
        // window and a screen whose widths differ by an odd number cannot share an exact centre.
        QVERIFY(qAbs(fresh.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(fresh.geometry().center().y() - screen.center().y()) <= 1);

        // This is the width and height the window frame adds around the client area. It is null
        // when the platform draws no frame, and in that case no outer minimum can be checked.
        const QSize frameExtra = F->Main().frameGeometry().size() - F->Main().size();
        if (frameExtra.isNull())
            QSKIP("A window without a frame gets no minimum size.");
        // The minimum is a client size, so the frame is added back before comparing with the outer
        // 800x440. For example, a frame adding 16x39 requires a minimum client size of 784x401.
        QCOMPARE(F->Main().minimumSize() + frameExtra, QSize(800, 440));
        QVERIFY(F->Main().frameGeometry().width() >= 800);
        QVERIFY(F->Main().frameGeometry().height() >= 440);
    }

    // A value of -1 in either column means that dimension is not checked. sizes() compares only
    // values that are zero or more.
    void sizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        constexpr int any = -1;
        QTest::newRow("TopBar") << any << 70;
        for (const char* name : {"AddBtn", "RemoveBtn", "ClearBtn", "ReaderBtn", "InfoBtn",
                                 "LogBtn", "StartBtn", "HelpBtn"})
            QTest::newRow(name) << 100 << 70;
        QTest::newRow("BottomBar") << any << 92;
        QTest::newRow("sStatusBar1") << any << 21;
        QTest::newRow("sStatusBar1Panel0") << 180 << 21;
        QTest::newRow("sStatusBar1Panel2") << 50 << 21;
        QTest::newRow("sPanel1") << any << 62;
        for (const char* name : {"OpenOutBtn2", "LogBtn2", "StopBtn"})
            QTest::newRow(name) << 75 << 62;
        QTest::newRow("ProgressBar") << any << 10;
        QTest::newRow("AddPnl") << 462 << 54;
        QTest::newRow("AbortAddBtn") << 100 << any;
        QTest::newRow("CMDGenPnl") << 345 << 20;
    }

    // Every row switches to the converting state, including rows for controls on other panels, and
    // switches back to psNormal afterwards so that the next tests start from the normal panel.
    void sizes() {
        QFETCH(int, width);
        QFETCH(int, height);
        // The converting panel is laid out only while it shows.
        F->Main().SetPanelState(TPanelState::psConverting);
        const QWidget* control = F->Control(QTest::currentDataTag());
        if (width >= 0)
            QCOMPARE(control->width(), width);
        if (height >= 0)
            QCOMPARE(control->height(), height);
        F->Main().SetPanelState(TPanelState::psNormal);
    }

    // Only the top-bar buttons get the pointing-hand cursor; the converting panel's buttons must
    // not have it.
    void toolButtons_data() {
        QTest::addColumn<bool>("handCursor");
        for (const char* name : {"AddBtn", "RemoveBtn", "ClearBtn", "ReaderBtn", "InfoBtn",
                                 "LogBtn", "StartBtn", "HelpBtn"})
            QTest::newRow(name) << true;
        for (const char* name : {"OpenOutBtn2", "LogBtn2", "StopBtn"})
            QTest::newRow(name) << false;
    }

    // Every listed button must show its text under a non-null icon, and its cursor shape must
    // match the row's flag.
    void toolButtons() {
        QFETCH(bool, handCursor);
        const auto* button = F->Control<QToolButton>(QTest::currentDataTag());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->cursor().shape() == Qt::PointingHandCursor, handCursor);
    }

    // Left to right with Help at the right edge; on the converting panel Stop is at the right.
    void toolBarOrder() {
        // Positions are in each button's parent coordinates. Each button is 100 wide (see
        // sizes_data), so the buttons sit at x = 0, 100, … 600, with StartBtn at 600. RetryBtn is
        // not in the sequence because it is hidden before a run.
        int left = 0;
        for (const char* name :
             {"AddBtn", "RemoveBtn", "ClearBtn", "ReaderBtn", "InfoBtn", "LogBtn", "StartBtn"}) {
            QCOMPARE(F->Control(name)->x(), left);
            left += 100;
        }
        const QWidget* help = F->Control("HelpBtn");
        // geometry().right() is x+width-1, so equality with TopBar's width less one means Help
        // touches the bar's right edge.
        QCOMPARE(help->geometry().right(), F->Control("TopBar")->width() - 1);

        // The converting buttons are 75 wide, so LogBtn2 follows OpenOutBtn2 at x = 75, while Stop
        // is flush with sPanel1's right edge.
        F->Main().SetPanelState(TPanelState::psConverting);
        QCOMPARE(F->Control("OpenOutBtn2")->x(), 0);
        QCOMPARE(F->Control("LogBtn2")->x(), 75);
        QCOMPARE(F->Control("StopBtn")->geometry().right(), F->Control("sPanel1")->width() - 1);
        F->Main().SetPanelState(TPanelState::psNormal);
    }

    // The strict comparisons allow gaps but no overlap between the rows from top to bottom. The
    // bottom bar must end exactly one pixel above the status bar, and the file list spans the full
    // window width.
    void normalPanelOrder() {
        const QRect top = InWindow(F->Control("TopBar"));
        const QRect count = InWindow(F->Control("FileCountLabel"));
        const QRect list = InWindow(F->Control("FileList"));
        const QRect bottom = InWindow(F->Control("BottomBar"));
        QCOMPARE(top.top(), 0);
        QVERIFY(count.top() > top.bottom());
        QVERIFY(list.top() > count.bottom());
        QVERIFY(bottom.top() > list.bottom());
        QCOMPARE(bottom.bottom(), InWindow(F->Control("sStatusBar1")).top() - 1);
        QCOMPARE(list.width(), F->Main().width());
    }

    // Every caption label stands left of its control, on the same line.
    void labelsLeftOfControls_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("OutLabel") << "OutEdit";
        QTest::newRow("BrandLabel") << "BrandsList";
        QTest::newRow("DeviceLabel") << "DeviceList";
        QTest::newRow("FormatLabel") << "FormatList";
        QTest::newRow("ProcessLabel") << "ProcessList";
    }

    // The label must be the control's buddy and end before the control begins. Its vertical centre
    // must fall within the control's height, and the control must end inside the window.
    void labelsLeftOfControls() {
        QFETCH(QString, control);
        const auto* label = F->Control<QLabel>(QTest::currentDataTag());
        const QWidget* target = F->Control(control);
        QCOMPARE(label->buddy(), target);
        const QRect l = InWindow(label);
        const QRect t = InWindow(target);
        QVERIFY(l.right() < t.left());
        QVERIFY(l.center().y() >= t.top() && l.center().y() <= t.bottom());
        QVERIFY(t.right() < F->Main().width());
    }

    // The expected item lists are compared in order, so any reordering fails the test. The process
    // counts are built as the strings "1" to "16".
    void bottomBarContents() {
        const QStringList brands = {
            "All",          "Amazon",    "Apple",     "Asus",       "Barnes and Noble",
            "BenQ",         "Boeye",     "Bookeen",   "Bq",         "Crosselec",
            "Ditto Book",   "eGriver",   "EnTourage", "Foxit",      "Ganaxa",
            "Hanlin-Jinke", "Hanvon",    "Iriver",    "Kobo",       "Neolux NuutBook",
            "Oaxis",        "Onyx Boox", "PAGEone",   "PocketBook", "Sony"};
        const QStringList formats = {"EPUB", "MOBI", "AZW3", "FB2",  "HTMLZ", "LIT",
                                     "LRF",  "PDB",  "PDF",  "PMLZ", "RB",    "RTF",
                                     "SNB",  "TCR",  "TXT",  "TXTZ", "ZIP"};
        QStringList counts;
        for (int i = 1; i <= 16; ++i)
            counts << QString::number(i);
        auto items = [](const QComboBox* box) {
            QStringList texts;
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            return texts;
        };
        const auto* brandsList = F->Control<QComboBox>("BrandsList");
        QCOMPARE(items(brandsList), brands);
        QCOMPARE(brandsList->currentIndex(), -1); // as the settings of this test say
        const auto* deviceList = F->Control<QComboBox>("DeviceList");
        // DeviceList starts with no items and so has no current item.
        QCOMPARE(deviceList->count(), 0);
        QCOMPARE(deviceList->currentIndex(), -1);
        const auto* formatList = F->Control<QComboBox>("FormatList");
        QCOMPARE(items(formatList), formats);
        // The format and process lists start on their first items, unlike the brand list.
        QCOMPARE(formatList->currentText(), QString("EPUB"));
        const auto* processList = F->Control<QComboBox>("ProcessList");
        QCOMPARE(items(processList), counts);
        QCOMPARE(processList->currentText(), QString("1"));

        const auto* outEdit = F->Control<QLineEdit>("OutEdit");
        // The output path field accepts at most 255 characters.
        QCOMPARE(outEdit->maxLength(), 255);
        QVERIFY(outEdit->text().isEmpty());
        QVERIFY(!F->Control<QCheckBox>("CreateFolderBtn")->isChecked());
        QVERIFY(!F->Control<QCheckBox>("DontIfSameBtn")->isChecked());
        QVERIFY(!F->Control<QCheckBox>("SkipExistingBtn")->isChecked());
        // Nothing to retry before a run.
        QVERIFY(!F->Control("RetryBtn")->isVisible());
        // The output field stretches; Open sits at the bar's right edge (within the bar's margin
        // and the style's drawing margin of a push button).
        const int openRight = InWindow(F->Control("OpenOutBtn")).right();
        const int barRight = InWindow(F->Control("BottomBar")).right();
        // Open must end inside the bar but no more than 12 pixels short of its right edge. For a
        // bar ending at x = 803, Open must end between 791 and 802.
        QVERIFY(openRight < barRight && openRight >= barRight - 12);
        // More than 400 pixels of width shows that the edit takes the free space rather than a
        // fixed size.
        QVERIFY(InWindow(F->Control("OutEdit")).width() > 400);
    }

    // Each row is tagged with a tree view's object name, and the data is its header titles from
    // left to right.
    void lists_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("FileList") << QStringList{"File Name", "Size", "Format"};
        QTest::newRow("ProgressList") << QStringList{"File Name", "State"};
    }

    // Column 0 is not width-checked because it gets whatever the other columns leave; see the
    // state column test below. Every later column must have its header centred.
    void lists() {
        QFETCH(QStringList, titles);
        const auto* list = F->Control<QTreeView>(QTest::currentDataTag());
        const QAbstractItemModel* model = list->model();
        QCOMPARE(model->columnCount(), titles.size());
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
        for (int column = 1; column < titles.size(); ++column) {
            // The state column grows beyond 100 when its longest text needs it (below).
            if (list->objectName() == "FileList")
                QCOMPARE(list->header()->sectionSize(column), 100);
            else
                QVERIFY(list->header()->sectionSize(column) >= 100);
            QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
        }
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        // Rows cannot be edited in place, and with no root decoration there are no expand arrows,
        // so the tree views behave as flat lists.
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!list->rootIsDecorated());
    }

    // A converting row's state shows whole ("Converting 100%"), in a small font and a large one;
    // the name column gives up what the state column takes.
    void stateColumnShowsTheWidestStateWhole_data() {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("20 pt") << 20;
    }

    // QCOMPARE and QVERIFY return from this function when they fail. The scope guard still clears
    // the rows, restores the font and returns to psNormal, so a failure here cannot spoil later
    // tests.
    void stateColumnShowsTheWidestStateWhole() {
        QFETCH(int, pointSize);
        auto* list = F->Control<QTreeView>("ProgressList");
        auto* rows = qobject_cast<TProgressRowsModel*>(list->model());
        QVERIFY(rows);
        const QFont before = F->Main().font();
        const auto restore = qScopeGuard([&] {
            rows->Clear();
            F->Main().setFont(before);
            F->Main().SetPanelState(TPanelState::psNormal);
        });
        QFont font = before;
        font.setPointSize(pointSize);
        // The font is set on the window, and the check below shows it reaching the list, so the
        // state column must adapt to text measured in this size.
        F->Main().setFont(font);
        F->Main().SetPanelState(TPanelState::psConverting);
        // The row is added only once the converting panel shows, with state and percent set so
        // that the longest state text is displayed.
        const int row = rows->Append("book.epub", "/books/book.epub");
        rows->SetState(row, rsConverting);
        rows->SetPercent(row, 100);
        QCOMPARE(rows->index(0, 1).data().toString(), QString("Converting 100%"));
        QCOMPARE(list->font().pointSize(), pointSize);

        // The state section must be at least as wide as both the measured text and the delegate's
        // hint.
        const int state = list->header()->sectionSize(1);
        // What the list's own delegate asks for the row's state (public in the base class).
        const int needed = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(1);
        QVERIFY2(state >= QFontMetrics(list->font()).horizontalAdvance("Converting 100%"),
                 qPrintable(QString::number(state)));
        QVERIFY2(state >= needed, qPrintable(QString("%1 < %2").arg(state).arg(needed)));
        // The two progress columns together take the file list's viewport width less 20. For
        // example, a viewport 784 wide with a 130-pixel state column leaves 634 for the name.
        QCOMPARE(list->header()->sectionSize(0) + state,
                 F->Control<QTreeView>("FileList")->viewport()->width() - 20);
    }

    // Two rows are added and published; the second row must start exactly 22 pixels below the
    // first, so no spacing is added between rows. The rows are cleared at the end so the file list
    // is empty again.
    void fileListRowsAre22PixelsHigh() {
        auto* list = F->Control<QTreeView>("FileList");
        auto* model = qobject_cast<TSourceListModel*>(list->model());
        QVERIFY(model);
        model->Append("/books/a.epub", "1 KB");
        model->Append("/books/b.mobi", "2 KB");
        model->Publish();
        QCOMPARE(list->visualRect(model->index(0, 0)).height(), 22);
        QCOMPARE(list->visualRect(model->index(1, 0)).top(),
                 list->visualRect(model->index(0, 0)).top() + 22);
        model->Clear();
    }

    // Each row is tagged with a menu's object name. The names are the actions' object names, which
    // separators also have (N1, N3).
    void menus_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("AddMenu") << QStringList{"A1", "A2", "A3"}
                                 << QStringList{"Add Files", "Add Folder",
                                                "Add Folder with Sub-Folders"};
        // Separators have no caption.
        QTest::newRow("HelpMenu") << QStringList{"H1", "N2", "N1", "C2", "N3", "A4"}
                                  << QStringList{"Homepage", "More free software",
                                                 "",         "Calibre",
                                                 "",         "About"};
    }

    // The action count must match exactly, and an empty caption in the data is exactly what marks
    // a separator.
    void menus() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        const auto* menu = F->Control<QMenu>(QTest::currentDataTag());
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), names.size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->objectName(), names[i]);
            QCOMPARE(actions[i]->text(), captions[i]);
            QCOMPARE(actions[i]->isSeparator(), captions[i].isEmpty());
        }
    }

    // Add Files and Help open their menus directly below the button, aligned with its left
    // edge; the Help menu, near the screen's right edge, may be moved left to stay on it.
    void menusOpenBelowTheirButtons_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("mayMoveLeft");
        QTest::newRow("AddBtn") << "AddMenu" << false;
        QTest::newRow("HelpBtn") << "HelpMenu" << true;
    }

    // The click opens the menu asynchronously, hence the QTRY wait. mapToGlobal(0, height) is the
    // global point just below the button's bottom-left pixel, so the menu's top edge must start
    // there.
    void menusOpenBelowTheirButtons() {
        QFETCH(QString, menu);
        QFETCH(bool, mayMoveLeft);
        auto* button = F->Control<QToolButton>(QTest::currentDataTag());
        auto* popup = F->Control<QMenu>(menu);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(popup->isVisible());
        const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
        QCOMPARE(popup->y(), below.y());
        if (mayMoveLeft)
            QVERIFY(popup->x() <= below.x());
        else
            QCOMPARE(popup->x(), below.x());
        // Waiting until the menu is really closed keeps it from catching the next row's click.
        popup->close();
        QTRY_VERIFY(!popup->isVisible());
    }

    // The position timer repeats every 500 ms and is stopped while the normal panel shows. The
    // states test shows it running only while converting.
    void posTimer() {
        const auto* timer = F->Control<QTimer>("PosTimer");
        QCOMPARE(timer->interval(), 500);
        QVERIFY(!timer->isActive());
        QVERIFY(!timer->isSingleShot());
    }

    // Nothing was missing, so nothing was said.
    void noMessages() { QVERIFY(F->Dialogs().Messages().empty()); }
};

// The .moc file included after this line provides the meta-object for this Q_OBJECT class declared
// in the .cpp file; QtTest finds the test slots through that meta-object.
SHELFSHIFT_GUI_TEST_MAIN(MainFormLayoutTest)
#include "MainFormLayout_test.moc"
