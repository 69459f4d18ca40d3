// Workers that run out of work take over commands still queued at the busiest other worker.
#include "ConversionFixture.h"
#include "GuiTestMain.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

using TLines = std::vector<std::string>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

} // namespace

class WorkerTakeOverTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    // P = 3 and seven books dealt a d g | b e | c f; a holds its worker until released. The
    // other two run out and take over g, then d, the last queued of the worker with most left.
    void idleWorkersTakeOverTheBusiestQueue() {
        F->Converter().Install("case \"$1\" in *slow*) " + TFakeConverter::WaitForRelease() +
                               ";; esac\n" + TFakeConverter::WriteOutput());
        std::vector<std::string> books;
        for (const char* name : {"a slow", "b", "c", "d", "e", "f", "g"})
            books.push_back(F->Make(std::string("lib/") + name + ".epub"));
        F->Drop(books);
        F->SetFormat("MOBI");
        F->SetParallel(3);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Invocations().size(), std::size_t{7},
                                  ChildTimeout);
        QVERIFY(F->Converting());
        F->Converter().ReleaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        const TLines commands = F->Log(lkCommand);
        // Dealt as before, and listed so.
        QCOMPARE(LinesStartingWith(commands, "Process 1 commands:").size(), std::size_t{1});
        const TLines takeOvers = LinesStartingWith(commands, "Process ");
        const TLines taken = LinesStartingWith(commands, "Process 2 takes over: ");
        const TLines takenBy3 = LinesStartingWith(commands, "Process 3 takes over: ");
        QCOMPARE(taken.size() + takenBy3.size(), std::size_t{2});
        TLines takenCommands;
        for (const std::string& line : takeOvers)
            if (line.find(" takes over: ") != std::string::npos)
                takenCommands.push_back(line.substr(line.find(": ") + 1));
        QCOMPARE(Sorted(takenCommands),
                 Sorted({CommandLogLine(F->At("lib/d.epub"), F->Out("d.mobi")).substr(3),
                         CommandLogLine(F->At("lib/g.epub"), F->Out("g.mobi")).substr(3)}));
        // Every book once, every row done, the counter at the end.
        for (const auto& [source, count] : F->Converter().ConversionsBySource())
            QVERIFY2(count == 1, source.c_str());
        QCOMPARE(F->Converter().ConversionsBySource().size(), std::size_t{7});
        const TLines rows = F->ProgressRows();
        QCOMPARE(rows.size(), std::size_t{7});
        QVERIFY(std::all_of(rows.begin(), rows.end(),
                            [](const std::string& row) { return row.ends_with("|Done"); }));
        QCOMPARE(F->Label(), QString("7/7"));
    }

    // Stop ends the workers that took over as well; nothing more starts.
    void stopEndsTakenOverWork() {
        F->Converter().Install(TFakeConverter::WaitForRelease());
        std::vector<std::string> books;
        for (const char* name : {"a", "b", "c", "d"})
            books.push_back(F->Make(std::string("lib/") + name + ".epub"));
        F->Drop(books);
        F->SetFormat("MOBI");
        F->SetParallel(3);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t{3}, ChildTimeout);
        F->ClickStop(mbYes);
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
        QCOMPARE(F->Converter().Invocations().size(), std::size_t{3});
        QCOMPARE(LinesStartingWith(F->Log(lkCommand), "Process 2 takes over: ").size(),
                 std::size_t{0});
    }
};

SHELFSHIFT_GUI_TEST_MAIN(WorkerTakeOverTest)
#include "WorkerTakeOver_test.moc"
