// Pressing Start: what it refuses, which commands it makes of the source list, how it deals them
// to the workers, and what reaches the converter. Scripts stand in for the converter.
#include "ConversionFixture.h"
#include "GuiTestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

using TLines = std::vector<std::string>;
using TArguments = std::vector<std::vector<std::string>>;

// Every QTRY wait below is bounded by this, so a converter script that never ends fails the test
// instead of hanging it.
constexpr int ChildTimeout = TConversionFixture::ChildTimeout;
// The caption when nothing runs; while a run is under way the tests expect it behind a "[0 %] "
// prefix.
const QString Title = TConversionFixture::Title;
// The program-log line that comes before a run's own lines when the parallel count is more than
// Processors(); the expected lists get it in front through Concat.
constexpr const char* TooManyProcesses = "Number of processes is greater than cpu/core count.";

// std::thread::hardware_concurrency returns 0 when it cannot tell, so the max keeps the count at
// one or more and the rows built from it stay meaningful.
int Processors() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

// first is taken by value and returned with second appended, so Concat({TooManyProcesses}, run)
// gives the warning followed by the run's lines and leaves run unchanged.
TLines Concat(TLines first, const TLines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Counts how often a widget is painted.
class TPaintCounter : public QObject {
public:
    // The filter goes in on construction and comes out on destruction, so the widget must outlive
    // the counter; copying is deleted so that no two counters remove the same filter.
    explicit TPaintCounter(QWidget* widget) : FWidget(widget) { FWidget->installEventFilter(this); }
    ~TPaintCounter() override { FWidget->removeEventFilter(this); }
    TPaintCounter(const TPaintCounter&) = delete;
    TPaintCounter& operator=(const TPaintCounter&) = delete;
    // Only paint events of the watched widget add to it, and from the moment of construction only.
    int Paints = 0;

protected:
    // Returning false hands every event on to the widget, so the counter watches the painting and
    // never stops it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWidget && event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }

private:
    // Not owned: the counter never deletes the widget.
    QWidget* FWidget;
};

} // namespace

class ConversionPlanningTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

