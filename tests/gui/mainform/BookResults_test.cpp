// What a run did with each listed book, and the way from a book's row to what it needs: the
// results in the source list, the run panel's rows from the start, the question before outputs
// are replaced, the rows' menu and the way to a failure's error block. Scripts stand in for the
// converter.
#include "ConversionFixture.h"
#include "FakeLauncher.h"
#include "GuiTestMain.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeView>
#include <memory>

namespace {

using TLines = std::vector<std::string>;
using TArguments = std::vector<std::vector<std::string>>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

QByteArray ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class BookResultsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

    // Fails books named *bad*, with a line naming them; waits for ever on books named *hang*.
    static std::string Converter() {
        return "case \"$1\" in *bad*) echo \"ValueError: cannot parse $(basename \"$1\")\";"
               " exit 1;; *hang*) exec sleep 300;; esac\n" +
               TFakeConverter::WriteOutput();
    }
    QTreeView* List(const char* name) { return F->Control<QTreeView>(name); }
    QVariant Data(const char* list, int row, int role) {
        return List(list)->model()->index(row, 0).data(role);
    }
    QString Tip(int row) { return Data("FileList", row, Qt::ToolTipRole).toString(); }
    int RowOf(const std::string& path) {
        for (int row = 0; row < F->Main().FileCount(); ++row)
            if (F->Main().FilePath(row) == path)
                return row;
        return -1;
    }
    // The menu of a row of list, as a right click opens it.
    QMenu* MenuAt(const char* list, int row) {
        QTreeView* view = List(list);
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        emit view->customContextMenuRequested(cell.center());
        return F->Control<QMenu>("BookMenu");
    }
    // As a mouse does it: the view acts on a double click only on the row the click before it
    // pressed.
    static void DoubleClick(QTreeView* view, const QModelIndex& index) {
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList EnabledEntries(QMenu* menu) {
        QStringList names;
        for (const QAction* entry : menu->actions())
            if (!entry->isSeparator() && entry->isEnabled())
                names.append(entry->objectName());
        return names;
    }
    void Trigger(QMenu* menu, const char* name) {
        QAction* entry = menu->findChild<QAction*>(QString::fromUtf8(name));
        QVERIFY2(entry, name);
        entry->trigger();
    }
    // The line of the error log the log window's cursor stands on, when the error log is in
    // front; -1 otherwise.
    int ErrorLogLine() {
        F->Logs();
        if (F->Control<QTabWidget>(F->Logs(), "sPageControl1")->currentIndex() != lkError)
            return -1;
        return F->Control<QPlainTextEdit>(F->Logs(), "CalibreList")->textCursor().blockNumber();
    }
    static int LineOf(const TLines& lines, const std::string& line, int after = -1) {
        for (std::size_t i = static_cast<std::size_t>(after + 1); i < lines.size(); ++i)
            if (lines[i] == line)
                return static_cast<int>(i);
        return -1;
    }
    // Runs good, bad1 and bad2 to the end; the run panel stays open when hang is listed too.
    void RunWithFailures(bool hang = false) {
        F->Converter().Install(Converter());
        std::vector<std::string> books = {F->Make("lib/good.epub"), F->Make("lib/bad1.epub"),
                                          F->Make("lib/bad2.epub")};
        if (hang)
            books.push_back(F->Make("lib/hang.epub"));
        F->Logs();
        F->Drop(books);
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->ShowMain();
        F->ClickStart();
        if (hang)
            QTRY_COMPARE_WITH_TIMEOUT(F->ProgressRows().back(), std::string("hang.epub|Converting"),
                                      ChildTimeout);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
    }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    // One run with a book of every kind, stopped: each row says what became of its book, in its
    // tip, its picture and what a screen reader hears; a book the run did not take says nothing.
    void everyListedBookShowsWhatTheRunDidWithIt() {
        F->Converter().Install(Converter());
        const std::string good = F->Make("lib/good.epub");
        const std::string bad = F->Make("lib/bad.epub");
        const std::string same = F->Make("lib/same.mobi");
        const std::string exists = F->Make("lib/exists.epub");
        const std::string hang = F->Make("lib/hang.epub");
        const std::string queued = F->Make("lib/queued.epub");
        const std::string unchecked = F->Make("lib/unchecked.epub");
        F->Make("out/exists.mobi", "earlier");
        F->Drop({good, bad, same, exists, hang, queued, unchecked});
        F->SetChecked(6, false);
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->SetSkipSameFormat(true);
        F->SetSkipExisting(true);
        F->ClickStart();
        // Every command has its row from the start.
        QCOMPARE(F->ProgressRows().size(), std::size_t(4));
        QCOMPARE(F->Label(), QString("0/4"));
        QTRY_COMPARE_WITH_TIMEOUT(F->ProgressRows(),
                                  (TLines{"good.epub|Done", "bad.epub|Error",
                                          "hang.epub|Converting", "queued.epub|Waiting"}),
                                  ChildTimeout);
        // A failed row tells why while the run goes on.
        QCOMPARE(Data("ProgressList", 1, Qt::ToolTipRole).toString(),
                 QString("ValueError: cannot parse bad.epub"));
        F->ClickStop(mbYes);
        QCOMPARE(F->ProgressRows(), (TLines{"good.epub|Done", "bad.epub|Error", "hang.epub|Stopped",
                                            "queued.epub|Not started"}));
        QCOMPARE(F->StatusText(), QString("Stopped after 4 of 6 books."));

        struct TExpected {
            std::string Path;
            QString Tip;
            QString Said; // what a screen reader hears of the row's name
        };
        const TExpected expected[] = {
            {good, "good.mobi", "good.epub, Converted"},
            {bad, "ValueError: cannot parse bad.epub", "bad.epub, Failed"},
            {same, "Skipped: same format as the output", "same.mobi, Skipped"},
            {exists, "Skipped: its output exists (exists.mobi)", "exists.epub, Skipped"},
            {hang, "Stopped", "hang.epub, Stopped"},
            {queued, "Not started", "queued.epub, Not started"},
        };
        for (const TExpected& book : expected) {
            const int row = RowOf(book.Path);
            QCOMPARE(Tip(row), book.Tip);
            QCOMPARE(Data("FileList", row, Qt::AccessibleTextRole).toString(), book.Said);
            QVERIFY(!Data("FileList", row, Qt::DecorationRole).value<QIcon>().isNull());
        }
        const int none = RowOf(unchecked);
        QCOMPARE(Tip(none), QString::fromStdString(unchecked));
        QVERIFY(Data("FileList", none, Qt::AccessibleTextRole).isNull());
        QVERIFY(Data("FileList", none, Qt::DecorationRole).value<QIcon>().isNull());

        // The next run starts from a clean list.
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->SetChecked(0, false);
        for (int row = 1; row < 6; ++row)
            F->SetChecked(row, false);
        F->SetChecked(6, true);
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(Tip(RowOf(good)), QString::fromStdString(good));
        QCOMPARE(Tip(RowOf(unchecked)), QString("unchecked.mobi"));
        QCOMPARE(F->StatusText(), QString("Converted 1, failed 0, skipped 0 of 1 books."));
    }

    // With the defaults a first run skips the books already in the chosen format: the status bar
    // counts them, and a run that has only those says so instead of converting nothing silently.
    void skippedBooksAreCountedEvenWhenNothingIsLeftToConvert() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/a.mobi"), F->Make("lib/b.mobi")});
        F->SetFormat("MOBI");
        F->SetSkipSameFormat(true);
        F->ClickStart();
        QVERIFY(!F->Converting());
        QVERIFY(F->Dialogs().Messages().empty());
        QCOMPARE(F->StatusText(), QString("Converted 0, failed 0, skipped 2 of 2 books."));
        QCOMPARE(Tip(0), QString("Skipped: same format as the output"));
        QVERIFY(F->Converter().Invocations().empty());
    }

