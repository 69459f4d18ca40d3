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

// Milliseconds each QTRY check below waits for a key's effect to show.
constexpr int Patience = 5000;

} // namespace

// Every test starts with the main window shown and active, because key clicks reach only the
// focused widget of the active window.
class MainFormKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    // Names run from "Book 1" to "Book count", and the list keeps the order they were added in, so
    // paths[i] is the book in row i.
    std::vector<std::string> AddBooks(int count) {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i)
            paths.push_back(F->Make("Book " + std::to_string(i) + ".epub"));
        F->AddThroughDialog(paths);
        return paths;
    }
    // Waits until the window is really active, so that the keys sent after this reach it.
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
        // Rows 0 and 2 of three go, so only "Book 2", paths[1], is left in row 0.
        F->Select({0, 2});
        FileList()->setFocus();
        QTest::keyClick(FileList(), Qt::Key_Delete);
        QCOMPARE(F->Main().FileCount(), 1);
        QCOMPARE(F->Main().FilePath(0), paths[1]);
    }

    // After Delete the row that took the first removed one's place is selected, or the last
    // row when the removed ones were at the end; Delete again goes on with it.
    void deleteLeavesTheNextRowSelected_data() {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("selectedBook"); // index among the five books added; -1: none
        // Removing row 2 of five moves book 3 up into row 2, and that row is selected.
        QTest::newRow("middle row") << QList<int>{2} << 3;
        // No row takes the place of the last one, so the new last row, book 3, is selected.
        QTest::newRow("last row") << QList<int>{4} << 3;
        QTest::newRow("first row") << QList<int>{0} << 1;
        // After rows 1 and 3 go the list holds books 0, 2, 4, so row 1, the first removed one's
        // place, now holds book 2.
        QTest::newRow("two apart") << QList<int>{1, 3} << 2;
        QTest::newRow("first and last") << QList<int>{0, 4} << 1;
        // Books 0 to 2 remain, and the last of them, book 2, is selected.
        QTest::newRow("the last two") << QList<int>{3, 4} << 2;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << -1;
    }
    void deleteLeavesTheNextRowSelected() {
        QFETCH(QList<int>, removed);
        QFETCH(int, selectedBook);
        const auto paths = AddBooks(5);
        auto* list = FileList();
        // As clicks make it: the first row clicked is the current one, the others are added.
        list->selectionModel()->setCurrentIndex(list->model()->index(removed.front(), 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        // The first row is selected again here; setting it current with ClearAndSelect already
        // did, so the current index stays on removed.front().
        for (int row : removed)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        if (selectedBook < 0) {
            QVERIFY(selected.isEmpty());
            return;
        }
        QCOMPARE(selected.size(), 1);
        const int row = selected.front().row();
        QCOMPARE(F->Main().FilePath(row), paths[static_cast<std::size_t>(selectedBook)]);
        // The current row follows the selection, so the next Delete acts on the row just selected.
        QCOMPARE(list->currentIndex().row(), row);
        const int count = F->Main().FileCount();
        QTest::keyClick(list, Qt::Key_Delete);
        // The second Delete takes exactly one row: the one selected after the first.
        QCOMPARE(F->Main().FileCount(), count - 1);
    }

    // In the output folder field Delete deletes a character, not a row.
    void deleteInTheOutputFieldLeavesTheList() {
        AddBooks(2);
        F->Select({0});
        auto* edit = F->Control<QLineEdit>("OutEdit");
        edit->setFocus();
        // With the cursor at the start, Delete takes the first character, which leaves
        // before.mid(1).
        edit->setCursorPosition(0);
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_Delete);
        // A row is selected, yet the list keeps both books, because the key went to the field.
        QCOMPARE(F->Main().FileCount(), 2);
        QCOMPARE(edit->text(), before.mid(1));
    }

    void ctrlOIsAddFiles() {
        const std::string book = F->Make("Picked.epub");
        // The dialog's answer is queued before the key, since Ctrl+O opens that dialog; the book
        // may be added only later, hence QTRY.
        F->Dialogs().QueueOpenFiles({book});
        QTest::keyClick(&F->Main(), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(F->Main().FileCount(), 1, Patience);
        QCOMPARE(F->Main().FilePath(0), book);
    }

    // While files are being added the tool bar takes no input, and neither does its key.
    void ctrlOWaitsWhileFilesAreAdded() {
        F->Main().SetPanelState(TPanelState::psAddingFiles);
        QTest::keyClick(&F->Main(), Qt::Key_O, Qt::ControlModifier);
        // No file request was recorded, so the dialog was never opened.
        QVERIFY(F->Dialogs().FileRequests().empty());
        F->Main().SetPanelState(TPanelState::psNormal);
        // An empty answer is queued for the second Ctrl+O; only the number of dialog requests is
        // checked.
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
        // Only the Start button's clicked signal is watched, so the test checks that the key
        // reaches the button, not what a run does.
        QSignalSpy started(F->Control<QToolButton>("StartBtn"), &QToolButton::clicked);
        QTest::keyClick(FileList(), Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, Patience);
    }

    void f1OpensTheHelpMenu() {
        auto* menu = F->Control<QMenu>("HelpMenu");
        QTest::keyClick(FileList(), Qt::Key_F1);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), Patience);
        // The menu is closed so the popup does not stay open after the test.
        menu->close();
    }

    void escapeClosesLogsAndFileInformation_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("Logs") << "LogForm";
        QTest::newRow("File Information") << "FileInfoForm";
    }

    void escapeClosesLogsAndFileInformation() {
        QFETCH(QString, window);
        // The cast gives both arms of the conditional the same QWidget& type.
        QWidget& shown = window == "LogForm" ? static_cast<QWidget&>(F->Logs()) : F->FileInfo();
        Activate(shown);
        QTest::keyClick(&shown, Qt::Key_Escape);
        QVERIFY(!shown.isVisible());
    }

    void fileInformationHasACloseButton() {
        Activate(F->FileInfo());
        auto* close = F->Control<QAbstractButton>(F->FileInfo(), "CloseBtn");
        // Removing '&' drops the mnemonic mark, so "&Close" compares as "Close".
        QCOMPARE(close->text().remove('&'), QString("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!F->FileInfo().isVisible());
    }

    // Every caption of the normal panel that carries a mnemonic has a letter of its own.
    void mnemonicsAreUniqueInTheNormalPanel() {
        std::set<QString> keys;
        int marked = 0;
        // Only buttons and labels below the normal panel are checked; other widgets are passed
        // over.
        for (QWidget* control : F->Control("NormalPnl")->findChildren<QWidget*>()) {
            if (!control->inherits("QAbstractButton") && !control->inherits("QLabel"))
                continue;
            // mnemonic gives Alt plus the letter after '&', or an empty sequence when the caption
            // has none.
            const QKeySequence key = QKeySequence::mnemonic(control->property("text").toString());
            if (key.isEmpty())
                continue;
            ++marked;
            // insert fails on a letter seen before, and that key is then the failure message.
            QVERIFY2(keys.insert(key.toString()).second, qPrintable(key.toString()));
        }
        // At least 15 captions must carry a mnemonic, so the test cannot pass by finding none.
        QVERIFY(marked >= 15);
    }

    // The run's and the options' buttons have letters of their own that reach them.
    void altKeysOfRetryAndTheOptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("Retry Failed") << "RetryBtn" << int(Qt::Key_T);
        QTest::newRow("Skip existing outputs") << "SkipExistingBtn" << int(Qt::Key_K);
        QTest::newRow("Use device profile") << "DeviceProfileBtn" << int(Qt::Key_U);
    }
    void altKeysOfRetryAndTheOptions() {
        QFETCH(QString, name);
        QFETCH(int, key);
        auto* button = F->Control<QAbstractButton>(name);
        QCOMPARE(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key(key)));
        // Retry Failed shows after a run with failures; here it is shown as such a run would.
        button->show();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // The key is sent to the file list, so the letter must work while another control has the
        // focus.
        QTest::keyClick(FileList(), Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, Patience);
        // Only Retry Failed was shown by this test, so only it is hidden again.
        if (name == "RetryBtn")
            button->hide();
    }

    void altLetterReachesTheControl() {
        const auto paths = AddBooks(2);
        F->Select({0});
        // Alt+R with row 0 selected takes that row, leaving paths[1] as the only book.
        QTest::keyClick(FileList(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(F->Main().FileCount(), 1, Patience);
        QCOMPARE(F->Main().FilePath(0), paths[1]);
        // Alt+D and then Alt+V move the focus rather than click: first to the output field, then
        // from there to the device list.
        QTest::keyClick(FileList(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(F->Control("OutEdit")->hasFocus(), Patience);
        QTest::keyClick(F->Control("OutEdit"), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(F->Control("DeviceList")->hasFocus(), Patience);
    }

    // The tool bar's buttons look different with the focus than without it.
    void focusMarkCanBeSeen() {
        auto* start = F->Control<QToolButton>("StartBtn");
        // The focus goes to the list first, so the first grab shows the Start button without it.
        FileList()->setFocus();
        const QImage without = start->grab().toImage();
        // The focus arrives by Tab, as when the user reaches the button with the keyboard.
        start->setFocus(Qt::TabFocusReason);
        QVERIFY(start->hasFocus());
        const QImage with = start->grab().toImage();
        // The two grabs differ, so the focus mark is drawn.
        QVERIFY(with != without);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(MainFormKeysTest)
#include "MainFormKeys_test.moc"
