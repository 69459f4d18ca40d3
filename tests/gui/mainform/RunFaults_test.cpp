// A hostile run as the window shows it: converters that lie about their success, crash or are
// stopped while writing, a converter that is missing, a detached process that keeps the output
// open, an output folder that cannot be made, and one whose parent folder is on another file
// system. Scripts stand in for the converter.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "core/diagnostics/LogLines.h"
#include "core/engine/ConsoleFolder.h"
#include "core/engine/WorkFolder.h"
#include "gui/platform/TerminationSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

using TLines = std::vector<std::string>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

// Every file and folder below folder, as paths relative to it, sorted.
TLines Tree(const std::string& folder) {
    TLines entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.push_back(std::filesystem::relative(entry.path(), folder).string());
    return Sorted(entries);
}

} // namespace

class RunFaultsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

    void PrepareRun(const std::vector<std::string>& books) {
        F->Drop(books);
        F->SetFormat("MOBI");
        F->SetParallel(1);
    }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    // Only a finished book gets its final name; whatever a failed conversion wrote is gone.
    void aBookReachesItsNameOnlyWhenItsConversionSucceeded_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("ending"); // the last lines of the error block
        QTest::newRow("written") << "printf book > \"$2\""
                                 << "Done" << QStringList{};
        QTest::newRow("exit 0 without output")
            << "exit 0"
            << "Error" << QStringList{"Exit code 0", "No output file was written: "};
        QTest::newRow("exit 0 with an empty output")
            << ": > \"$2\""
            << "Error" << QStringList{"Exit code 0", "No output file was written: "};
        QTest::newRow("exit 1 after a partial book") << "printf part > \"$2\"; exit 1"
                                                     << "Error" << QStringList{"Exit code 1"};
        QTest::newRow("crash after a partial book")
            << "printf part > \"$2\"; ulimit -c 0; kill -SEGV $$"
            << "Error" << QStringList{"Ended by signal 11"};
    }

    void aBookReachesItsNameOnlyWhenItsConversionSucceeded() {
        QFETCH(QString, body);
        QFETCH(QString, state);
        QFETCH(QStringList, ending);
        F->Converter().Install("echo converting\n" + body.toStdString() + "\n");
        F->SetParentFolder(true);
        PrepareRun({F->Make("lib/Sci-Fi/a.epub")});
        QVERIFY(F->RunToTheEnd());

        const std::string final = F->Out("Sci-Fi/a.mobi");
        QCOMPARE(F->ProgressRows(), TLines{"Sci-Fi/a.epub|" + state.toStdString()});
        TLines expected;
        if (!ending.isEmpty())
            expected = {"Process 1 error log:", "Problematic file is Sci-Fi/a.epub", "converting",
                        ""};
        for (const QString& line : ending)
            expected.push_back(line.toStdString() + (line.endsWith(": ") ? final : ""));
        QCOMPARE(F->Log(lkError), expected);
        QCOMPARE(QFileInfo::exists(QString::fromStdString(final)), state == "Done");
        // The work folder holds nothing of the run's conversions.
        TLines tree{"Sci-Fi"};
        if (state == "Done")
            tree.push_back("Sci-Fi/a.mobi");
        TLines left = Tree(F->Out(""));
        std::erase_if(left, [](const std::string& p) { return p.starts_with(".shelfshift-work"); });
        QCOMPARE(left, tree);
        QCOMPARE(F->Converter().Invocations().at(0).at(1), final);
    }

    void stopLeavesNoPartialBook() {
        F->Converter().Install("printf part > \"$2\"\n" + TFakeConverter::WaitForRelease());
        PrepareRun({F->Make("lib/a.epub")});
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(1), ChildTimeout);
        F->ClickStop(mbYes);
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|Stopped"});
        QVERIFY(!QFileInfo::exists(QString::fromStdString(F->Out("a.mobi"))));
        for (const std::string& path : Tree(F->Out("")))
            QVERIFY2(!path.ends_with(".mobi"), path.c_str());
    }

    // A program killed during a run leaves its work folder; the next run into that folder
    // removes it.
    void leftoversOfAKilledProgramGoAtTheNextRun() {
        const std::string left = F->Make("out/.shelfshift-work/run-killed/1/old.mobi", "part");
        F->Make("out/.shelfshift-work/run-killed/lock", "");
        PrepareRun({F->Make("lib/a.epub")});
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|Done"});
        QVERIFY(!QFileInfo::exists(QString::fromStdString(left)));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(F->Out("old.mobi"))));
    }

    // Without a converter every command ends at once as failed, with the reason, and the run
    // comes to its end instead of waiting for ever.
    void aMissingConverterEndsTheRunWithTheReason() {
        const std::string converter = F->Folder().FilePath("Calibre/ebook-convert");
        PrepareRun({F->Make("lib/a.epub"), F->Make("lib/b.epub")});
        QVERIFY(QFile::remove(QString::fromStdString(converter)));
        const std::size_t before = F->ProgramLog().size();
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Error", "b.epub|Error"}));
        QCOMPARE(F->Label(), QString("2/2"));
        QCOMPARE(F->Log(lkError), (TLines{"Process 1 error log:", "Problematic file is a.epub",
                                          "Can not find the converter " + converter,
                                          "Process 1 error log:", "Problematic file is b.epub",
                                          "Can not find the converter " + converter}));
        QCOMPARE(F->ProgramLog(before),
                 (TLines{"Converting 2 files.", "Using 1 threads.", "", "Converted 0 of 2 books.",
                         "Failed: 2.", "Finished converting.", "==END==", ""}));
    }

    // A process that the converter leaves behind in a session of its own keeps the output pipe
    // open; the conversion ends all the same once the converter has.
    void aDetachedProcessHoldingTheOutputDoesNotHoldTheRow() {
        F->Converter().Install(
            "setsid sh -c ': > \"$1/helper.$$\"; exec sleep 300' helper \"$REC\" &\n"
            "while [ -z \"$(ls \"$REC\" | grep helper)\" ]; do sleep 0.02; done\n" +
            TFakeConverter::WriteOutput());
        PrepareRun({F->Make("lib/a.epub")});
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|Done"});
        QCOMPARE(F->Label(), QString("1/1"));
        QCOMPARE(F->Converter().Helpers().size(), std::size_t(1));
        QVERIFY(Alive(F->Converter().Helpers()[0]));
    }

    // A chatty converter costs a bounded tail in memory; a failed one leaves its whole output in
    // a file below the cache folder, which its error block names; a successful one leaves none.
    void aChattyConvertersWholeOutputIsKeptInAFile() {
        F->Converter().Install("i=0; while [ $i -lt 3000 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                               "case \"$1\" in *bad*) exit 1;; esac\n" +
                               TFakeConverter::WriteOutput());
        PrepareRun({F->Make("lib/bad.epub"), F->Make("lib/good.epub")});
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(F->ProgressRows(), (TLines{"bad.epub|Error", "good.epub|Done"}));

        const std::string folder = TMainForm::ConsoleFolder();
        QVERIFY(folder.starts_with(F->Folder().FilePath("cache/")));
        const TLines files = Tree(folder);
        QCOMPARE(files.size(), std::size_t(1));
        QVERIFY(files[0].starts_with("bad.epub-"));
        const std::string file = folder + "/" + files[0];
        QFile whole(QString::fromStdString(file));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArrayList written = whole.readAll().split('\n');
        QCOMPARE(written.size(), qsizetype(3002)); // the lines, the empty last one, its end
        QCOMPARE(written[2999], QByteArray("line 2999"));

        const TLines errors = F->Log(lkError);
        QCOMPARE(errors.size(), std::size_t(2 + 1 + 1000 + 1));
        QCOMPARE(errors[2], "(2001 earlier lines are in " + file + ")");
        QCOMPARE(errors[3], std::string("line 2001"));
        QCOMPARE(errors.back(), std::string("Exit code 1"));
    }

    // The error log view has a limit; its last line says where the rest is.
    void theErrorLogStopsAtItsLimitSayingWhereTheRestIs() {
        TLines output(kErrorLogLimit, "output line");
        F->Main().SaveToLog(0, output, "a.epub");
        F->Main().SaveToLog(1, {"more"}, "b.epub");
        const TLines errors = F->Log(lkError);
        QCOMPARE(errors.size(), kErrorLogLimit);
        QCOMPARE(errors[1], std::string("Problematic file is a.epub"));
        QCOMPARE(errors.back(),
                 "The error log is full. The whole output of every failed conversion is in " +
                     TMainForm::ConsoleFolder());
    }

    // SIGTERM, SIGHUP and SIGINT end the program as closing its window does: its conversions
    // end with everything they started, and the settings are kept.
    void aTerminationSignalEndsTheConversionsAndKeepsTheSettings_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void aTerminationSignalEndsTheConversionsAndKeepsTheSettings() {
        QFETCH(int, signal);
        F->Converter().Install(TFakeConverter::StartHelperAndWait());
        PrepareRun({F->Make("lib/a.epub")});
        const QString settings =
            QString::fromStdString(F->Main().AppDataFolder() + "/settings.ini");
        QFile::remove(settings);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Helpers().size(), std::size_t(1), ChildTimeout);
        const std::vector<pid_t> processes{F->Converter().Scripts().at(0),
                                           F->Converter().Helpers().at(0)};
        QSignalSpy closed(&F->Main(), &TMainForm::Closed);
        const TTerminationSignals endOnSignal([&](int) { F->Main().close(); });

        QCOMPARE(::raise(signal), 0);
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, ChildTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!Alive(processes[0]) && !Alive(processes[1]), ChildTimeout);
        QVERIFY(QFile::exists(settings));
    }

    // One box for a folder that cannot be made, however many books go there; its Cancel ends
    // the making of commands and starts no run.
    void cannotCreateFolderAsksOnceAndCancelStartsNoRun_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(mbOK);
        QTest::newRow("Cancel") << int(mbCancel);
    }

    void cannotCreateFolderAsksOnceAndCancelStartsNoRun() {
        QFETCH(int, answer);
        F->Make("out/Sci-Fi", "a file where the folder should be");
        F->SetParentFolder(true);
        PrepareRun({F->Make("lib/Sci-Fi/a.epub"), F->Make("lib/Sci-Fi/b.epub"),
                    F->Make("lib/Sci-Fi/c.epub")});
        F->Dialogs().QueueAnswer(static_cast<TMsgButton>(answer));
        const std::size_t before = F->ProgramLog().size();
        QVERIFY(F->RunToTheEnd());

        const auto& boxes = F->Dialogs().Messages();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].Text, "Can not create folder: " + F->Out("Sci-Fi"));
        if (answer == mbCancel) {
            QVERIFY(F->ProgressRows().empty());
            QVERIFY(F->Converter().Invocations().empty());
            QCOMPARE(F->ProgramLog().size(), before);
            QCOMPARE(F->Main().TotalCommandCount(), 0);
            QVERIFY(F->Main().PanelState() == TPanelState::psNormal);
        } else {
            QCOMPARE(F->ProgressRows().size(), std::size_t(3));
            QCOMPARE(F->Main().TotalCommandCount(), 3);
        }
    }

    // A parent folder in the output folder that is a link onto another file system (a tmpfs
    // here) gets its book all the same, and nothing else.
    void aBookArrivesInAParentFolderOnAnotherFileSystem() {
        QTemporaryDir elsewhere("/dev/shm/shelfshift-test-XXXXXX");
        QVERIFY(elsewhere.isValid());
        std::filesystem::create_directories(F->Out(""));
        std::filesystem::create_directory_symlink(elsewhere.path().toStdString(), F->Out("Sci-Fi"));
        struct stat out {};
        struct stat linked {};
        QCOMPARE(::stat(F->Out("").c_str(), &out), 0);
        QCOMPARE(::stat(F->Out("Sci-Fi").c_str(), &linked), 0);
        if (out.st_dev == linked.st_dev)
            QSKIP("/dev/shm is on the file system of the test's folder");
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->SetParentFolder(true);
        const std::string source = F->Make("lib/Sci-Fi/a.epub");
        PrepareRun({source});
        QVERIFY(F->RunToTheEnd());

        QCOMPARE(F->ProgressRows(), TLines{"Sci-Fi/a.epub|Done"});
        QCOMPARE(F->Log(lkError), TLines{});
        QCOMPARE(Tree(elsewhere.path().toStdString()), TLines{"a.mobi"});
        QFile book(elsewhere.filePath("a.mobi"));
        QVERIFY(book.open(QIODevice::ReadOnly));
        QCOMPARE(book.readAll().toStdString(), source);
    }

    // Earlier runs' whole outputs are kept within a bound: when a run starts, the newest stay up
    // to the bound, the older ones go (four books that printed 100 MB each would be 400 MB).
    void earlierWholeOutputsAreBoundedWhenARunStarts() {
        const std::string folder = TMainForm::ConsoleFolder();
        std::filesystem::create_directories(folder);
        const auto now = std::filesystem::file_time_type::clock::now();
        const std::uintmax_t size = kConsoleFolderBytes * 2 / 5; // sparse: no disk is used
        TLines names;
        for (int i = 0; i < 4; ++i) {
            names.push_back("book" + std::to_string(i) + ".epub-AbC12" + std::to_string(i) +
                            ".txt");
            const std::string file = folder + "/" + names.back();
            std::ofstream{file};
            std::filesystem::resize_file(file, size);
            std::filesystem::last_write_time(file, now - std::chrono::hours(i + 1));
        }
        F->Converter().Install(TFakeConverter::WriteOutput());
        PrepareRun({F->Make("lib/a.epub")});
        QVERIFY(F->RunToTheEnd());
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|Done"});
        QCOMPARE(Tree(folder), (TLines{names[0], names[1]}));
    }

    // Nothing of a run stays in the output folder once it has ended, however it ended: its
    // folder, its lock, the work folder; a Retry opens a new one.
    void theRunsWorkFolderGoesWhenTheRunEnds_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("state");
        QTest::newRow("converted")
            << QString::fromStdString(TFakeConverter::WriteOutput()) << false << "Done";
        QTest::newRow("failed") << "printf part > \"$2\"; exit 1" << false << "Error";
        QTest::newRow("stopped") << QString::fromStdString("printf part > \"$2\"\n" +
                                                           TFakeConverter::WaitForRelease())
                                 << true << "Stopped";
    }

    void theRunsWorkFolderGoesWhenTheRunEnds() {
        QFETCH(QString, body);
        QFETCH(bool, stop);
        QFETCH(QString, state);
        const QString work = QString::fromStdString(F->Out(kWorkFolderName));
        F->Converter().Install(body.toStdString());
        PrepareRun({F->Make("lib/a.epub")});
        if (stop) {
            F->ClickStart();
            QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(1),
                                      ChildTimeout);
            QVERIFY(QFileInfo::exists(work));
            F->ClickStop(mbYes);
        } else {
            QVERIFY(F->RunToTheEnd());
        }
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|" + state.toStdString()});
        QVERIFY(!QFileInfo::exists(work));
        if (state == "Done")
            return;

        F->Converter().Install(TFakeConverter::WriteOutput());
        F->ClickRetry();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), TLines{"a.epub|Done"});
        QVERIFY(QFileInfo::exists(QString::fromStdString(F->Out("a.mobi"))));
        QVERIFY(!QFileInfo::exists(work));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(RunFaultsTest)
#include "RunFaults_test.moc"
