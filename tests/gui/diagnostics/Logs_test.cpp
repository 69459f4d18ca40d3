// The four logs: the lines that AddToLog and SaveToLog add, the time stamps, and the log
// window's tabs with Clear, Save and Close.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/util/ScopeGuard.h"
#include "gui/diagnostics/LogTimeStamp.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <memory>

Q_DECLARE_METATYPE(TPanelState)

namespace {

using TLines = std::vector<std::string>;

// The four kinds in tab order. The tests treat a kind's value as its tab index: they compare
// static_cast<int>(kind) with a tab number and expect lkFileAdd's line to read "line of log 1".
constexpr TLogKind AllKinds[] = {lkProgram, lkFileAdd, lkCommand, lkError};
// The UTF-8 byte order mark. saveWritesTheActiveLog expects every saved file to start with these
// three bytes, so the file of an empty log is the mark alone.
const QByteArray Bom("\xEF\xBB\xBF");

// toStdString gives UTF-8, so a row such as "Größe" turns into the multi-byte sequence that the
// expected file bytes in saveWritesTheActiveLog spell out.
TLines ToLines(const QStringList& texts) {
    TLines lines;
    for (const QString& text : texts)
        lines.push_back(text.toStdString());
    return lines;
}

// A line that AddToLog stamped at a moment between before and after: the clock may have
// passed a second boundary in between, so either stamp is right.
bool IsStampedLine(const std::string& line, const QString& text, const QDateTime& before,
                   const QDateTime& after) {
    for (const QDateTime& when : {before, after}) {
        // The expected form is '[', the stamp in the system locale, "] ", then the text. Only a
        // whole-line match counts, so an extra space or a missing bracket fails.
        const QString expected = '[' + LogTimeStamp(when, QLocale::system()) + "] " + text;
        if (line == expected.toStdString())
            return true;
    }
    return false;
}

} // namespace

namespace QTest {
// Lists the lines of a failed comparison.
template <> inline char* toString(const TLines& lines) {
    // QTest calls this when a QCOMPARE of two TLines fails. {"a", "b"} prints as {"a", "b"}, with
    // each line quoted so empty lines stay visible. qstrdup hands back a new[] buffer, which QTest
    // then frees.
    QStringList quoted;
    for (const std::string& line : lines)
        quoted << '"' + QString::fromStdString(line) + '"';
    return qstrdup(qPrintable('{' + quoted.join(", ") + '}'));
}
} // namespace QTest

