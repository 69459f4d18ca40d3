// What a screen reader is told: the windows' roles, a name for every control, and silence for
// the empty panels of the status bar.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/branding/UnitAbout.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <memory>

namespace {

// Qt returns null when no accessible interface exists for the object, so callers must check before
// using the result.
QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// A missing interface gives an empty name, which the name checks then reject as blank rather than
// dereferencing null.
QString AccessibleName(QObject* object) {
    QAccessibleInterface* accessible = Accessible(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Controls a user reaches: buttons, fields, lists, log views and progress bars.
bool IsControl(const QWidget* widget) {
    // Matching by class name through inherits also accepts subclasses; a QToolButton counts
    // through QAbstractButton, and a QListWidget or QTreeView through QAbstractItemView.
    for (const char* kind : {"QAbstractButton", "QComboBox", "QLineEdit", "QAbstractItemView",
                             "QPlainTextEdit", "QProgressBar"})
        if (widget->inherits(kind))
            return true;
    return false;
}

// The inner parts of a combo box (its popup list) and a list's header speak through the
// control they belong to.
bool IsPartOfAnother(const QWidget* widget) {
    // The walk starts at the parent, so a combo box itself is still checked, but every widget
    // anywhere beneath one, however deeply nested, is skipped.
    if (widget->inherits("QHeaderView"))
        return true;
    for (const QObject* up = widget->parent(); up; up = up->parent())
        if (up->inherits("QComboBox"))
            return true;
    return false;
}

} // namespace

// One fixture serves every case: it is created with the main window shown in initTestCase and
// dropped in cleanupTestCase. A change one case makes to a widget therefore stays for the next
// unless that case undoes it.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    // Any name not matched here, "MainForm" included, falls back to the main window.
    QWidget& Window(const QString& name) {
        if (name == "LogForm")
            return F->Logs();
        if (name == "FileInfoForm")
            return F->FileInfo();
        if (name == "AboutForm")
            return F->About();
        return F->Main();
    }

private slots:
    void initTestCase() {
        F = std::make_unique<TGuiFixture>();
        F->ShowMain();
    }
    void cleanupTestCase() { F.reset(); }

    // Only the about form is expected to report the dialog role; the main and log windows report
    // the window role.
    void windowRoles_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("role");
        QTest::newRow("main") << "MainForm" << int(QAccessible::Window);
        QTest::newRow("logs") << "LogForm" << int(QAccessible::Window);
        QTest::newRow("about") << "AboutForm" << int(QAccessible::Dialog);
    }

    // A top-level window is announced as a frame, not as a filler.
    void windowRoles() {
        QFETCH(QString, window);
        QFETCH(int, role);
        // Window gives a reference, so the address is never null, but the interface may be, hence
        // the check before role().
        QAccessibleInterface* accessible = Accessible(&Window(window));
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
    }

    void everyControlHasAName_data() {
        QTest::addColumn<QString>("window");
        for (const char* window : {"MainForm", "LogForm", "FileInfoForm", "AboutForm"})
            QTest::newRow(window) << window;
    }

    // Visits every descendant widget of the window and checks only reachable controls that speak
    // for themselves.
    void everyControlHasAName() {
        QFETCH(QString, window);
        int checked = 0;
        for (QWidget* control : Window(window).findChildren<QWidget*>()) {
            if (!IsControl(control) || IsPartOfAnother(control))
                continue;
            const QString name = AccessibleName(control);
            // A blank or whitespace-only name fails, and so does the literal "...". The message
            // names the control by objectName and shows the name it got.
            QVERIFY2(!name.trimmed().isEmpty() && name != "...",
                     qPrintable(control->objectName() + " is named \"" + name + "\""));
            ++checked;
        }
        // With no matching control, a window would pass without checking anything; at least one
        // check must have run.
        QVERIFY(checked > 0);
    }

    // Each row gives a window, a control's object name and the exact accessible name expected for
    // it.
    void namesSayWhatIsShown_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("browse") << "MainForm"
                                << "OutBrowseBtn"
                                << "Browse for the output folder";
        QTest::newRow("files") << "MainForm"
                               << "FileList"
                               << "Files to convert";
        QTest::newRow("progress") << "MainForm"
                                  << "ProgressList"
                                  << "Conversion progress";
        QTest::newRow("output") << "MainForm"
                                << "OutEdit"
                                << "Output directory";
        QTest::newRow("device") << "MainForm"
                                << "DeviceList"
                                << "Device";
        QTest::newRow("program log") << "LogForm"
                                     << "MainList"
                                     << "Program log";
        QTest::newRow("file add log") << "LogForm"
                                      << "FileAddList"
                                      << "File add log";
        QTest::newRow("command log") << "LogForm"
                                     << "CMDList"
                                     << "Command line logs";
        QTest::newRow("error log") << "LogForm"
                                   << "CalibreList"
                                   << "Error logs";
        QTest::newRow("information") << "FileInfoForm"
                                     << "InfoList"
                                     << "File information";
    }

    void namesSayWhatIsShown() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        // An exact match, so a name differing only in case or spacing fails.
        QCOMPARE(AccessibleName(F->Control(Window(window), control)), name);
    }

    // An empty panel is passed over; one with text is read as its text.
    void emptyStatusPanelsAreNotAnnounced() {
        // The panel's text is restored at the end because the shared fixture keeps it for later
        // cases.
        auto* panel = F->Control<QLabel>("sStatusBar1Panel1");
        const QString before = panel->text();
        panel->setText(QString());
        // With empty text the panel reports the invisible state, so a screen reader passes it
        // over.
        QVERIFY(Accessible(panel)->state().invisible);
        panel->setText("12 of 40");
        QVERIFY(!Accessible(panel)->state().invisible);
        QCOMPARE(AccessibleName(panel), QString("12 of 40"));
        panel->setText(before);
        // Panel 0 is read only by its name, which must be this exact text.
        QCOMPARE(AccessibleName(F->Control("sStatusBar1Panel0")), QString("Uses Calibre"));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(AccessibilityTest)
#include "Accessibility_test.moc"
