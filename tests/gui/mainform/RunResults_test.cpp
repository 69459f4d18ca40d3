// What a run tells the user: the percent of each conversion, the time left, the counts at the
// end, the books that failed, skipping outputs that exist, and Retry Failed. Scripts stand in
// for the converter.
#include "ConversionFixture.h"
#include "GuiTestMain.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

using TLines = std::vector<std::string>;
using TArguments = std::vector<std::vector<std::string>>;

// Taken from the fixture so that every wait in this file gives a converter child the same limit.
constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

// Gives "<missing>" when the file can't be opened. A missing output then fails its QCOMPARE with a
// readable value rather than as an empty array.
QByteArray ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each slot gets a fresh fixture and an empty gates folder from init. Scripts installed through
// the fixture's converter stand in for the real one, and the tests read the results back from the
// progress rows, the status text, the program log and the list's icons and tips.
class RunResultsTest : public QObject {
    Q_OBJECT

private:
    // Made anew in init and dropped in cleanup, so no run, file or choice carries from one test
    // into the next.
    std::unique_ptr<TConversionFixture> F;

    // A converter that waits until the test opens the gate of its source's file name.
    std::string GatedConverter(const std::string& beforeWait = "") const {
        // The script first runs beforeWait, so a held converter can still print progress. It then
        // polls every 0.02 s for a file named after its source's base name in the gates folder,
        // and only then writes its output. For example, source lib/talks.epub waits for
        // gates/talks.epub.
        return beforeWait + "while [ ! -e '" + Gates() +
               "'/\"$(basename \"$1\")\" ]; do sleep 0.02; done\n" + TFakeConverter::WriteOutput();
    }
    // A folder under the fixture's root. init creates it before any gated script starts polling
    // inside it.
    std::string Gates() const { return F->At("gates"); }
    // Creating gates/<name> releases every gated converter whose source has that base name. Two
    // sources sharing a base name would be released together.
    void Open(const std::string& name) { F->Make("gates/" + name); }
    // The model of the FileList view, one row per listed source. Column 0 carries the icon and tip
    // a run leaves.
    QAbstractItemModel* Sources() { return F->Control<QTreeView>("FileList")->model(); }
    // The tests read each book's result from this tip: the output's name, the converter's error
    // line, the source path, "Stopped" or "Not started".
    QString SourceTip(int row) { return Sources()->index(row, 0).data(Qt::ToolTipRole).toString(); }
    // A set, so a check can ask whether a path is still listed without depending on row order.
    std::set<std::string> Listed() {
        std::set<std::string> paths;
        for (int row = 0; row < F->Main().FileCount(); ++row)
            paths.insert(F->Main().FilePath(row));
        return paths;
    }
    // A row counts as marked when its first cell carries a non-null decoration icon. This holds
    // for good and failed books alike, as the end-of-run test shows.
    bool SourceMarked(int row) {
        return !Sources()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull();
    }

private slots:
    void init() {
        F = std::make_unique<TConversionFixture>();
        // Must exist before Start, because the gated scripts test for files inside it.
        QDir().mkpath(QString::fromStdString(Gates()));
    }
    void cleanup() { F.reset(); }

