// A whole conversion run as a dock on the session bus sees it.
#include "FakeDialogs.h"
#include "GuiTestMain.h"
#include "LauncherEntryListener.h"
#include "TestProgramFolder.h"
#include "gui/mainform/UnitMain.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

class ConversionTaskbarTest : public QObject {
    Q_OBJECT

private slots:
    void runOfFourSendsEachEndThenAnEmptyBar() {
        TLauncherEntryListener dock;
        QVERIFY(dock.IsListening());
        TTestProgramFolder folder;
        folder.WriteFile("Presets/All.txt", "MOBI");
        TFakeDialogs dialogs;
        const TDialogsOverride useDialogs(dialogs);
        TMainForm main(folder.Branding());

        QTemporaryDir books;
        std::vector<std::string> names;
        for (int i = 0; i < 4; ++i) {
            QFile book(books.filePath(QString("b%1.epub").arg(i)));
            QVERIFY(book.open(QIODevice::WriteOnly));
            book.write("x");
            names.push_back(book.fileName().toStdString());
        }
        main.DragDropDrop(names);
        QCOMPARE(main.FileCount(), 4);
        main.findChild<QComboBox*>("ProcessList")->setCurrentIndex(0);
        main.findChild<QLineEdit*>("OutEdit")->setText(books.filePath("out"));
        main.findChild<QToolButton*>("StartBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(main.PanelState() == TPanelState::psNormal, 20000);

        QVERIFY(dock.WaitForUpdates(6));
        QCOMPARE(
            dock.ProgressShown(),
            (QList<TProgressShown>{
                {0.0, true}, {0.25, true}, {0.5, true}, {0.75, true}, {1.0, true}, {0.0, true}}));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ConversionTaskbarTest)
#include "ConversionTaskbar_test.moc"
