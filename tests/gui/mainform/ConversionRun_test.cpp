// A conversion run as the window shows it: progress, failed conversions, Stop, closing the window
// during a run, and a run that follows a stopped one. Scripts stand in for the converter.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "core/engine/ConversionWorker.h"

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

using TLines = std::vector<std::string>;
using TArguments = std::vector<std::vector<std::string>>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;
const QString Title = TConversionFixture::Title;

// A converter that talks like one: a few lines on standard output, a warning on standard error.
std::string ChattyConverter(const std::string& onBadSource) {
    return "echo \"Converting $1\"\n"
           "echo \"  keeping the cover  \"\n"
           "echo \"warning: no fonts embedded\" >&2\n"
           "case \"$1\" in *bad*) " +
           onBadSource +
           ";; esac\n"
           "echo \"Output saved to $2\"\n" +
           TFakeConverter::WriteOutput();
}

} // namespace

class ConversionRunTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

    // Waits until the given number of converters have started, each with its helper.
    bool ConvertersWithHelpers(std::size_t scripts) const {
        return QTest::qWaitFor(
            [&] {
                return F->Converter().Scripts().size() == scripts &&
                       F->Converter().Helpers().size() == scripts;
            },
            ChildTimeout);
    }
    // The converters and their helpers.
    std::vector<pid_t> Processes() const {
        std::vector<pid_t> pids = F->Converter().Scripts();
        for (pid_t helper : F->Converter().Helpers())
            pids.push_back(helper);
        return pids;
    }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    void eachEndAdvancesTheProgressAndTheNextTickClosesTheRun() {
        F->Drop({F->Make("lib/a.epub"), F->Make("lib/b.epub"), F->Make("lib/c.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        // Each caption as it is set, with the counter at that moment, and each tick of the
        // progress timer once the window has handled it.
        QObject watch;
        QStringList events;
        connect(&F->Main(), &QWidget::windowTitleChanged, &watch,
                [&](const QString& caption) { events << caption + " | " + F->Label(); });
        connect(&F->PosTimer(), &QTimer::timeout, &watch, [&] { events << "tick"; });
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();
        QVERIFY(F->Converting());
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        QStringList captions = events;
        captions.removeAll("tick");
        QCOMPARE(captions, (QStringList{"[0 %] " + Title + " | 0/3", "[33%] " + Title + " | 1/3",
                                        "[66%] " + Title + " | 2/3", "[100%] " + Title + " | 3/3",
                                        Title + " | 3/3"}));
        // No tick passes between the last end and the close: the first one closes the run.
        const qsizetype last = events.indexOf("[100%] " + Title + " | 3/3");
        QCOMPARE(events.mid(last + 1, 2), (QStringList{Title + " | 3/3", "tick"}));
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converting 3 files.", "Using 1 threads.", "", "Converted 3 of 3 books.",
                         "Finished converting.", "==END==", ""}));
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done", "c.epub|Done"}));
        QVERIFY(!F->ConvertPanelShown());
        QVERIFY(!F->PosTimer().isActive());
        QVERIFY(F->Log(lkError).empty());
    }

    void aFailedConversionLeavesItsWholeOutputInTheErrorLog_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("ending");
        QTest::newRow("exit code 1") << "echo \"error: cannot parse $1\"; exit 1"
                                     << "Exit code 1";
        QTest::newRow("crash") << "echo \"error: cannot parse $1\"; ulimit -c 0; kill -SEGV $$"
                               << "Ended by signal 11";
    }

    void aFailedConversionLeavesItsWholeOutputInTheErrorLog() {
        QFETCH(QString, failure);
        QFETCH(QString, ending);
        F->Converter().Install(ChattyConverter(failure.toStdString()));
        const std::string good = F->Make("lib/Sci-Fi/good.epub");
        const std::string bad = F->Make("lib/Sci-Fi/bad.epub");
        F->Drop({good, bad});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->SetParentFolder(true);
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        QCOMPARE(F->ProgressRows(), (TLines{"Sci-Fi/good.epub|Done", "Sci-Fi/bad.epub|Error"}));
        QCOMPARE(F->Log(lkError),
                 (TLines{"Process 1 error log:", "Problematic file is Sci-Fi/bad.epub",
                         "Converting " + bad, "  keeping the cover  ", "warning: no fonts embedded",
                         "error: cannot parse " + bad, "", ending.toStdString()}));
        // A run whose last conversion failed ends like any other.
        QCOMPARE(F->Label(), QString("2/2"));
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converting 2 files.", "Using 1 threads.", "", "Converted 1 of 2 books.",
                         "Failed: 1.", "Finished converting.", "==END==", ""}));
        QCOMPARE(F->Caption(), Title);
    }

    void stopAnsweredNoLetsTheRunGoOn() {
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/a.epub"), F->Make("lib/b.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(2);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(2), ChildTimeout);
        const std::size_t before = F->ProgramLog().size();
        F->ClickStop(mbNo);

        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& question = F->Dialogs().Messages().back();
        QCOMPARE(question.Text, std::string("Stop converting?"));
        QCOMPARE(question.Caption, std::string("Question"));
        QCOMPARE(question.Buttons, TMsgButtons(mbYes | mbNo));
        QVERIFY(question.Icon == TMsgIcon::miQuestion);
        QVERIFY(F->Converting());
        QVERIFY(F->ConvertPanelShown());
        QVERIFY(F->PosTimer().isActive());
        QCOMPARE(F->Caption(), "[0 %] " + Title);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Converting", "b.epub|Converting"}));
        for (pid_t script : F->Converter().Scripts())
            QVERIFY(Alive(script));
        QCOMPARE(F->ProgramLog().size(), before);

        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done"}));
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converted 2 of 2 books.", "Finished converting.", "==END==", ""}));
    }

    void stopAnsweredYesEndsEveryProcessOfTheRun() {
        F->Converter().Install(TFakeConverter::StartHelperAndWait());
        F->Drop({F->Make("lib/a.epub"), F->Make("lib/b.epub"), F->Make("lib/c.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(2);
        F->ClickStart();
        QVERIFY(ConvertersWithHelpers(2));
        const std::vector<pid_t> processes = Processes();
        for (pid_t pid : processes)
            QVERIFY(Alive(pid));
        const std::size_t before = F->ProgramLog().size();
        F->ClickStop(mbYes);

        // The run is over at once.
        QVERIFY(!F->Converting());
        QVERIFY(!F->ConvertPanelShown());
        QVERIFY(!F->PosTimer().isActive());
        QCOMPARE(F->Caption(), Title);
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converted 0 of 3 books.", "Stopped by user.", "==END==", ""}));
        QCOMPARE(F->ProgressRows(),
                 (TLines{"a.epub|Stopped", "b.epub|Stopped", "c.epub|Not started"}));
        // Both converters and what each of them started are gone.
        QTRY_VERIFY_WITH_TIMEOUT(NoneAlive(processes), ChildTimeout);

        // The ends of the stopped converters arrive later; they mark nothing, count nothing and
        // start nothing, and no tick of the timer closes the run a second time.
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
        QTest::qWait(F->PosTimer().interval() + 100);
        QCOMPARE(F->ProgressRows(),
                 (TLines{"a.epub|Stopped", "b.epub|Stopped", "c.epub|Not started"}));
        QCOMPARE(F->Converter().Invocations().size(), std::size_t(2));
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converted 0 of 3 books.", "Stopped by user.", "==END==", ""}));
        QCOMPARE(F->Label(), QString("0/3"));
        QCOMPARE(F->Main().Worker(0).FilesDone() + F->Main().Worker(1).FilesDone(), 0);
        QVERIFY(F->Log(lkError).empty());
    }

    // The question is modal: the run may end while it is open.
    void stopConfirmedAfterTheRunHasEndedChangesNothing() {
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/a.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(1), ChildTimeout);
        const std::size_t before = F->ProgramLog().size();
        bool endedWhileAsking = false;
        F->Dialogs().OnMessage([&](const TMessage&) {
            F->Converter().ReleaseAll();
            endedWhileAsking = QTest::qWaitFor([&] { return !F->Converting(); }, ChildTimeout);
        });
        F->ClickStop(mbYes);

        QVERIFY(endedWhileAsking);
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converted 1 of 1 books.", "Finished converting.", "==END==", ""}));
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|Done"});
        QCOMPARE(F->Caption(), Title);
    }

    void closingTheWindowDuringARunEndsEveryProcessOfIt() {
        F->Converter().Install(TFakeConverter::StartHelperAndWait());
        F->Drop({F->Make("lib/a.epub"), F->Make("lib/b.epub"), F->Make("lib/c.epub"),
                 F->Make("lib/d.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(2);
        F->ClickStart();
        QVERIFY(ConvertersWithHelpers(2));
        const std::vector<pid_t> processes = Processes();
        bool closed = false;
        QObject watch;
        connect(&F->Main(), &TMainForm::Closed, &watch, [&] { closed = true; });
        F->Main().close();

        QVERIFY(closed);
        QVERIFY(F->Dialogs().Messages().empty()); // closing does not ask
        QTRY_VERIFY_WITH_TIMEOUT(NoneAlive(processes), ChildTimeout);
        // Once the ends are in, no worker goes on with its queue: the next conversion of each
        // would have started in the same step.
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
        QCOMPARE(F->Converter().Invocations().size(), std::size_t(2));
        // Closing ends the conversions without a word: the queued rows are left as they were.
        QCOMPARE(F->ProgressRows(),
                 (TLines{"a.epub|Stopped", "b.epub|Stopped", "c.epub|Waiting", "d.epub|Waiting"}));
        QVERIFY(F->Log(lkError).empty());
    }

    void lateEndOfAStoppedConverterTouchesNothingOfTheNextRun() {
        // The helper leaves the converter's process group, so Stop does not end it, and it holds
        // the converter's output open: the end of the stopped converter is reported late, after
        // the grace period for the last output.
        F->Converter().Install(TFakeConverter::StartHelperAndWait(true));
        const std::string old = F->Make("lib/old.epub");
        F->Drop({old});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->ClickStart();
        QVERIFY(ConvertersWithHelpers(1));
        const pid_t converter = F->Converter().Scripts()[0];
        const pid_t escaped = F->Converter().Helpers()[0];
        F->ClickStop(mbYes);
        QTRY_VERIFY_WITH_TIMEOUT(!Alive(converter), ChildTimeout);
        QVERIFY(Alive(escaped));

        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        const std::string next = F->Make("lib/new.epub");
        F->Drop({next});
        F->SetChecked(0, false);
        const std::size_t before = F->ProgramLog().size();
        F->ClickStart();
        QVERIFY(F->Converting());
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(1), ChildTimeout);
        ::kill(escaped, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!Alive(escaped), ChildTimeout);
        // The old output closes now, if the grace period has not ended its reading already; an
        // end reported for it would arrive within moments.
        QTest::qWait(300);
        QCOMPARE(F->ProgressRows(), TLines{"new.epub|Converting"});
        QCOMPARE(F->Label(), QString("0/1"));
        QCOMPARE(F->Caption(), "[0 %] " + Title);
        QVERIFY(F->Converting());
        QVERIFY(F->Log(lkError).empty());

        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), TLines{"new.epub|Done"});
        QCOMPARE(F->Label(), QString("1/1"));
        QCOMPARE(F->Main().Worker(0).FilesDone(), 1);
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converting 1 files.", "Using 1 threads.", "", "Converted 1 of 1 books.",
                         "Finished converting.", "==END==", ""}));
        QCOMPARE(F->Log(lkCommand),
                 (TLines{"Process 1 commands:", CommandLogLine(next, F->Out("new.mobi")), ""}));
        QCOMPARE(F->Converter().Invocations(),
                 (TArguments{{next, F->Out("new.mobi")}, {old, F->Out("old.mobi")}}));
    }

    void parallelWorkersShareTheCheckedRowsAndConvertAtOnce() {
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        std::vector<std::string> files;
        for (const char* name : {"r0.epub", "r1.epub", "r2.epub", "r3.epub", "r4.epub"})
            files.push_back(F->Make(std::string("lib/") + name));
        F->Drop(files);
        F->SetChecked(1, false);
        F->SetChecked(3, false);
        F->SetFormat("MOBI");
        F->SetParallel(2);
        F->ClickStart();

        const auto line = [&](const char* name) {
            return CommandLogLine(F->At(std::string("lib/") + name + ".epub"),
                                  F->Out(std::string(name) + ".mobi"));
        };
        QCOMPARE(F->Log(lkCommand), (TLines{"Process 1 commands:", line("r0"), line("r4"),
                                            "Process 2 commands:", line("r2"), ""}));
        // Two conversions wait at the same time: each has begun before the other ended.
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(2), ChildTimeout);
        QCOMPARE(F->Converter().Invocations(),
                 (TArguments{{files[0], F->Out("r0.mobi")}, {files[2], F->Out("r2.mobi")}}));

        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"r0.epub|Done", "r2.epub|Done", "r4.epub|Done"}));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ConversionRunTest)
#include "ConversionRun_test.moc"