    void oneQuestionBeforeOutputsAreReplaced_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Replace") << int(mbYes);
        QTest::newRow("Skip them") << int(mbNo);
        QTest::newRow("Cancel") << int(mbCancel);
    }

    void oneQuestionBeforeOutputsAreReplaced() {
        QFETCH(int, answer);
        F->Converter().Install(TFakeConverter::WriteOutput());
        const std::string a = F->Make("lib/a.epub");
        const std::string b = F->Make("lib/b.epub");
        const std::string fresh = F->Make("lib/fresh.epub");
        F->Make("out/a.mobi", "earlier a");
        F->Make("out/b.mobi", "earlier b");
        F->Drop({a, b, fresh});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->Dialogs().QueueAnswer(static_cast<TMsgButton>(answer));
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& question = F->Dialogs().Messages().front();
        QCOMPARE(question.Text, "2 books already have an output in " + F->At("out") + ".");
        QCOMPARE(question.Buttons, TMsgButtons(mbYes | mbNo | mbCancel));
        QCOMPARE(question.ButtonTexts.size(), std::size_t(2));
        QCOMPARE(question.ButtonTexts[0].Text, std::string("&Replace"));
        QCOMPARE(question.ButtonTexts[1].Text, std::string("&Skip them"));

        switch (answer) {
        case mbYes:
            QCOMPARE(F->Converter().Invocations().size(), std::size_t(3));
            QCOMPARE(ReadAll(F->Out("a.mobi")), QByteArray::fromStdString(a));
            QCOMPARE(F->StatusText(), QString("Converted 3, failed 0, skipped 0 of 3 books."));
            break;
        case mbNo:
            QCOMPARE(F->Converter().Invocations(), (TArguments{{fresh, F->Out("fresh.mobi")}}));
            QCOMPARE(ReadAll(F->Out("a.mobi")), QByteArray("earlier a"));
            QCOMPARE(ReadAll(F->Out("b.mobi")), QByteArray("earlier b"));
            QCOMPARE(Tip(0), QString("Skipped: its output exists (a.mobi)"));
            QCOMPARE(F->StatusText(), QString("Converted 1, failed 0, skipped 2 of 3 books."));
            break;
        default:
            QVERIFY(F->Converter().Invocations().empty());
            QCOMPARE(ReadAll(F->Out("a.mobi")), QByteArray("earlier a"));
            QCOMPARE(F->StatusText(), QString());
            QVERIFY(F->ProgressRows().empty());
        }
    }

    // Outputs of the run's own earlier books are no question: nothing existed when it began.
    void noQuestionWhenNothingWouldBeReplaced() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/a.epub"), F->Make("lib/Other/a.epub")});
        F->SetFormat("MOBI");
        QVERIFY(F->RunToTheEnd());
        QVERIFY(F->Dialogs().Messages().empty());
        QCOMPARE(F->Converter().Invocations().size(), std::size_t(2));
    }

    void aFailedRowLeadsToItsErrorBlock_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("enter");
        QTest::newRow("source list, double click") << "FileList" << false;
        QTest::newRow("source list, Enter") << "FileList" << true;
        QTest::newRow("run panel, double click") << "ProgressList" << false;
        QTest::newRow("run panel, Enter") << "ProgressList" << true;
    }

    void aFailedRowLeadsToItsErrorBlock() {
        QFETCH(QString, list);
        QFETCH(bool, enter);
        const bool runPanel = list == "ProgressList";
        RunWithFailures(runPanel);
        const TLines errors = F->Log(lkError);
        // The error log numbers the worker as the command log does.
        QCOMPARE(LinesStartingWith(F->Log(lkCommand), "Process "), TLines{"Process 1 commands:"});
        const int second =
            LineOf(errors, "Process 1 error log:", LineOf(errors, "Process 1 error log:"));
        QVERIFY(second > 0);
        QCOMPARE(errors.at(static_cast<std::size_t>(second) + 1),
                 std::string("Problematic file is bad2.epub"));

        QTreeView* view = List(list.toUtf8().constData());
        QVERIFY(view->isVisible());
        const QModelIndex good = view->model()->index(0, 0);
        const QModelIndex bad2 = view->model()->index(2, 0);
        // A row that did not fail leads nowhere.
        DoubleClick(view, good);
        QVERIFY(!F->Logs().isVisible());
        if (enter) {
            view->setCurrentIndex(bad2);
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            DoubleClick(view, bad2);
        }
        QVERIFY(F->Logs().isVisible());
        QCOMPARE(ErrorLogLine(), second);
    }

    void theRowsMenuOffersWhatApplies() {
        RunWithFailures();
        const std::string good = F->At("lib/good.epub");
        QMenu* menu = MenuAt("FileList", 0);
        QCOMPARE(EnabledEntries(menu), (QStringList{"OpenOutputItem", "ShowOutputItem",
                                                    "FileInfoItem", "ReaderItem", "RemoveItem"}));
        Trigger(menu, "OpenOutputItem");
        Trigger(MenuAt("FileList", 0), "ShowOutputItem");
        QCOMPARE(F->Launcher().Urls(), (TLines{F->Out("good.mobi"), F->At("out")}));
        Trigger(MenuAt("FileList", 0), "ReaderItem");
        QCOMPARE(F->Launcher().Starts().size(), std::size_t(1));
        QCOMPARE(F->Launcher().Starts()[0].Arguments, TLines{good});

        menu = MenuAt("FileList", 2);
        QCOMPARE(EnabledEntries(menu),
                 (QStringList{"ShowErrorItem", "FileInfoItem", "ReaderItem", "RemoveItem"}));
        Trigger(menu, "ShowErrorItem");
        QVERIFY(F->Logs().isVisible());
        const TLines errors = F->Log(lkError);
        QCOMPARE(errors.at(static_cast<std::size_t>(ErrorLogLine()) + 1),
                 std::string("Problematic file is bad2.epub"));

        // An output removed since is no longer offered.
        QVERIFY(QFile::remove(QString::fromStdString(F->Out("good.mobi"))));
        QCOMPARE(EnabledEntries(MenuAt("FileList", 0)),
                 (QStringList{"FileInfoItem", "ReaderItem", "RemoveItem"}));

        Trigger(MenuAt("FileList", 1), "RemoveItem");
        QCOMPARE(F->Main().FileCount(), 2);
        QCOMPARE(RowOf(F->At("lib/bad1.epub")), -1);
    }

    void theRunPanelsRowsHaveTheMenuToo() {
        RunWithFailures(true);
        QMenu* menu = MenuAt("ProgressList", 1);
        QVERIFY(EnabledEntries(menu).contains("ShowErrorItem"));
        QVERIFY(!EnabledEntries(menu).contains("OpenOutputItem"));
        QVERIFY(EnabledEntries(MenuAt("ProgressList", 0)).contains("OpenOutputItem"));
        Trigger(MenuAt("ProgressList", 1), "ShowErrorItem");
        QCOMPARE(F->Log(lkError).at(static_cast<std::size_t>(ErrorLogLine()) + 1),
                 std::string("Problematic file is bad1.epub"));
        F->ClickStop(mbYes);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(BookResultsTest)
#include "BookResults_test.moc"