// All test functions share the one fixture made in initTestCase. Each test therefore depends on
// init to reset the dialogs, the temporary folder, the log window's visibility, the active tab and
// the four logs.
class LogsTest : public QObject {
    Q_OBJECT

private:
    // Finds the tab widget by object name on any form. It works on both the fixture's shared log
    // window and a freshly made TLogForm.
    QTabWidget* Tabs(const QWidget& form) const {
        return F->Control<QTabWidget>(form, "sPageControl1");
    }
    QAbstractButton* Button(const QWidget& form, const char* name) const {
        return F->Control<QAbstractButton>(form, name);
    }
    bool AllLogsEmpty() const {
        for (TLogKind kind : AllKinds)
            if (!F->Logs().Lines(kind).empty())
                return false;
        return true;
    }
    // Puts one line of its own into every log.
    void FillAllLogs() {
        for (TLogKind kind : AllKinds)
            F->Logs().AddLine(kind, "line of log " + std::to_string(kind));
    }
    void ShowLogWindow() {
        F->Logs().show();
        QVERIFY(QTest::qWaitForWindowExposed(&F->Logs()));
    }
    // The answer is queued before the click so the fake save dialog returns this path. With
    // nothing queued, the dialog counts as cancelled, which saveProposesTitleAndSuffix relies on.
    void ClickSave(const QString& path) {
        F->Dialogs().QueueSaveFile(path.toStdString());
        QTest::mouseClick(Button(F->Logs(), "SaveBtn"), Qt::LeftButton);
    }
    // Hidden entries are listed too, so any extra file left beside the target makes the one-entry
    // checks fail.
    QStringList FolderEntries() const {
        return QDir(FTemp->path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Lives for the whole run: it is made in initTestCase and destroyed in cleanupTestCase.
    std::unique_ptr<TGuiFixture> F;
    // Replaced in each init. Replacing the QTemporaryDir deletes the previous test's folder and
    // everything in it.
    std::unique_ptr<QTemporaryDir> FTemp;

private slots:
    // The log window is made before the main window is shown, so lines that the main form logs
    // have a window to reach. linesWithoutLogWindowAreDropped expects a main form without one to
    // drop them.
    void initTestCase() {
        F = std::make_unique<TGuiFixture>();
        F->Logs();
        F->Main().move(40, 30);
        QVERIFY(QTest::qWaitForWindowExposed(&F->ShowMain()));
    }

    void cleanupTestCase() { F.reset(); }

    // A fresh TFakeDialogs drops queued answers and recorded requests and messages from earlier
    // tests. Resetting the tab to 0 matters because Clear and Save act on whichever tab is active.
    void init() {
        F->Dialogs() = TFakeDialogs();
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        F->Logs().hide();
        Tabs(F->Logs())->setCurrentIndex(0);
        for (TLogKind kind : AllKinds)
            F->Logs().ClearLog(kind);
    }

    // logButtonsShowThisWindow leaves the main window in the converting state. Resetting it keeps
    // LogBtn visible for later tests such as closingHidesAndKeepsTheLogs.
    void cleanup() { F->Main().SetPanelState(TPanelState::psNormal); }

    // Uses a new TLogForm rather than the shared window, so the size and tab seen are those of a
    // form nobody has touched yet.
    void windowStartsOnProgramLog() {
        TLogForm form;
        QCOMPARE(form.windowTitle(), QString("Logs"));
        QCOMPARE(form.size(), QSize(635, 300));
        const QTabWidget* tabs = Tabs(form);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(form.ActiveLog(), lkProgram);
        const QStringList captions{"Program log", "File add log", "Command line logs",
                                   "Error logs"};
        const QStringList memos{"MainList", "FileAddList", "CMDList", "CalibreList"};
        QCOMPARE(tabs->count(), 4);
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->tabText(i), captions[i]);
            QCOMPARE(tabs->widget(i)->objectName(), QString("sTabSheet%1").arg(i + 1));
            QVERIFY2(tabs->widget(i)->findChild<QPlainTextEdit*>(memos[i]), qPrintable(memos[i]));
        }
    }

    // geometry().bottom() is top plus height minus one, hence the -1 in the edge checks. The
    // window is shared, so the test ends by restoring 635x300.
    void buttonBarAlongTheBottom() {
        ShowLogWindow();
        const QWidget* bar = F->Control(F->Logs(), "sPanel1");
        QCOMPARE(bar->height(), 41);
        QCOMPARE(bar->geometry().bottom(), F->Logs().height() - 1);
        QCOMPARE(Tabs(F->Logs())->geometry().bottom(), bar->geometry().top() - 1);
        const QAbstractButton* save = Button(F->Logs(), "SaveBtn");
        const QAbstractButton* clear = Button(F->Logs(), "ClearBtn");
        const QAbstractButton* close = Button(F->Logs(), "sBitBtn3");
        QCOMPARE(save->text().remove('&'), QString("Save"));
        QCOMPARE(clear->text().remove('&'), QString("Clear"));
        QCOMPARE(close->text().remove('&'), QString("Close"));
        QVERIFY(save->geometry().right() < clear->geometry().left());
        // Close keeps to the right edge, as far from it as Save is from the left one, however
        // wide the window is.
        for (int width : {635, 900}) {
            F->Logs().resize(width, 300);
            // The layout may not have followed the resize yet, so this waits until the bar spans
            // the new width.
            QTRY_COMPARE(bar->width(), width);
            // Example: if Save starts at x = 8 and the width is 900, Close must end at 900 - 1 - 8
            // = 891.
            QCOMPARE(bar->width() - 1 - close->geometry().right(), save->geometry().left());
            QVERIFY(clear->geometry().right() < close->geometry().left());
        }
        F->Logs().resize(635, 300);
    }