    // Both converters are held at their gates and run at once (parallel 2). talks prints three
    // percents, the last ending in CR LF through printf with %% for a literal percent sign. Its
    // row must show only the latest, 55%. quiet prints none and shows a bare "Converting".
    void eachRowShowsTheLatestPercentItsConverterPrinted() {
        F->Converter().Install(GatedConverter(
            "case \"$1\" in *talks*) echo '1% Converting input to HTML...';"
            " echo '34% Running transforms'; printf '55%% Creating MOBI Output\\r\\n';;"
            " esac\n"));
        F->Drop({F->Make("lib/talks.epub"), F->Make("lib/quiet.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(2);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->ProgressRows(),
                                  (TLines{"talks.epub|Converting 55%", "quiet.epub|Converting"}),
                                  ChildTimeout);
        // Opening both gates lets both conversions end, after which every row must read Done.
        Open("talks.epub");
        Open("quiet.epub");
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"talks.epub|Done", "quiet.epub|Done"}));
    }

    // The time left is told from the work done: it shows from the first percent a converter
    // reports, before any book has ended.
    void theTimeLeftShowsFromTheFirstPercent() {
        // Only a.epub prints a percent, 10%, and it stays held. So any time-left text can come
        // only from that percent, with no book ended yet.
        F->Converter().Install(
            GatedConverter("case \"$1\" in *a.epub) echo '10% Converting';; esac\n"));
        F->Drop({F->Make("lib/a.epub", QByteArray(4000, 'a')), F->Make("lib/b.epub"),
                 F->Make("lib/c.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        // With parallel 1, just after Start only the first book converts and the other two wait.
        // The label counts ended books, 0 of 3.
        F->ClickStart();
        QCOMPARE(F->ProgressRows(),
                 (TLines{"a.epub|Converting", "b.epub|Waiting", "c.epub|Waiting"}));
        QCOMPARE(F->Label(), QString("0/3"));
        QTRY_COMPARE_WITH_TIMEOUT(F->ProgressRows().front(), std::string("a.epub|Converting 10%"),
                                  ChildTimeout);
        // Checked while a is still held: the estimate has appeared before any book ended.
        QTRY_VERIFY_WITH_TIMEOUT(F->StatusText().endsWith(" left"), ChildTimeout);
        Open("a.epub");
        Open("b.epub");
        Open("c.epub");
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->StatusText(), QString("Converted 3, failed 0, skipped 0 of 3 books."));
    }

    void theEndCountsTheBooksAndMarksTheFailedOnes() {
        // bad1 prints a Converting line, a ValueError line and a line of blanks, then fails. bad2
        // fails silently. Their tips show which printed line a failure keeps.
        F->Converter().Install(
            "case \"$1\" in *bad1*) echo \"Converting $1\";"
            " echo \"ValueError: cannot parse $1\"; echo '   '; exit 1;; *bad2*) exit 1;; esac\n" +
            TFakeConverter::WriteOutput());
        const std::string good = F->Make("lib/good.epub");
        const std::string bad1 = F->Make("lib/bad1.epub");
        const std::string bad2 = F->Make("lib/bad2.epub");
        F->Drop({good, bad1, bad2});
        F->SetFormat("MOBI");
        F->SetParallel(2);
        // The log's length before Start. ProgramLog(before) then yields only this run's lines.
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        // Parallel 2 shows as "Using 2 threads." The two failures are counted on a line of their
        // own between the conversion count and the end.
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converting 3 files.", "Using 2 threads.", "", "Converted 1 of 3 books.",
                         "Failed: 2.", "Finished converting.", "==END==", ""}));
        QCOMPARE(F->StatusText(), QString("Converted 1, failed 2, skipped 0 of 3 books."));
        QVERIFY(SourceMarked(0));
        QCOMPARE(SourceTip(0), QString("good.mobi"));
        QVERIFY(SourceMarked(1));
        // The tip keeps the ValueError line, not the Converting line before it nor the blank line
        // after it.
        QCOMPARE(SourceTip(1), QString::fromStdString("ValueError: cannot parse " + bad1));
        // A converter that said nothing leaves the path as the tip.
        QVERIFY(SourceMarked(2));
        QCOMPARE(SourceTip(2), QString::fromStdString(bad2));
        QVERIFY(F->RetryShown());

        // The counts and the retry belong to the list as it was.
        F->Drop({F->Make("lib/new.epub")});
        // Dropping one more book clears the counts and hides Retry Failed at once, with no run in
        // between.
        QCOMPARE(F->StatusText(), QString());
        QVERIFY(!F->RetryShown());
    }

    // Every change of the list, whichever way it comes, takes the counts and Retry Failed away:
    // they belong to the list as it was, and a book taken out of it is not converted again.
    void everyChangeOfTheListEndsTheRetry_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("removesTheFailed");
        QTest::newRow("drop") << "drop" << false;
        QTest::newRow("Add Files") << "add" << false;
        QTest::newRow("Remove Selected") << "remove" << true;
        QTest::newRow("Delete key") << "delete" << true;
        QTest::newRow("Remove All") << "clear" << true;
    }

    // Row 1 is bad.epub in every case, because good and bad are dropped in that order. Remove
    // Selected and the Delete key both select row 1 before acting.
    void everyChangeOfTheListEndsTheRetry() {
        QFETCH(QString, change);
        QFETCH(bool, removesTheFailed);
        F->Converter().Install("case \"$1\" in *bad*) exit 1;; esac\n" +
                               TFakeConverter::WriteOutput());
        const std::string good = F->Make("lib/good.epub");
        const std::string bad = F->Make("lib/bad.epub");
        F->Drop({good, bad});
        F->SetFormat("MOBI");
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(F->StatusText(), QString("Converted 1, failed 1, skipped 0 of 2 books."));
        QVERIFY(F->RetryShown());

        if (change == "drop") {
            F->Drop({F->Make("lib/new.epub")});
        } else if (change == "add") {
            F->AddThroughDialog({F->Make("lib/new.epub")});
        } else if (change == "remove") {
            F->Select({1});
            F->Control<QToolButton>("RemoveBtn")->click();
        } else if (change == "delete") {
            QTreeView* list = F->Control<QTreeView>("FileList");
            // The Delete key reaches the list only in an active window, so the window is activated
            // and the list focused first.
            F->ShowMain().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&F->Main()));
            F->Select({1});
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
        } else {
            // Answers Yes to the Remove All question.
            F->Dialogs().QueueAnswer(mbYes);
            F->Control<QToolButton>("ClearBtn")->click();
        }
        // True exactly for the three removing changes. A drop or Add Files keeps bad.epub listed.
        QCOMPARE(!Listed().contains(bad), removesTheFailed);

        QCOMPARE(F->StatusText(), QString());
        QVERIFY(!F->RetryShown());
        for (int row = 0; row < F->Main().FileCount(); ++row)
            QVERIFY(!SourceMarked(row)); // the results belong to the list as it was
        // This converter would now convert anything.
        F->Converter().Install(TFakeConverter::WriteOutput());
        // Retry Failed is hidden by now, so the click starts nothing. Each source stays at its
        // single conversion from the first run, whether or not bad is still listed.
        F->ClickRetry();
        QVERIFY(!F->Converting());
        QCOMPARE(F->Converter().ConversionsBySource(),
                 (std::map<std::string, int>{{good, 1}, {bad, 1}}));
    }

    void aRunWithoutFailuresOffersNoRetry() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/a.epub"), F->Make("lib/b.epub")});
        F->SetFormat("MOBI");
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->StatusText(), QString("Converted 2, failed 0, skipped 0 of 2 books."));
        QVERIFY(!F->RetryShown());
    }

    void skipExistingOutputs_data() {
        QTest::addColumn<bool>("skip");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void skipExistingOutputs() {
        QFETCH(bool, skip);
        F->Converter().Install(TFakeConverter::WriteOutput());
        const std::string kept = F->Make("lib/kept.epub");
        const std::string twin = F->Make("lib/Other/kept.epub");
        const std::string fresh = F->Make("lib/fresh.epub");
        // kept.epub and Other/kept.epub both map to out/kept.mobi, which already holds other
        // bytes.
        const std::string earlier = F->Make("out/kept.mobi", "earlier bytes");
        F->Drop({kept, twin, fresh});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->SetSkipExisting(skip);
        // Used only when skipping is off and the program asks whether to replace the existing
        // output.
        F->Dialogs().QueueAnswer(mbYes); // Replace, when asked
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        if (skip) {
            // Both want the existing file; the twin gets no " (2)", as there is nothing to tell
            // apart from.
            const std::string line = " because " + earlier + " exists.";
            // The log states each skip in the order the books were dropped. The converter is then
            // called for fresh alone.
            QCOMPARE(F->ProgramLog(before).at(0), "Skipping " + kept + line);
            QCOMPARE(F->ProgramLog(before).at(1), "Skipping " + twin + line);
            QCOMPARE(ReadAll(earlier), QByteArray("earlier bytes"));
            QCOMPARE(F->Converter().Invocations(), (TArguments{{fresh, F->Out("fresh.mobi")}}));
        } else {
            QCOMPARE(ReadAll(earlier), QByteArray::fromStdString(kept));
            QCOMPARE(ReadAll(F->Out("kept (2).mobi")), QByteArray::fromStdString(twin));
            QCOMPARE(F->Converter().Invocations().size(), std::size_t(3));
        }
    }

    void retryRunsTheFailedBooksAgainWithTheChoicesOfTheirRun() {
        F->Converter().Install("case \"$1\" in *bad*) echo 'error'; exit 1;; esac\n" +
                               TFakeConverter::WriteOutput());
        const std::string a = F->Make("lib/Sci-Fi/a.epub");
        const std::string bad = F->Make("lib/Sci-Fi/bad.epub");
        const std::string c = F->Make("lib/Sci-Fi/c.epub");
        F->Drop({a, bad, c});
        F->SetFormat("MOBI");
        F->SetParallel(2);
        // The books lie in lib/Sci-Fi, so with the parent-folder choice on, each output goes to
        // out/Sci-Fi.
        F->SetParentFolder(true);
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QVERIFY(F->RetryShown());
        const TArguments first = F->Converter().Invocations();

        // Choices changed since then reach only the next Start.
        F->SetFormat("PDF");
        // Format, parallel, parent folder and output folder all change before Retry. The retry
        // must still use the first run's MOBI, Sci-Fi sub-folder, original output folder and 2
        // threads.
        F->SetParallel(1);
        F->SetParentFolder(false);
        F->SetOutputFolder(F->At("elsewhere"));
        // bad.epub now converts. Only a retry that runs it again can produce its output.
        F->Converter().Install(TFakeConverter::WriteOutput());
        const std::size_t before = F->ProgramLog().size();
        F->ClickRetry();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        // The first run's three calls plus one more for bad with the first run's choices, sorted
        // before the compare.
        TArguments expected = first;
        expected.push_back({bad, F->Out("Sci-Fi/bad.mobi")});
        std::sort(expected.begin(), expected.end());
        QCOMPARE(F->Converter().Invocations(), expected);
        QCOMPARE(F->ProgressRows(), TLines{"Sci-Fi/bad.epub|Done"});
        QCOMPARE(ReadAll(F->Out("Sci-Fi/bad.mobi")), QByteArray::fromStdString(bad));
        // "Using 2 threads." although parallel is now 1: the retry runs with the choices of the
        // run it repeats.
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converting 1 files.", "Using 2 threads.", "", "Converted 1 of 1 books.",
                         "Finished converting.", "==END==", ""}));
        QVERIFY(!F->RetryShown());
        // Row 1, bad.epub, now shows its output's name as its tip.
        QCOMPARE(SourceTip(1), QString("bad.mobi"));
    }

    void retryAfterStopRunsTheBooksThatDidNotConvert() {
        F->Converter().Install(GatedConverter());
        const std::string a = F->Make("lib/a.epub");
        const std::string b = F->Make("lib/b.epub");
        const std::string c = F->Make("lib/c.epub");
        F->Drop({a, b, c});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->ClickStart();
        // a is released and ends. b's script then starts and is held at its gate.
        Open("a.epub");
        // Two recorded scripts, a's and b's, means b has started, so Stop catches it
        // mid-conversion with c still waiting.
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Scripts().size(), std::size_t(2), ChildTimeout);
        F->ClickStop(mbYes);
        // Checked with no waiting: once Stop is confirmed, the run is over when the click returns.
        QVERIFY(!F->Converting());
        // Only a ended, so the status counts 1 of 3.
        QCOMPARE(F->StatusText(), QString("Stopped after 1 of 3 books."));
        QVERIFY(F->RetryShown());
        QCOMPARE(SourceTip(1), QString("Stopped"));
        QCOMPARE(SourceTip(2), QString("Not started"));

        // This change must not reach the retry, which repeats the stopped run's MOBI.
        F->SetFormat("PDF");
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->ClickRetry();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"b.epub|Done", "c.epub|Done"}));
        // a ran once. b ran twice, once stopped and once on retry. c ran once, on retry only.
        // Every output is MOBI in the original folder.
        QCOMPARE(F->Converter().Invocations(), (TArguments{{a, F->Out("a.mobi")},
                                                           {b, F->Out("b.mobi")},
                                                           {b, F->Out("b.mobi")},
                                                           {c, F->Out("c.mobi")}}));
        QVERIFY(!F->RetryShown());
    }
};

SHELFSHIFT_GUI_TEST_MAIN(RunResultsTest)
#include "RunResults_test.moc"