private slots:
    // Each test function, and each data row, gets a new fixture, and cleanup drops it, so no book,
    // setting or converter script carries over between them.
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    // Each row is one reason Start refuses to run: no book in the list, an empty or uncreatable
    // output folder, or no output format, together with the exact error text.
    void startRefusesWhatCannotRun_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("outputFolder");
        QTest::addColumn<bool>("withFormat");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty list") << false << "new folder" << true << "Please add files first";
        QTest::newRow("empty output field")
            << true << "" << true << "Unable to create output folder.";
        // blocker.txt is made as a plain file at the start of every row, so a folder below it
        // cannot be created.
        QTest::newRow("output folder blocked by a file")
            << true << "blocker.txt/out" << true << "Unable to create output folder.";
        QTest::newRow("no output format")
            << true << "new folder" << false << "Please choose an output format.";
    }

    void startRefusesWhatCannotRun() {
        QFETCH(bool, withFile);
        QFETCH(QString, outputFolder);
        QFETCH(bool, withFormat);
        QFETCH(QString, message);
        // Made in every row; only the blocked-folder row uses it.
        F->Make("blocker.txt");
        if (withFile)
            F->Drop({F->Make("lib/a.epub")});
        // An empty field stays empty instead of becoming the fixture's root, so the empty-output
        // row really leaves the field blank.
        const std::string out = outputFolder.isEmpty() ? "" : F->At(outputFolder.toStdString());
        F->SetOutputFolder(out);
        F->SetFormat(withFormat ? "MOBI" : "");
        // The log size before Start, so the check further down can prove that the refusal added no
        // line.
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();

        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& box = F->Dialogs().Messages()[0];
        QCOMPARE(QString::fromStdString(box.Text), message);
        QCOMPARE(box.Caption, std::string("Error"));
        QVERIFY(box.Icon == TMsgIcon::miError);
        QCOMPARE(box.Buttons, TMsgButtons(mbOK));
        // A refusal leaves no trace: the panel stays normal, no command or log line is made, the
        // workers stay idle, the output folder is not created and the caption stays plain.
        QVERIFY(F->Main().PanelState() == TPanelState::psNormal);
        QCOMPARE(F->ProgramLog().size(), before);
        QCOMPARE(F->Main().TotalCommandCount(), 0);
        QVERIFY(F->WorkersIdle());
        QVERIFY(!QFileInfo(QString::fromStdString(out)).isDir());
        QCOMPARE(F->Caption(), Title);
    }

    // Two ways to make zero commands: the sources vanish after they are added, or no row is
    // checked.
    void noCommandMadeGivesTheInformationBox_data() {
        QTest::addColumn<bool>("deleteFiles");
        QTest::addColumn<bool>("uncheckRows");
        QTest::newRow("source files deleted since they were added") << true << false;
        QTest::newRow("no row checked") << false << true;
    }

    void noCommandMadeGivesTheInformationBox() {
        QFETCH(bool, deleteFiles);
        QFETCH(bool, uncheckRows);
        const std::string a = F->Make("lib/a.epub");
        const std::string b = F->Make("lib/b.pdf");
        F->Drop({a, b});
        F->SetFormat("MOBI");
        TLines expectedLog;
        // Deleting after the drop keeps both rows in the list, and each missing file is expected
        // to log one line, in list order.
        if (deleteFiles) {
            for (const std::string& path : {a, b}) {
                QFile::remove(QString::fromStdString(path));
                expectedLog.push_back("Unable to find file " + path + " to create commands.");
            }
        }
        if (uncheckRows) {
            F->SetChecked(0, false);
            F->SetChecked(1, false);
        }
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();

        // In the unchecked row expectedLog stays empty, so nothing may be logged there at all.
        QCOMPARE(F->ProgramLog(before), expectedLog);
        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& box = F->Dialogs().Messages()[0];
        QCOMPARE(box.Text,
                 std::string("Did not create any commands. Perhaps source files no longer exist?"));
        QCOMPARE(box.Caption, std::string("Info"));
        QVERIFY(box.Icon == TMsgIcon::miInformation);
        QVERIFY(F->Main().PanelState() == TPanelState::psNormal);
        QVERIFY(!F->ConvertPanelShown());
        QVERIFY(!F->PosTimer().isActive());
        QCOMPARE(F->Caption(), Title);
        // One empty line means no "Process" header and no command was written.
        QCOMPARE(F->Log(lkCommand), TLines{""});
        QVERIFY(F->Converter().Invocations().empty());
    }

    // The generation panel's bar moved for every book and was painted at once each time: a long
    // list spent more on those pictures than on making its commands. Now at most ten a second.
    void makingCommandsPaintsItsBarAtTheRunsPace() {
        // Three hundred books are enough for the making of commands to last several 100 ms beats.
        constexpr int books = 300;
        std::vector<std::string> files;
        for (int i = 0; i < books; ++i)
            files.push_back(F->Make("lib/p" + std::to_string(i) + ".epub"));
        F->Drop(files);
        // Unchecked rows are walked as the others, and no converter starts.
        for (int row = 0; row < books; ++row)
            F->SetChecked(row, false);
        F->SetFormat("MOBI");
        // The window is shown on screen first; a window that is not exposed would paint nothing
        // and pass the check whatever the bar did.
        QVERIFY(QTest::qWaitForWindowExposed(&F->Main()));
        // Counting starts only now, so the window's first pictures are not charged to the run.
        const TPaintCounter bar(F->Control<QProgressBar>("CreateCMDBar"));
        QElapsedTimer clock;
        clock.start();
        F->ClickStart();
        // Elapsed milliseconds divided by 100: a run of 1250 ms gives 12 beats, and the check then
        // allows at most 14 paints.
        const qint64 beats = clock.elapsed() / 100;

        // The bar reaches all 300 although every row is unchecked, which shows that each row was
        // walked.
        QCOMPARE(F->Control<QProgressBar>("CreateCMDBar")->value(), books);
        QVERIFY2(bar.Paints <= beats + 2,
                 qPrintable(QString("%1 pictures in %2 beats").arg(bar.Paints).arg(beats)));
        // The one box is the no-command information box, as no row was checked.
        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        QVERIFY(F->Main().PanelState() == TPanelState::psNormal);
    }

    // With 8 processors the rows expect 1, 8, 9 with the warning, and 8 for no selection; with 20
    // processors the default is capped at 16.
    void parallelCountAndTheProcessorWarning_data() {
        QTest::addColumn<int>("chosen"); // 0: no entry selected
        QTest::addColumn<int>("used");
        QTest::addColumn<bool>("warned");
        const int processors = Processors();
        const int byDefault = std::min(processors, 16);
        QTest::newRow("one") << 1 << 1 << false;
        QTest::newRow("as many as processors") << byDefault << byDefault << false;
        QTest::newRow("more than processors") << processors + 1 << processors + 1 << true;
        QTest::newRow("none selected: the default") << 0 << byDefault << false;
    }

    void parallelCountAndTheProcessorWarning() {
        QFETCH(int, chosen);
        QFETCH(int, used);
        QFETCH(bool, warned);
        // Only a row whose expected count is more than 16 is skipped, so the cap of the choice
        // never fails the test on a large machine.
        if (used > 16)
            QSKIP("this machine has more processors than parallel conversions can be chosen");
        std::vector<std::string> files;
        for (int i = 0; i < 3; ++i)
            files.push_back(F->Make("lib/" + std::to_string(i) + ".epub"));
        F->Drop(files);
        F->SetFormat("MOBI");
        F->SetParallel(chosen);
        const std::size_t before = F->ProgramLog().size();
        QVERIFY(F->RunToTheEnd());

        // The program-log lines of a finished three-book run, in order, with or without the
        // warning in front.
        const TLines run{"Converting 3 files.",
                         "Using " + std::to_string(used) + " threads.",
                         "",
                         "Converted 3 of 3 books.",
                         "Finished converting.",
                         "==END==",
                         ""};
        QCOMPARE(F->ProgramLog(before), warned ? Concat({TooManyProcesses}, run) : run);
        const TLines commands = F->Log(lkCommand);
        // The workers the commands were dealt to; one that ran out may take over another's.
        const auto workers = std::count_if(commands.begin(), commands.end(), [](const auto& line) {
            return line.starts_with("Process ") && line.ends_with(" commands:");
        });
        QCOMPARE(workers, static_cast<long>(std::min(used, 3)));
    }

    void sevenRowsOverThreeWorkers() {
        // Each conversion blocks until ReleaseAll, so the state in the middle of the run can be
        // checked before any book ends.
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        std::vector<std::string> files;
        for (int i = 0; i < 7; ++i)
            files.push_back(F->Make("lib/r" + std::to_string(i) + ".epub"));
        F->Drop(files);
        F->SetFormat("MOBI");
        F->SetParallel(3);
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();

        const auto line = [&](int row) {
            return CommandLogLine(files[static_cast<std::size_t>(row)],
                                  F->Out("r" + std::to_string(row) + ".mobi"));
        };
        // Rows are dealt in turn: row i goes to worker i % 3 + 1, so worker 1 gets 0, 3 and 6,
        // worker 2 gets 1 and 4, and worker 3 gets 2 and 5.
        QCOMPARE(F->Log(lkCommand), (TLines{"Process 1 commands:", line(0), line(3), line(6),
                                            "Process 2 commands:", line(1), line(4),
                                            "Process 3 commands:", line(2), line(5), ""}));
        const TLines run{"Converting 7 files.", "Using 3 threads.", ""};
        // The warning appears only on a machine with fewer than three processors.
        QCOMPARE(F->ProgramLog(before), Processors() < 3 ? Concat({TooManyProcesses}, run) : run);
        QCOMPARE(F->Main().TotalCommandCount(), 7);
        QCOMPARE(F->Label(), QString("0/7"));
        QCOMPARE(F->Control<QProgressBar>("ProgressBar")->maximum(), 7);
        QCOMPARE(F->Caption(), "[0 %] " + Title);
        QVERIFY(F->Converting());
        QVERIFY(F->ConvertPanelShown());
        QVERIFY(F->PosTimer().isActive());
        // Three conversions at once, and none has ended yet.
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(3), ChildTimeout);
        QCOMPARE(F->Caption(), "[0 %] " + Title);
        QCOMPARE(F->Label(), QString("0/7"));

        // Once the scripts are released every row ends Done and the label reaches 7/7.
        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->Label(), QString("7/7"));
        QCOMPARE(F->ProgressRows().size(), std::size_t(7));
        for (const std::string& row : F->ProgressRows())
            QVERIFY2(row.ends_with("|Done"), row.c_str());
    }

    void sameFormatRules_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("skipOption");
        QTest::addColumn<bool>("parentOption");
        // The output below the output folder, or what the program log says instead.
        QTest::addColumn<QString>("outcome");
        // The comparison ignores case, so A.EPUB counts as EPUB and is skipped while skipOption is
        // on.
        QTest::newRow("capitals are the same format")
            << "lib/A.EPUB"
            << "EPUB" << true << false
            << "Ignoring A.EPUB because it has the same format as the selectd output format";
        // The whole extension is compared, not its start, so txt is converted to txtz.
        QTest::newRow("txt is not txtz") << "lib/b.txt"
                                         << "TXTZ" << true << false << "b.txtz";
        QTest::newRow("option off: a copy in the output folder")
            << "lib/a.epub"
            << "EPUB" << false << false << "a.epub";
        // With the option off, the output out/a.epub would be the source itself, so the book is
        // skipped with the overwrite note.
        QTest::newRow("option off: source in the output folder")
            << "out/a.epub"
            << "EPUB" << false << false << "overwrite";
        // With the parent option, out/Sci-Fi/a.epub would be written to out/Sci-Fi/a.epub, its own
        // path, so it is skipped too.
        QTest::newRow("option off: source in its parent folder below the output folder")
            << "out/Sci-Fi/a.epub"
            << "EPUB" << false << true << "overwrite";
    }

    void sameFormatRules() {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(bool, skipOption);
        QFETCH(bool, parentOption);
        QFETCH(QString, outcome);
        F->Converter().Install(TFakeConverter::WriteOutput());
        const std::string path = F->Make(source.toStdString());
        // A book of another format beside it is converted either way.
        const std::string other = F->Make("lib/other.pdf");
        F->Drop({path, other});
        F->SetFormat(format);
        F->SetSkipSameFormat(skipOption);
        F->SetParentFolder(parentOption);
        F->SetParallel(2);
        const std::size_t before = F->ProgramLog().size();
        QVERIFY(F->RunToTheEnd());

        // With the parent option, lib/other.pdf goes to out/lib/other.<format>; the format is
        // lowered, so EPUB becomes ".epub".
        const std::string otherOutput =
            F->Out((parentOption ? "lib/other." : "other.") + format.toLower().toStdString());
        TArguments converted{{other, otherOutput}};
        TLines notes;
        if (outcome == "overwrite")
            notes.push_back("Skipping " + path + " because its output would overwrite it.");
        else if (outcome.startsWith("Ignoring"))
            notes.push_back(outcome.toStdString());
        else
            converted.push_back({path, F->Out(outcome.toStdString())});
        // Sorted so that the comparison does not depend on which of the two workers finished
        // first.
        std::sort(converted.begin(), converted.end());
        QCOMPARE(F->Converter().Invocations(), converted);
        const std::string count = std::to_string(converted.size());
        QCOMPARE(F->ProgramLog(before),
                 Concat(notes, {"Converting " + count + " files.", "Using 2 threads.", "",
                                "Converted " + count + " of " + count + " books.",
                                "Finished converting.", "==END==", ""}));
        // The source still holds "book", so no skipped or converted source was written over.
        QCOMPARE(Contents(path), std::string("book"));
    }

    // The parent option adds the source's folder name both to the output path and to the run
    // panel's row.
    void parentFolderOption_data() {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("caption");
        QTest::newRow("on") << true << "Sci-Fi/a.mobi"
                            << "Sci-Fi/a.epub";
        QTest::newRow("off") << false << "a.mobi"
                             << "a.epub";
    }

    void parentFolderOption() {
        QFETCH(bool, option);
        QFETCH(QString, output);
        QFETCH(QString, caption);
        F->Converter().Install(TFakeConverter::WriteOutput());
        const std::string source = F->Make("lib/Sci-Fi/a.epub");
        F->Drop({source});
        F->SetFormat("MOBI");
        F->SetParentFolder(option);
        QVERIFY(F->RunToTheEnd());

        QCOMPARE(F->Converter().Invocations(),
                 (TArguments{{source, F->Out(output.toStdString())}}));
        QCOMPARE(F->ProgressRows(), TLines{caption.toStdString() + "|Done"});
        // The fake converter writes its source path into the output, so this shows which command
        // wrote the file.
        QCOMPARE(Contents(F->Out(output.toStdString())), source);
        // The Sci-Fi folder below the output exists only when the option is on.
        QCOMPARE(QFileInfo(QString::fromStdString(F->Out("Sci-Fi"))).isDir(), option);
    }

    // Outputs that would collide get " (2)", " (3)" in the order the books were added.
    void noTwoCommandsShareAnOutput_data() {
        // Sources, as added; each converted one as "source > output below the output folder".
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<bool>("parentOption");
        QTest::addColumn<QStringList>("conversions");
        QTest::newRow("two formats of one book")
            << QStringList{"lib/a.epub", "lib/a.pdf"} << false
            << QStringList{"lib/a.epub > a.mobi", "lib/a.pdf > a (2).mobi"};
        QTest::newRow("three books of one name")
            << QStringList{"x/a.epub", "y/a.epub", "z/a.txt"} << false
            << QStringList{"x/a.epub > a.mobi", "y/a.epub > a (2).mobi", "z/a.txt > a (3).mobi"};
        QTest::newRow("parent folders keep them apart")
            << QStringList{"x/a.epub", "y/a.epub"} << true
            << QStringList{"x/a.epub > x/a.mobi", "y/a.epub > y/a.mobi"};
        // The listed a.mobi is skipped as already in the format, and stays untouched.
        QTest::newRow("a listed source is no output")
            << QStringList{"lib/a.epub", "out/a.mobi"} << false
            << QStringList{"lib/a.epub > a (2).mobi"};
    }

    void noTwoCommandsShareAnOutput() {
        QFETCH(QStringList, sources);
        QFETCH(bool, parentOption);
        QFETCH(QStringList, conversions);
        F->Converter().Install(TFakeConverter::WriteOutput());
        std::vector<std::string> paths;
        for (const QString& source : sources)
            paths.push_back(F->Make(source.toStdString()));
        // Adding through the dialog takes every listed path, the already-converted a.mobi
        // included, and the count proves it.
        F->AddThroughDialog(paths);
        QCOMPARE(F->Main().FileCount(), static_cast<int>(sources.size()));
        F->SetFormat("MOBI");
        F->SetParentFolder(parentOption);
        F->SetSkipSameFormat(true);
        F->SetParallel(2);
        QVERIFY(F->RunToTheEnd());

        TArguments expected;
        for (const QString& conversion : conversions) {
            // Each entry is "source > output", split into the converter's two arguments.
            const QStringList parts = conversion.split(" > ");
            expected.push_back({F->At(parts[0].toStdString()), F->Out(parts[1].toStdString())});
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(F->Converter().Invocations(), expected);
        // Each output holds what its own conversion wrote.
        for (const auto& arguments : expected)
            QCOMPARE(Contents(arguments[1]), arguments[0]);
        // Every source still holds "book", so no command wrote into a listed source.
        for (const std::string& path : paths)
            QCOMPARE(Contents(path), std::string("book"));
    }

    // Paths with quotes, blanks, a leading dash, a line break, shell substitutions and UTF-8 must
    // reach the converter as single, literal arguments.
    void awkwardPathsReachTheConverterIntact() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        // The folder carries a quote, an apostrophe, "-v" and $(id) as well, and appears in every
        // source and output path.
        const std::string folder = "Tom's \"best\" -v $(id)";
        const std::vector<std::string> names{"-leading dash.epub",
                                             "two  blanks .epub",
                                             "quote\" and 'apostrophe'.epub",
                                             "line\nbreak.epub",
                                             "$(touch pwned).epub",
                                             "back\\slash `id` ;&|*?.epub",
                                             "\xc3\xa9t\xc3\xa9 \xe2\x80\x94 unicode.epub"};
        std::vector<std::string> sources;
        for (const std::string& name : names)
            sources.push_back(F->Make("lib/" + folder + "/" + name));
        F->Drop(sources);
        QCOMPARE(F->Main().FileCount(), static_cast<int>(names.size()));
        // The output folder holds $HOME and quotes, which must stay literal in the output paths.
        const std::string out = F->At("out put $HOME 'x'");
        F->SetOutputFolder(out);
        F->SetFormat("MOBI");
        F->SetParentFolder(true);
        F->SetParallel(2);
        QVERIFY(F->RunToTheEnd());

        TArguments expected;
        TLines rows;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Drops the five characters of ".epub": "-leading dash.epub" becomes "-leading dash".
            const std::string stem = names[i].substr(0, names[i].size() - 5);
            // The parent option is on, so each output lands below the output folder under the
            // source's folder name.
            expected.push_back({sources[i], out + "/" + folder + "/" + stem + ".mobi"});
            // With the parent option, each row's caption carries the folder name before the file
            // name.
            rows.push_back(folder + "/" + names[i] + "|Done");
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(F->Converter().Invocations(), expected);
        // Sorted on both sides, because with two workers the order of the rows follows whichever
        // book finishes first.
        QCOMPARE(Sorted(F->ProgressRows()), Sorted(rows));
        for (const auto& arguments : expected)
            QCOMPARE(Contents(arguments[1]), arguments[0]);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ConversionPlanningTest)
#include "ConversionPlanning_test.moc"