    void logAreasLook_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"MainList", "FileAddList", "CMDList", "CalibreList"})
            QTest::newRow(name) << QString(name);
    }

    void logAreasLook() {
        QFETCH(QString, name);
        const auto* memo = F->Control<QPlainTextEdit>(F->Logs(), name);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->frameShape(), QFrame::NoFrame);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // A dark desktop with a large font: the logs take its colours, and a fixed-pitch font at
    // the size of its general font, also when the desktop changes its font later on.
    void logAreasFollowTheDesktop_data() { logAreasLook_data(); }
    void logAreasFollowTheDesktop() {
        QFETCH(QString, name);
        const QPalette oldPalette = QApplication::palette();
        const QFont oldFont = QApplication::font();
        // The guard also runs when a failed check returns early. Later tests therefore never
        // inherit the dark palette or the large font.
        const TScopeGuard restore([&] {
            QApplication::setPalette(oldPalette);
            QApplication::setFont(oldFont);
        });
        QPalette dark = oldPalette;
        dark.setColor(QPalette::Base, QColor(30, 30, 34));
        dark.setColor(QPalette::Text, QColor(220, 220, 220));
        QApplication::setPalette(dark);
        QFont large = oldFont;
        large.setPointSizeF(17);
        QApplication::setFont(large);
        // Made now: without a running event loop Qt hands a change to no existing window.
        TLogForm form;
        auto* memo = F->Control<QPlainTextEdit>(form, name);
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(30, 30, 34));
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(220, 220, 220));
        QCOMPARE(memo->font().pointSizeF(), 17.0);
        QVERIFY(QFontInfo(memo->font()).fixedPitch());

        large.setPointSizeF(21);
        QApplication::setFont(large);
        // No event loop delivers the change here, so the event is sent straight to the text area.
        // This checks that it takes the new size and stays fixed-pitch.
        QEvent fontChange(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(memo, &fontChange);
        QCOMPARE(memo->font().pointSizeF(), 21.0);
        QVERIFY(QFontInfo(memo->font()).fixedPitch());
    }

    void ctrlASelectsTheWholeLog() {
        F->Logs().AddLine(lkProgram, "first");
        F->Logs().AddLine(lkProgram, "second");
        ShowLogWindow();
        auto* memo = F->Control<QPlainTextEdit>(F->Logs(), "MainList");
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        // selectedText separates blocks with U+2029 rather than '\n', so two lines read back as
        // first, separator, second.
        QCOMPARE(memo->textCursor().selectedText(),
                 QString("first") + QChar::ParagraphSeparator + "second");
    }

    // All moments are in UTC, so each stamp that shows a time ends in " UTC". Only the exact
    // midnight row drops the time: a single millisecond later the time appears, so the test pins
    // down that the check looks at milliseconds too, not just the shown seconds.
    void timeStamp_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("stamp");
        const QDate day(2024, 1, 2);
        const auto at = [day](QTime time) { return QDateTime(day, time, QTimeZone::utc()); };
        QTest::newRow("German afternoon")
            << "de_DE" << at(QTime(15, 4, 5)) << "02.01.24 15:04:05 UTC";
        QTest::newRow("US afternoon") << "en_US" << at(QTime(15, 4, 5)) << "1/2/24 3:04:05 PM UTC";
        QTest::newRow("midnight has no time") << "de_DE" << at(QTime(0, 0)) << "02.01.24";
        QTest::newRow("a millisecond after midnight")
            << "de_DE" << at(QTime(0, 0, 0, 1)) << "02.01.24 00:00:00 UTC";
        QTest::newRow("a second before midnight")
            << "de_DE" << at(QTime(23, 59, 59)) << "02.01.24 23:59:59 UTC";
    }

    // The locale is passed in instead of the system one, so the expected text does not depend on
    // the machine running the test.
    void timeStamp() {
        QFETCH(QString, locale);
        QFETCH(QDateTime, when);
        QFETCH(QString, stamp);
        QCOMPARE(LogTimeStamp(when, QLocale(locale)), stamp);
    }

    // Command-log lines are stored without a stamp and keep their leading spaces. Empty text gets
    // no stamp in any of the four logs.
    void addToLog_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("program") << int(lkProgram) << "Converting 3 files." << true;
        QTest::newRow("file-add") << int(lkFileAdd) << "Unable to add /books/Größe ü.epub" << true;
        QTest::newRow("command") << int(lkCommand)
                                 << "   ebook-convert \"/books/a.epub\" \"/out/a.mobi\"" << false;
        QTest::newRow("error") << int(lkError) << "Conversion failed" << true;
        for (TLogKind kind : AllKinds)
            QTest::addRow("empty text in log %d", int(kind)) << int(kind) << "" << false;
    }

    void addToLog() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(bool, stamped);
        // The two readings bracket the call, giving IsStampedLine both seconds in which the stamp
        // may have been taken.
        const QDateTime before = QDateTime::currentDateTime();
        F->Main().AddToLog(id, text.toStdString());
        const QDateTime after = QDateTime::currentDateTime();

        const auto kind = static_cast<TLogKind>(id);
        const TLines lines = F->Logs().Lines(kind);
        QCOMPARE(lines.size(), size_t(1));
        if (stamped)
            QVERIFY2(IsStampedLine(lines[0], text, before, after), lines[0].c_str());
        else
            QCOMPARE(lines[0], text.toStdString());
        // A line must reach only its own log; every other log stays empty.
        for (TLogKind other : AllKinds)
            if (other != kind)
                QVERIFY(F->Logs().Lines(other).empty());
    }

    // Ids just outside 0 to 3 on both sides. Each is tried with text and with empty text, and
    // neither may land in any log.
    void otherIdsAreIgnored_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("-1") << -1;
        QTest::newRow("4") << 4;
    }

    void otherIdsAreIgnored() {
        QFETCH(int, id);
        F->Main().AddToLog(id, "nowhere");
        F->Main().AddToLog(id, "");
        QVERIFY(AllLogsEmpty());
    }

    void emptyLinesAreKept() {
        // An empty log and a log of one empty line look alike in a text area.
        for (const char* text : {"", "", "Process 1 commands:", ""})
            F->Main().AddToLog(lkCommand, text);
        QCOMPARE(F->Logs().Lines(lkCommand), (TLines{"", "", "Process 1 commands:", ""}));
    }

    // The two text lines are stamped, while the closing empty line is stored as a bare empty
    // string.
    void endOfRunLines() {
        const QDateTime before = QDateTime::currentDateTime();
        F->Main().AddToLog(lkProgram, "Finished converting.");
        F->Main().AddToLog(lkProgram, "==END==");
        F->Main().AddToLog(lkProgram, "");
        const QDateTime after = QDateTime::currentDateTime();
        const TLines lines = F->Logs().Lines(lkProgram);
        QCOMPARE(lines.size(), size_t(3));
        QVERIFY2(IsStampedLine(lines[0], "Finished converting.", before, after), lines[0].c_str());
        QVERIFY2(IsStampedLine(lines[1], "==END==", before, after), lines[1].c_str());
        QCOMPARE(lines[2], std::string());
    }

    // Traced: the first "" is an unstamped AddToLog line. Each SaveToLog adds "Process N error
    // log:" and "Problematic file is <path>", then the output lines as given, blank ones included.
    // With no output, only those two header lines appear. There is no blank line between blocks.
    void errorBlocks() {
        F->Main().AddToLog(lkError, "");
        F->Main().SaveToLog(3, {"Converting x.epub", "", "ValueError: bad input"}, "/books/x.epub");
        F->Main().SaveToLog(0, {}, "/books/y.fb2");
        QCOMPARE(F->Logs().Lines(lkError),
                 (TLines{"", "Process 3 error log:", "Problematic file is /books/x.epub",
                         "Converting x.epub", "", "ValueError: bad input",
                         "Process 0 error log:", "Problematic file is /books/y.fb2"}));
        for (TLogKind kind : {lkProgram, lkFileAdd, lkCommand})
            QVERIFY(F->Logs().Lines(kind).empty());
    }

    // 30,000 lines check that nothing is cut. The block is the two header lines followed by every
    // output line in order, so the output starts at index 2.
    void errorBlockKeepsLongOutput() {
        TLines output;
        for (int i = 0; i < 30000; ++i)
            output.push_back("console line " + std::to_string(i));
        F->Main().SaveToLog(15, output, "/books/big.pdf");
        const TLines lines = F->Logs().Lines(lkError);
        QCOMPARE(lines.size(), output.size() + 2);
        QCOMPARE(lines[0], std::string("Process 15 error log:"));
        QVERIFY(std::equal(output.begin(), output.end(), lines.begin() + 2));
    }

    void clearEmptiesTheActiveTabOnly_data() {
        QTest::addColumn<int>("tab");
        for (int tab = 0; tab < 4; ++tab)
            QTest::addRow("tab %d", tab) << tab;
    }

    void clearEmptiesTheActiveTabOnly() {
        QFETCH(int, tab);
        FillAllLogs();
        ShowLogWindow();
        Tabs(F->Logs())->setCurrentIndex(tab);
        QTest::mouseClick(Button(F->Logs(), "ClearBtn"), Qt::LeftButton);
        for (TLogKind kind : AllKinds) {
            // The active tab's log must be empty; each of the other three must still hold only its
            // FillAllLogs line.
            const TLines expected = static_cast<int>(kind) == tab
                                        ? TLines{}
                                        : TLines{"line of log " + std::to_string(kind)};
            QCOMPARE(F->Logs().Lines(kind), expected);
        }
        // A cleared log starts again from its first line.
        F->Logs().AddLine(static_cast<TLogKind>(tab), "again");
        QCOMPARE(F->Logs().Lines(static_cast<TLogKind>(tab)), TLines{"again"});
    }

    void saveProposesTitleAndSuffix_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::newRow("program log") << 0 << "Shelfshift Test_Log.txt";
        QTest::newRow("file-add log") << 1 << "Shelfshift Test_FileAdd.txt";
        QTest::newRow("command log") << 2 << "Shelfshift Test_CMDLog.txt";
        QTest::newRow("error log") << 3 << "Shelfshift Test_ErrorLog.txt";
    }

    // The proposed name is the title followed by a suffix that depends on the tab. The filter
    // offers only .txt. The path is relative, so checking the current directory shows that a
    // cancelled dialog wrote nothing.
    void saveProposesTitleAndSuffix() {
        QFETCH(int, tab);
        QFETCH(QString, name);
        FillAllLogs();
        ShowLogWindow();
        Tabs(F->Logs())->setCurrentIndex(tab);
        // No answer queued: the dialog is cancelled, and nothing may be written.
        QTest::mouseClick(Button(F->Logs(), "SaveBtn"), Qt::LeftButton);
        QCOMPARE(F->Dialogs().FileRequests().size(), size_t(1));
        QCOMPARE(QString::fromStdString(F->Dialogs().FileRequests()[0].Start), name);
        QCOMPARE(F->Dialogs().FileRequests()[0].Filter, std::string("TEXT Files (*.txt)"));
        QVERIFY(F->Dialogs().Messages().empty());
        QVERIFY(!QFileInfo::exists(name));
    }

    void saveWritesTheActiveLog_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("file-add log, no extension added")
            << 1 << QStringList{"", "Unable to add /books/a b.epub", "Files /books/Größe is empty"}
            << QByteArray() << "saved.log"
            << Bom + "\r\nUnable to add /books/a b.epub\r\nFiles /books/Gr\xC3\xB6\xC3\x9F"
                     "e is empty\r\n";
        QTest::newRow("empty log") << 3 << QStringList{} << QByteArray() << "empty.txt" << Bom;
        QTest::newRow("replaces a longer file")
            << 2 << QStringList{"x"} << QByteArray(1000, 'z') << "old.txt" << Bom + "x\r\n";
    }

    void saveWritesTheActiveLog() {
        QFETCH(int, tab);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, existing);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        // The other logs hold "another log", so saving the wrong log shows up in the bytes.
        for (TLogKind kind : AllKinds)
            F->Logs().AddLines(kind, static_cast<int>(kind) == tab ? ToLines(lines)
                                                                   : TLines{"another log"});
        // In the expected bytes, every line ends in CR LF, the last one included. So {"x"} saves
        // as the mark, 'x', CR, LF: six bytes, with no trace of the 1000 'z' bytes it replaces.
        // "saved.log" is written under that name, with no .txt added.
        const QString path = FTemp->filePath(fileName);
        if (!existing.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(existing) == existing.size());
        }
        ShowLogWindow();
        Tabs(F->Logs())->setCurrentIndex(tab);
        ClickSave(path);

        QVERIFY(F->Dialogs().Messages().empty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // Only the target may exist afterwards; no temporary or backup file may be left beside it.
        QCOMPARE(FolderEntries(), QStringList{fileName});
    }

    void saveFailureShowsTheErrorAndWritesNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder that does not exist") << "missing/log.txt"
                                                    << "No such file or directory";
        QTest::newRow("folder in place of the file") << "taken"
                                                     << "directory";
    }

    void saveFailureShowsTheErrorAndWritesNothing() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        // Makes "taken" a folder, so the "taken" row asks to save onto an existing directory. The
        // "missing" row names a folder that does not exist.
        QVERIFY(QDir(FTemp->path()).mkdir("taken"));
        FillAllLogs();
        ShowLogWindow();
        Tabs(F->Logs())->setCurrentIndex(lkFileAdd);
        const QString path = FTemp->filePath(target);
        ClickSave(path);

        // Exactly one error box is expected, under the program's default title. Its text must name
        // both the path and the system's reason.
        QCOMPARE(F->Dialogs().Messages().size(), size_t(1));
        const TMessage& box = F->Dialogs().Messages()[0];
        QCOMPARE(box.Caption, std::string(TTestProgramFolder::DefaultTitle));
        QCOMPARE(box.Icon, TMsgIcon::miError);
        const QString text = QString::fromStdString(box.Text);
        QVERIFY2(text.contains(path) && text.contains(reason), qPrintable(text));
        // Nothing is written anywhere: the folder still holds only the empty "taken" directory,
        // and the log itself is unchanged.
        QCOMPARE(FolderEntries(), QStringList{"taken"});
        QVERIFY(QDir(FTemp->filePath("taken")).isEmpty());
        QCOMPARE(F->Logs().Lines(lkFileAdd), TLines{"line of log 1"});
    }

    void logButtonsShowThisWindow_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<TPanelState>("state");
        QTest::newRow("LogBtn") << "LogBtn" << TPanelState::psNormal;
        QTest::newRow("LogBtn2") << "LogBtn2" << TPanelState::psConverting;
    }

    void logButtonsShowThisWindow() {
        QFETCH(QString, button);
        QFETCH(TPanelState, state);
        F->Logs().AddLine(lkCommand, "kept");
        // The tab and line are set before the button is clicked, to check that showing the window
        // keeps both.
        Tabs(F->Logs())->setCurrentIndex(lkCommand);
        F->Main().SetPanelState(state);
        QAbstractButton* logButton = Button(F->Main(), qPrintable(button));
        QVERIFY(logButton->isVisible());
        QTest::mouseClick(logButton, Qt::LeftButton);

        QVERIFY(QTest::qWaitForWindowExposed(&F->Logs()));
        QCOMPARE(F->Logs().ActiveLog(), lkCommand);
        QCOMPARE(F->Logs().Lines(lkCommand), TLines{"kept"});
        // The log window must open centred on the main window. A Manhattan distance of up to 2
        // pixels allows for rounding when the sizes differ by an odd number.
        const QPoint offset =
            F->Logs().frameGeometry().center() - F->Main().frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void closingHidesAndKeepsTheLogs_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Close button") << true;
        QTest::newRow("window closed") << false;
    }

    void closingHidesAndKeepsTheLogs() {
        QFETCH(bool, byButton);
        FillAllLogs();
        ShowLogWindow();
        Tabs(F->Logs())->setCurrentIndex(lkError);
        // Both ways must only hide the window. QWidget::close returns true when the close is
        // accepted.
        if (byButton)
            QTest::mouseClick(Button(F->Logs(), "sBitBtn3"), Qt::LeftButton);
        else
            QVERIFY(F->Logs().close());
        QVERIFY(!F->Logs().isVisible());

        // Reopening through LogBtn must bring back the error tab and all four logs as they were.
        QTest::mouseClick(Button(F->Main(), "LogBtn"), Qt::LeftButton);
        QVERIFY(F->Logs().isVisible());
        QCOMPARE(F->Logs().ActiveLog(), lkError);
        for (TLogKind kind : AllKinds)
            QCOMPARE(F->Logs().Lines(kind), TLines{"line of log " + std::to_string(kind)});
    }

    void linesWithoutLogWindowAreDropped() {
        // A second main form made here. The test expects none of its lines, from either call, to
        // reach the shared log window.
        TMainForm alone(F->Folder().Branding());
        alone.AddToLog(lkProgram, "nowhere");
        alone.SaveToLog(1, {"nowhere"}, "/books/x.epub");
        QVERIFY(AllLogsEmpty());
    }
};

SHELFSHIFT_GUI_TEST_MAIN(LogsTest)
#include "Logs_test.moc"
