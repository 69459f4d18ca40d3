// The keys of the windows: Delete, Ctrl+O, Ctrl+Return, F1, Escape, the mnemonics, and a focus
// mark that can be seen.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <memory>
#include <set>

namespace {

constexpr int Patience = 5000;

} // namespace

class MainFormKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    std::vector<std::string> AddBooks(int count) {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i)
            paths.push_back(F->Make("Book " + std::to_string(i) + ".epub"));
        F->AddThroughDialog(paths);
        return paths;
    }
    void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QTreeView* FileList() { return F->Control<QTreeView>("FileList"); }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        Activate(F->ShowMain());
    }
    void cleanup() { F.reset(); }

    void deleteRemovesTheSelectedRows() {
        const auto paths = AddBooks(3);
        F->Select({0, 2});
        FileList()->setFocus();
        QTest::keyClick(FileList(), Qt::Key_Delete);
        QCOMPARE(F->Main().FileCount(), 1);
        QCOMPARE(F->Main().FilePath(0), paths[1]);
    }

    // In the output folder field Delete deletes a character, not a row.
    void deleteInTheOutputFieldLeavesTheList() {
        AddBooks(2);
        F->Select({0});
        auto* edit = F->Control<QLineEdit>("OutEdit");
        edit->setFocus();
        edit->setCursorPosition(0);
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(F->Main().FileCount(), 2);
        QCOMPARE(edit->text(), before.mid(1));
    }

    void ctrlOIsAddFiles() {
        const std::string book = F->Make("Picked.epub");
        F->Dialogs().QueueOpenFiles({book});
        QTest::keyClick(&F->Main(), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(F->Main().FileCount(), 1, Patience);
        QCOMPARE(F->Main().FilePath(0), book);
    }

    // While files are being added the tool bar takes no input, and neither does its key.
    void ctrlOWaitsWhileFilesAreAdded() {
        F->Main().SetPanelState(TPanelState::psAddingFiles);
        QTest::keyClick(&F->Main(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(F->Dialogs().FileRequests().empty());
        F->Main().SetPanelState(TPanelState::psNormal);
        F->Dialogs().QueueOpenFiles({});
        QTest::keyClick(&F->Main(), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(F->Dialogs().FileRequests().size(), std::size_t(1), Patience);
    }

    void ctrlReturnStarts_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void ctrlReturnStarts() {
        QFETCH(int, key);
        QSignalSpy started(F->Control<QToolButton>("StartBtn"), &QToolButton::clicked);
        QTest::keyClick(FileList(), Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, Patience);
    }

    void f1OpensTheHelpMenu() {
        auto* menu = F->Control<QMenu>("HelpMenu");
        QTest::keyClick(FileList(), Qt::Key_F1);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), Patience);
        menu->close();
    }

    void escapeClosesLogsAndFileInformation_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("Logs") << "LogForm";
        QTest::newRow("File Information") << "FileInfoForm";
    }

    void escapeClosesLogsAndFileInformation() {
        QFETCH(QString, window);
        QWidget& shown = window == "LogForm" ? static_cast<QWidget&>(F->Logs()) : F->FileInfo();
        Activate(shown);
        QTest::keyClick(&shown, Qt::Key_Escape);
        QVERIFY(!shown.isVisible());
    }

    void fileInformationHasACloseButton() {
        Activate(F->FileInfo());
        auto* close = F->Control<QAbstractButton>(F->FileInfo(), "CloseBtn");
        QCOMPARE(close->text().remove('&'), QString("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!F->FileInfo().isVisible());
    }

    // Every caption of the normal panel that carries a mnemonic has a letter of its own.
    void mnemonicsAreUniqueInTheNormalPanel() {
        std::set<QString> keys;
        int marked = 0;
        for (QWidget* control : F->Control("NormalPnl")->findChildren<QWidget*>()) {
            if (!control->inherits("QAbstractButton") && !control->inherits("QLabel"))
                continue;
            const QKeySequence key = QKeySequence::mnemonic(control->property("text").toString());
            if (key.isEmpty())
                continue;
            ++marked;
            QVERIFY2(keys.insert(key.toString()).second, qPrintable(key.toString()));
        }
        QVERIFY(marked >= 15);
    }

    void altLetterReachesTheControl() {
        const auto paths = AddBooks(2);
        F->Select({0});
        QTest::keyClick(FileList(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(F->Main().FileCount(), 1, Patience);
        QCOMPARE(F->Main().FilePath(0), paths[1]);
        QTest::keyClick(FileList(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(F->Control("OutEdit")->hasFocus(), Patience);
        QTest::keyClick(F->Control("OutEdit"), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(F->Control("DeviceList")->hasFocus(), Patience);
    }

    // The tool bar's buttons look different with the focus than without it.
    void focusMarkCanBeSeen() {
        auto* start = F->Control<QToolButton>("StartBtn");
        FileList()->setFocus();
        const QImage without = start->grab().toImage();
        start->setFocus(Qt::TabFocusReason);
        QVERIFY(start->hasFocus());
        const QImage with = start->grab().toImage();
        QVERIFY(with != without);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(MainFormKeysTest)
#include "MainFormKeys_test.moc"
