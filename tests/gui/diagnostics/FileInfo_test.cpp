// The file information window: the real metadata tool on a real e-book, the line rules with a
// stand-in tool, which file is read when, the errors and the column widths.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/util/ScopeGuard.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/mainform/UnitMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

using TRows = QList<QStringList>;

constexpr int Patience = 30000;
const char* const QuickStartBook = "/usr/share/calibre/quick_start/eng.epub";

// The metadata tool of the build's program folder, a link to the installed one.
QString RealMetaTool() {
    const QString appDir = qEnvironmentVariable("SHELFSHIFT_TEST_APP_DIR");
    const QString linked = appDir + "/Calibre/ebook-meta";
    return !appDir.isEmpty() && QFileInfo(linked).isExecutable() ? linked : "/usr/bin/ebook-meta";
}

} // namespace

class FileInfoTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;
    std::unique_ptr<QSignalSpy> FGathered;

    QTreeWidget* InfoList() const { return F->Control<QTreeWidget>(F->FileInfo(), "InfoList"); }
    TRows Rows() const {
        TRows rows;
        for (int i = 0; i < InfoList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = InfoList()->topLevelItem(i);
            rows << QStringList{item->text(0), item->text(1)};
        }
        return rows;
    }
    // A stand-in metadata tool: notes the number of its arguments and the file on a line of
    // its own for each call, then runs body.
    void WriteTool(const QByteArray& body) {
        F->Folder().WriteFile("Calibre/ebook-meta",
                              "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> \"$0.calls\"\n" +
                                  body);
    }
    QStringList ToolCalls() const {
        QFile calls(QString::fromStdString(F->Folder().FilePath("Calibre/ebook-meta.calls")));
        if (!calls.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    std::vector<std::string> AddBooks(const QStringList& names) {
        std::vector<std::string> paths;
        for (const QString& name : names)
            paths.push_back(F->Make("My Books/" + name.toStdString()));
        F->AddThroughDialog(paths);
        return paths;
    }
    void ClickInfo() { F->Control<QAbstractButton>("InfoBtn")->click(); }
    // Presses File Info and waits until the window has read the file.
    void OpenInfo() {
        const int before = FGathered->count();
        ClickInfo();
        QTRY_COMPARE_WITH_TIMEOUT(FGathered->count(), before + 1, Patience);
    }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        FGathered = std::make_unique<QSignalSpy>(&F->FileInfo(), &TFileInfoForm::Gathered);
        F->ShowMain();
    }

    void cleanup() {
        FGathered.reset();
        F.reset();
    }

    void realToolOnARealBook() {
        F->Folder().RemoveFile("Calibre/ebook-meta");
        QVERIFY(QFile::link(RealMetaTool(),
                            QString::fromStdString(F->Folder().FilePath("Calibre/ebook-meta"))));
        const QString book = QString::fromStdString(F->At("My Books/Quick Start: Guide.epub"));
        QDir().mkpath(QString::fromStdString(F->At("My Books")));
        QVERIFY(QFile::copy(QuickStartBook, book));
        F->AddThroughDialog({book.toStdString()});
        F->Select({0});
        OpenInfo();
        const TRows rows = Rows();
        QVERIFY2(rows.size() >= 3, qPrintable(QString::number(rows.size())));
        QCOMPARE(rows[0], (QStringList{"Title", "Quick Start Guide"}));
        QVERIFY(rows.contains(QStringList{"Author(s)", "John Schember [Schember, John]"}));
        QVERIFY(rows.contains(QStringList{"Languages", "eng"}));
        QVERIFY(F->Dialogs().Messages().empty());
    }

    // Inner colons stay in the value, an empty value is kept, lines without a key are left
    // out, blanks and tabs are trimmed; error output is read as any line.
    void lineRules() {
        WriteTool("printf 'Title               : Part One: The Start\\n'\n"
                  "printf 'Publisher           :\\n'\n"
                  "printf ': no key\\n'\n"
                  "printf 'no colon at all\\n'\n"
                  "printf '     \\n'\n"
                  "printf '\\tAuthor(s)\\t:\\tJane Doe \\t\\n'\n"
                  "printf 'Warning: no cover\\n' >&2\n"
                  "printf '  Tags :  a, b  '\n");
        AddBooks({"Book.epub"});
        F->Select({0});
        OpenInfo();
        QCOMPARE(Rows(), (TRows{{"Title", "Part One: The Start"},
                                {"Publisher", ""},
                                {"Author(s)", "Jane Doe"},
                                {"Warning", "no cover"},
                                {"Tags", "a, b"}}));
        QVERIFY(F->Dialogs().Messages().empty());
    }

    // A broken book makes the real tool print a traceback (and a title guessed from the file
    // name): the window says it cannot read the book, and the tool's last word.
    void realToolOnABrokenBook() {
        F->Folder().RemoveFile("Calibre/ebook-meta");
        QVERIFY(QFile::link(RealMetaTool(),
                            QString::fromStdString(F->Folder().FilePath("Calibre/ebook-meta"))));
        AddBooks({"Broken.epub"}); // "book": no zip archive
        F->Select({0});
        OpenInfo();
        QCOMPARE(Rows(), (TRows{{"Cannot read this book's metadata", ""},
                                {"ValueError: Not a ZIP file", ""}}));
        QVERIFY(InfoList()->topLevelItem(0)->isFirstColumnSpanned());
        QVERIFY(InfoList()->topLevelItem(1)->isFirstColumnSpanned());
        QVERIFY(F->Dialogs().Messages().empty());
    }

    void aFailingToolSaysWhy_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("exit code")
            << QByteArray(
                   "echo 'Title               : guess'\necho 'Unsupported: .xyz' >&2\nexit 2\n")
            << "Unsupported: .xyz";
        QTest::newRow("exit code, nothing said") << QByteArray("exit 3\n") << "Exit code 3";
        QTest::newRow("traceback, exit 0")
            << QByteArray("echo 'Traceback (most recent call last):'\n"
                          "echo '  File \"x.py\", line 1, in <module>'\n"
                          "echo 'KeyError: title'\necho 'Title               : guess'\n")
            << "KeyError: title";
    }
    void aFailingToolSaysWhy() {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        WriteTool(body);
        AddBooks({"Book.epub"});
        F->Select({0});
        OpenInfo();
        QCOMPARE(Rows(), (TRows{{"Cannot read this book's metadata", ""}, {reason, ""}}));
    }

    // Comments are shown as text, not HTML; time stamps as the locale writes them, in local
    // time.
    void commentsAsTextAndDatesInTheLocale() {
        const QLocale oldLocale;
        const TScopeGuard restore([&] { QLocale::setDefault(oldLocale); });
        const QLocale german(QLocale::German, QLocale::Germany);
        QLocale::setDefault(german);
        WriteTool("echo 'Title               : A'\n"
                  "echo 'Published           : 2015-04-26T22:00:00+00:00'\n"
                  "echo 'Timestamp           : not a time'\n"
                  "echo 'Comments            : <div><p>A guide to <b>calibre</b> &amp; its "
                  "tools.</p>'\n"
                  "echo ''\n"
                  "echo '<p>Second: &lt;here&gt;.</p></div>'\n");
        AddBooks({"Book.epub"});
        F->Select({0});
        OpenInfo();
        const QDateTime published(QDate(2015, 4, 26), QTime(22, 0), QTimeZone::utc());
        const QString date = german.toString(published.toLocalTime(), QLocale::ShortFormat);
        QVERIFY(date.contains("15"));
        QCOMPARE(Rows(), (TRows{{"Title", "A"},
                                {"Published", date},
                                {"Timestamp", "not a time"},
                                {"Comments", "A guide to calibre & its tools.\nSecond: <here>."}}));
    }

    // The table takes the colours of the program's dark skin and the desktop's font size.
    void followsTheSkinAndTheDesktopFont() {
        F.reset();
        const QFont oldFont = QApplication::font();
        const TScopeGuard restore([&] { QApplication::setFont(oldFont); });
        QFont large = oldFont;
        large.setPointSizeF(17);
        QApplication::setFont(large);
        F = std::make_unique<TGuiFixture>(TTestProgramFolder::DefaultTitle,
                                          "canvas dark (cs) (internal)");
        FGathered = std::make_unique<QSignalSpy>(&F->FileInfo(), &TFileInfoForm::Gathered);
        F->ShowMain();
        const QColor base = InfoList()->palette().color(QPalette::Base);
        QCOMPARE(base, QApplication::palette().color(QPalette::Base));
        QVERIFY2(base.lightness() < 128, qPrintable(base.name()));
        QCOMPARE(InfoList()->palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));
        QCOMPARE(InfoList()->font().pointSizeF(), 17.0);
    }

    void emptyOutputGivesAnEmptyTable() {
        WriteTool("");
        AddBooks({"Book.epub"});
        F->Select({0});
        OpenInfo();
        QCOMPARE(Rows(), TRows{});
        QVERIFY(F->Dialogs().Messages().empty());
    }

    // The first selected row in list order, handed over as one argument, blanks and all.
    void readsTheFirstSelectedRow() {
        WriteTool("printf 'File : %s\\n' \"$1\"\n");
        const std::vector<std::string> books = AddBooks({"A book.epub", "B book.epub", "C.epub"});
        F->Select({2, 1});
        OpenInfo();
        QCOMPARE(Rows(), (TRows{{"File", QString::fromStdString(books[1])}}));
        QCOMPARE(ToolCalls(), QStringList{"1 " + QString::fromStdString(books[1])});
    }

    void noSelectionOpensNothing() {
        WriteTool("printf 'File : %s\\n' \"$1\"\n");
        AddBooks({"A.epub"});
        ClickInfo();
        QTest::qWait(100);
        QVERIFY(!F->FileInfo().isVisible());
        QVERIFY(ToolCalls().isEmpty());
    }

    // While the tool runs the windows keep answering; the rows come when it has ended.
    void windowsAnswerWhileTheToolRuns() {
        WriteTool("sleep 1\nprintf 'File : %s\\n' \"$1\"\n");
        AddBooks({"A.epub"});
        F->Select({0});
        bool answered = false;
        int rowsMeanwhile = -1;
        QTimer::singleShot(300, &F->Main(), [&] {
            answered = F->FileInfo().isVisible();
            rowsMeanwhile = InfoList()->topLevelItemCount();
        });
        OpenInfo();
        QVERIFY(answered);
        QCOMPARE(rowsMeanwhile, 0);
        QCOMPARE(Rows().size(), 1);
    }

    // A file deleted before File Info is pressed leaves the earlier rows, runs no tool and
    // shows no message.
    void deletedFileKeepsTheEarlierRows() {
        WriteTool("printf 'File : %s\\n' \"$1\"\n");
        const std::vector<std::string> books = AddBooks({"A.epub", "B.epub"});
        F->Select({0});
        OpenInfo();
        F->FileInfo().close();
        QFile::remove(QString::fromStdString(books[1]));
        F->Select({1});
        OpenInfo();
        QVERIFY(F->FileInfo().isVisible());
        QCOMPARE(Rows(), (TRows{{"File", QString::fromStdString(books[0])}}));
        QCOMPARE(ToolCalls().size(), 1);
        QVERIFY(F->Dialogs().Messages().empty());
    }

    // File Info for another row while the window is open only brings it to the front; the
    // other file is read when the window opens next.
    void openWindowReadsTheOtherFileOnlyWhenReopened() {
        WriteTool("printf 'File : %s\\n' \"$1\"\n");
        const std::vector<std::string> books = AddBooks({"A.epub", "B.epub"});
        F->Select({0});
        OpenInfo();
        F->Select({1});
        ClickInfo();
        QTest::qWait(200);
        QCOMPARE(FGathered->count(), 1);
        QCOMPARE(Rows(), (TRows{{"File", QString::fromStdString(books[0])}}));
        F->FileInfo().close();
        ClickInfo();
        QTRY_COMPARE_WITH_TIMEOUT(FGathered->count(), 2, Patience);
        QCOMPARE(Rows(), (TRows{{"File", QString::fromStdString(books[1])}}));
        QCOMPARE(ToolCalls().size(), 2);
    }

    // Closed and opened again for another file while the first is still being read: the
    // table shows the second file alone; the first request ended with the closing.
    void reopenedWhileReadingShowsTheNewFileOnly() {
        WriteTool("case \"$1\" in *A.epub) sleep 1 ;; esac\nprintf 'File : %s\\n' \"$1\"\n");
        const std::vector<std::string> books = AddBooks({"A.epub", "B.epub"});
        F->Select({0});
        QTimer::singleShot(300, &F->Main(), [&] {
            F->FileInfo().close();
            F->Select({1});
            ClickInfo();
        });
        ClickInfo();
        QTRY_COMPARE_WITH_TIMEOUT(FGathered->count(), 2, Patience);
        QCOMPARE(ToolCalls().size(), 2);
        QCOMPARE(Rows(), (TRows{{"File", QString::fromStdString(books[1])}}));
    }

    // A metadata tool that never ends holds neither the window nor the program: closing either
    // ends the wait and the tool.
    void closingEndsAToolThatNeverEnds_data() {
        QTest::addColumn<bool>("closeMain");
        QTest::newRow("File Info closed") << false;
        QTest::newRow("program closed") << true;
    }

    void closingEndsAToolThatNeverEnds() {
        QFETCH(bool, closeMain);
        const QString pidFile = QString::fromStdString(F->Folder().FilePath("tool.pid"));
        WriteTool("echo $$ > \"$0.pid.tmp\"; mv \"$0.pid.tmp\" '" + pidFile.toUtf8() +
                  "'\nexec sleep 300\n");
        AddBooks({"A.epub"});
        F->Select({0});
        QSignalSpy closed(&F->Main(), &TMainForm::Closed);
        // The window waits for the tool in a loop of its own: the user closes it from there.
        pid_t tool = 0;
        QTimer user;
        connect(&user, &QTimer::timeout, &F->Main(), [&] {
            QFile file(pidFile);
            if (tool != 0 || !file.open(QIODevice::ReadOnly))
                return;
            tool = file.readAll().trimmed().toInt();
            QCOMPARE(FGathered->count(), 0);
            if (closeMain)
                F->Main().close();
            else
                F->FileInfo().close();
        });
        user.start(20);
        ClickInfo();
        QTRY_COMPARE_WITH_TIMEOUT(FGathered->count(), 1, Patience);
        QVERIFY(tool > 0);
        QCOMPARE(closed.count(), closeMain ? 1 : 0);
        QVERIFY(!F->FileInfo().isVisible());
        QVERIFY(Rows().isEmpty());
        // Ended, and reaped by the runner's wait thread.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(tool, 0) != 0, Patience);
    }

    // A tool that cannot be started shows the system's error in the error box; the table has
    // been emptied by then.
    void missingToolShowsTheSystemError() {
        WriteTool("printf 'File : %s\\n' \"$1\"\n");
        AddBooks({"A.epub"});
        F->Select({0});
        OpenInfo();
        F->FileInfo().close();
        F->Folder().RemoveFile("Calibre/ebook-meta");
        OpenInfo();
        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& error = F->Dialogs().Messages()[0];
        QCOMPARE(error.Icon, TMsgIcon::miError);
        QVERIFY2(error.Text.find(std::strerror(ENOENT)) != std::string::npos, error.Text.c_str());
        QCOMPARE(Rows(), TRows{});
    }

    // The key column keeps 150 pixels; the value column takes the rest of the visible width.
    void columnWidths() {
        WriteTool("printf 'Title : A\\n'\n");
        AddBooks({"A.epub"});
        F->Select({0});
        OpenInfo();
        QCOMPARE(F->FileInfo().windowTitle(), QString("File Information"));
        // Over the middle of the main window, give or take the frame unknown before the first
        // showing.
        const QPoint offset =
            F->FileInfo().frameGeometry().center() - F->Main().frameGeometry().center();
        QVERIFY(offset.manhattanLength() <= 4);
        QCOMPARE(InfoList()->headerItem()->text(0), QString("Key"));
        QCOMPARE(InfoList()->headerItem()->text(1), QString("Value"));
        const QHeaderView* header = InfoList()->header();
        const int viewport = InfoList()->viewport()->width();
        QCOMPARE(header->sectionSize(0), 150);
        QCOMPARE(header->sectionSize(1), viewport - 150);
        const int value = header->sectionSize(1);
        F->FileInfo().resize(F->FileInfo().width() + 120, F->FileInfo().height());
        QTRY_COMPARE(InfoList()->viewport()->width(), viewport + 120);
        QCOMPARE(header->sectionSize(0), 150);
        QCOMPARE(header->sectionSize(1), value + 120);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(FileInfoTest)
#include "FileInfo_test.moc"
