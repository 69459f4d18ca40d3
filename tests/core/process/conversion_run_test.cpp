// A conversion run without a window: a recording view, real child processes, small shell
// scripts standing in for the converter.
#include "QueueDispatcher.h"
#include "TempDir.h"
#include "core/diagnostics/LogLines.h"
#include "core/engine/ConversionRun.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A view that keeps everything the run tells it, so that rows, logs, progress and results can be
// checked afterwards.
class TRecordingView : public TRunView {
public:
    // One entry per AddProgressRow call, indexed by the number that call returned, holding the
    // row's latest state.
    std::vector<TRowState> Rows;
    // Every state a row was given, in order: (row, state).
    std::vector<std::pair<int, TRowState>> StateChanges;
    std::vector<std::string> ProgramLog;
    std::vector<std::string> CommandLog;
    // Counts SaveToLog calls. The tests expect one for each failed book.
    int ErrorBlocks = 0;
    // Stays -1 until RunOpened is called, so that a run that never opened can be told apart.
    int OpenedWith = -1;
    // Every UpdateProgress call as (ended, total), in order.
    std::vector<std::pair<int, int>> Progress;
    int Closings = 0;
    std::vector<std::pair<int, int>> Percents;
    // (source, detail) of every result whose kind is rkFailed.
    std::vector<std::pair<std::string, std::string>> Failures;
    // Every result shown: "source|kind".
    std::vector<std::string> Results;

    // Rows start as rsWaiting. The index returned here is what the run passes back to the row
    // calls.
    int AddProgressRow(const TConverterCommand&) override {
        Rows.push_back(rsWaiting);
        return static_cast<int>(Rows.size()) - 1;
    }
    void SetProgressRowState(int row, TRowState state) override {
        // at() throws on a row number never handed out, so a stray index fails the test instead of
        // writing out of range.
        Rows.at(static_cast<std::size_t>(row)) = state;
        StateChanges.emplace_back(row, state);
    }
    void SetProgressRowPercent(int row, int percent) override {
        Percents.emplace_back(row, percent);
    }
    void ShowResult(int, const std::string& source, const TBookResult& result) override {
        if (result.Kind == rkFailed)
            Failures.emplace_back(source, result.Detail);
        // Only the file name is kept, so the expectations do not depend on the temporary folder.
        Results.push_back(fs::path(source).filename().string() + "|" + ResultText(result.Kind));
    }
    void AddToLog(int id, const std::string& msg) override {
        (id == lkCommand ? CommandLog : ProgramLog).push_back(msg);
    }
    void SaveToLog(int, const std::vector<std::string>&, const std::string&) override {
        ++ErrorBlocks;
    }
    void RunOpened(int total) override { OpenedWith = total; }
    void UpdateProgress(int ended, int total) override { Progress.emplace_back(ended, total); }
    void RunClosed() override { ++Closings; }
    bool Logged(const std::string& line) const {
        return std::ranges::find(ProgramLog, line) != ProgramLog.end();
    }
};

// Run is built from View and Dispatcher, which are declared above it, so both exist before it and
// outlive it.
class ConversionRunTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TQueueDispatcher Dispatcher;
    TRecordingView View;
    TConversionRun Run{View, Dispatcher};

    // Each call writes a new numbered shell script and makes it executable by its owner. The
    // numbers keep the scripts of one test apart.
    std::string Converter(const std::string& body) {
        const fs::path path =
            Dir.WriteFile("converter" + std::to_string(++FScripts), "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    // Fails for a source named *fail*, hangs for one named *hang*.
    std::string StandardConverter() {
        // The run passes the source as $1 and the output path as $2, and writing "book" there
        // makes a converted book. "hang" uses exec, so the started process itself is the one that
        // sleeps.
        return Converter("case \"$1\" in *fail*) exit 1;; *hang*) exec sleep 300;; esac\n"
                         "printf book > \"$2\"\n");
    }
    std::vector<std::string> Books(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        // Every book is a real file under books/ that holds "book".
        for (const char* name : names)
            paths.push_back(Dir.WriteFile(std::string("books/") + name, "book").string());
        return paths;
    }
    TPlanOptions Choices(const std::string& converter, int parallel = 2) {
        // Output goes to out/ as MOBI, and parallel is the number of workers. Both trailing flags
        // are off.
        return {converter, (Dir.Path() / "out").string(), "MOBI", parallel, false, false};
    }
    // Start as the window does it: choices, every row, launch, open.
    bool StartRun(const TPlanOptions& choices, const std::vector<std::string>& sources) {
        // The output folder is made before Begin, as in the tests that start a run by hand.
        fs::create_directories(choices.OutputFolder);
        Run.Begin(choices, sources);
        for (const std::string& path : sources)
            Run.Planner().AddRow(path, true);
        Run.Launch();
        return Run.Open();
    }
    bool RunUntilClosed() {
        // CheckEnd is called on every poll, since the close follows from it. The result is false
        // if the run has not closed within 10 seconds.
        return Dispatcher.RunUntil(
            [&] {
                Run.CheckEnd();
                return View.Closings > 0;
            },
            10s);
    }
    int FScripts = 0;
};

} // namespace

TEST_F(ConversionRunTest, CountsMadeEndedAndFailedCommandsAndClosesWhenAllHaveEnded) {
    // Three books, the middle one failing, on two workers.
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"a.epub", "fail.epub", "c.epub"})));
    EXPECT_EQ(View.OpenedWith, 3);
    EXPECT_EQ(Run.CommandsMade(), 3);
    ASSERT_TRUE(RunUntilClosed());

    EXPECT_EQ(Run.CommandsEnded(), 3);
    EXPECT_EQ(Run.CommandsFailed(), 1);
    EXPECT_EQ(View.Progress.back(), std::make_pair(3, 3));
    // The rows keep book order even though two workers ran them.
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsDone, rsError, rsDone}));
    EXPECT_EQ(View.ErrorBlocks, 1);
    EXPECT_TRUE(View.Logged("Converting 3 files."));
    EXPECT_TRUE(View.Logged("Using 2 threads."));
    EXPECT_TRUE(View.Logged("Finished converting."));
    EXPECT_FALSE(Run.IsOpen());
    EXPECT_EQ(View.CommandLog.front(), "Process 1 commands:");
}

TEST_F(ConversionRunTest, WorksWithTheChoicesTakenAtStart) {
    TPlanOptions choices = Choices(StandardConverter(), 1);
    const std::string outFolder = choices.OutputFolder;
    ASSERT_TRUE(StartRun(choices, Books({"hang.epub", "b.epub"})));
    // What the window shows may change meanwhile; the run keeps its own copy.
    choices.OutputFolder = "/elsewhere";
    EXPECT_EQ(Run.Choices().OutputFolder, outFolder);
    // Stop ends the sleeping child, so the test does not wait for it.
    Run.Stop();
}

TEST_F(ConversionRunTest, CommandsThatCannotStartAreCountedOnceTheRunIsOpen) {
    const std::string converter = Converter("exit 0\n");
    // Without the execute bit, each start fails at once.
    fs::permissions(converter, fs::perms::owner_read | fs::perms::owner_write); // not executable
    ASSERT_TRUE(StartRun(Choices(converter, 1), Books({"a.epub", "b.epub"})));
    // Both ended while the run was being started, before anything could show them.
    EXPECT_EQ(View.OpenedWith, 2);
    ASSERT_FALSE(View.Progress.empty());
    // The first progress report already counts both commands, because they ended before Open.
    EXPECT_EQ(View.Progress.front(), std::make_pair(2, 2));
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsError, rsError}));
    EXPECT_EQ(Run.CommandsFailed(), 2);
    // CheckEnd alone closes the run, with no dispatcher turn needed.
    Run.CheckEnd();
    EXPECT_TRUE(View.Logged("Finished converting."));
}

// Its commands end at once as failed, so the run comes to its end without a Stop.
TEST_F(ConversionRunTest, AWorkerWhoseConverterVanishedEndsItsCommandsAsFailed) {
    const std::string vanished = Converter("exit 0\n");
    fs::create_directories(Dir.Path() / "out");
    const std::vector<std::string> books = Books({"a.epub", "b.epub"});
    Run.Begin(Choices(vanished, 1), books);
    for (const std::string& book : books)
        Run.Planner().AddRow(book, true);
    // The converter is removed after planning and before Launch, so the workers find it missing.
    fs::remove(vanished); // gone between planning and start
    Run.Launch();
    ASSERT_TRUE(Run.Open());
    EXPECT_EQ(View.OpenedWith, 2);
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsError, rsError}));
    EXPECT_EQ(View.ErrorBlocks, 2);
    Run.CheckEnd();
    EXPECT_FALSE(Run.IsOpen());
    EXPECT_TRUE(View.Logged("Finished converting."));
    EXPECT_EQ(Run.CommandsFailed(), 2);
}

TEST_F(ConversionRunTest, StopEndsEveryConversionAndClosesTheRunOnce) {
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"hang1.epub", "hang2.epub"})));
    // Lets queued work run until both rows exist before stopping.
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return View.Rows.size() == 2; }, 10s));
    Run.Stop();
    Run.Stop(); // a second Stop after the run has closed does nothing
    EXPECT_EQ(View.Closings, 1);
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsStopped, rsStopped}));
    EXPECT_TRUE(View.Logged("Stopped by user."));
    EXPECT_FALSE(View.Logged("Finished converting."));
    // The children may still be ending after Stop. Each worker's ProcessId reaches 0 once it has
    // no process.
    ASSERT_TRUE(Dispatcher.RunUntil(
        [&] { return Run.Worker(0).ProcessId() == 0 && Run.Worker(1).ProcessId() == 0; }, 10s));
    // Stopped commands do not count as ended.
    EXPECT_EQ(Run.CommandsEnded(), 0);
}

// Every book of the run shows what became of it: the planner's skips at once, the queued books
// waiting in their rows from the start and, once stopped, not started.
TEST_F(ConversionRunTest, EveryBookOfAStoppedRunHasItsResult) {
    TPlanOptions choices = Choices(StandardConverter(), 1);
    choices.SkipSameFormat = true;
    // With SkipSameFormat, same.mobi gets no row, so four books give three rows. With one worker,
    // a.epub converts at once while the other two wait.
    ASSERT_TRUE(StartRun(choices, Books({"a.epub", "hang.epub", "same.mobi", "queued.epub"})));
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsConverting, rsWaiting, rsWaiting}));
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return View.Rows[1] == rsConverting; }, 10s));
    Run.Stop();

    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsDone, rsStopped, rsNotStarted}));
    // The skip is reported first, at the start. The others follow as they end, and the unstarted
    // book follows at Stop.
    EXPECT_EQ(View.Results,
              (std::vector<std::string>{"same.mobi|Skipped", "a.epub|Converted",
                                        "hang.epub|Stopped", "queued.epub|Not started"}));
    const TRunCounts counts = Run.Counts();
    // The 2 handled books are the converted one and the skipped one.
    EXPECT_EQ(SummaryText(counts), "Stopped after 2 of 4 books.");
    EXPECT_EQ(BooksText(counts), "Converted 1, failed 0, skipped 1 of 4 books.");
}

TEST_F(ConversionRunTest, ALateEndOfAStoppedRunTouchesNothingOfTheNext) {
    // The converter starts a sleeper in its own session that inherits the output pipe for two
    // seconds. Stopping the converter then leaves the old pipe open into the next run.
    const std::string converter = Converter("setsid sleep 2 &\nexec sleep 300\n");
    ASSERT_TRUE(StartRun(Choices(converter, 1), Books({"old.epub"})));
    Dispatcher.RunFor(200ms);
    Run.Stop();
    const std::size_t oldRows = View.Rows.size();
    // Reset, so that RunUntilClosed waits for the second run's close.
    View.Closings = 0;
    ASSERT_TRUE(StartRun(Choices(StandardConverter(), 1), Books({"new.epub"})));
    ASSERT_TRUE(RunUntilClosed());
    Dispatcher.RunFor(2500ms); // the escaped grandchild ends and the old pipe closes

    // The old run's late end adds no row, and the counters are the new run's alone.
    EXPECT_EQ(View.Rows.size(), oldRows + 1);
    EXPECT_EQ(View.Rows.back(), rsDone);
    EXPECT_EQ(Run.CommandsEnded(), 1);
    EXPECT_EQ(Run.CommandsMade(), 1);
}

TEST_F(ConversionRunTest, NoCommandOpensNoRun) {
    fs::create_directories(Dir.Path() / "out");
    Run.Begin(Choices(StandardConverter()), Books({"a.epub"}));
    // The one book is added with false, so no command is made and Open returns false without
    // calling RunOpened.
    Run.Planner().AddRow((Dir.Path() / "books/a.epub").string(), false);
    Run.Launch();
    EXPECT_FALSE(Run.Open());
    EXPECT_FALSE(Run.IsOpen());
    EXPECT_EQ(View.OpenedWith, -1);
}

// The first argument of each command is its source path, which the converter scripts read as $1.
std::vector<std::string> SourcesOf(const std::vector<TConverterCommand>& commands) {
    std::vector<std::string> sources;
    for (const TConverterCommand& command : commands)
        sources.push_back(command.Arguments.at(0));
    return sources;
}

TEST_F(ConversionRunTest, TheEndCountsWhatConvertedAndKeepsWhatDidNotForARetry) {
    // Failing books print a traceback and exit 1. Their detail is expected to be the last
    // non-blank line with its blanks trimmed, "ValueError: bad". The others print two percents and
    // write their output.
    const std::string converter = Converter(
        "case \"$1\" in *fail*) echo 'Traceback'; echo ' ValueError: bad '; echo;"
        " exit 1;; esac\necho '12% Converting'\necho '55% Writing'\necho book > \"$2\"\n");
    const std::vector<std::string> books = Books({"a.epub", "fail1.epub", "c.epub", "fail2.epub"});
    ASSERT_TRUE(StartRun(Choices(converter, 3), books));
    EXPECT_TRUE(Run.RetryCommands().empty()); // nothing to retry while the run is open
    ASSERT_TRUE(RunUntilClosed());

    EXPECT_EQ(Run.Counts().Converted, 2);
    EXPECT_EQ(Run.Counts().Total, 4);
    EXPECT_EQ(Run.Counts().Failed, 2);
    const auto closing = std::ranges::find(View.ProgramLog, "Converted 2 of 4 books.");
    ASSERT_NE(closing, View.ProgramLog.end());
    // The three closing lines come together and in this order.
    EXPECT_EQ(std::vector<std::string>(closing, closing + 3),
              (std::vector<std::string>{"Converted 2 of 4 books.", "Failed: 2.",
                                        "Finished converting."}));
    std::ranges::sort(View.Failures);
    EXPECT_EQ(View.Failures, (std::vector<std::pair<std::string, std::string>>{
                                 {books[1], "ValueError: bad"}, {books[3], "ValueError: bad"}}));
    // Both converting rows saw their converter's last percent.
    EXPECT_EQ(std::ranges::count(View.Percents, 55, &std::pair<int, int>::second), 2);
    // In the order the run made them, though three workers shared them.
    EXPECT_EQ(SourcesOf(Run.RetryCommands()), (std::vector<std::string>{books[1], books[3]}));

    // The retry keeps the earlier choices: BeginRetry, then Launch and Open, as at the start.
    Run.BeginRetry();
    Run.Launch();
    ASSERT_TRUE(Run.Open());
    EXPECT_EQ(Run.CommandsMade(), 2);
    EXPECT_EQ(Run.Choices().Parallel, 3);
    View.Closings = 0;
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Run.Counts().Failed, 2);
    // The same converter fails again, so the retry list is the same two books, still in run order.
    EXPECT_EQ(SourcesOf(Run.RetryCommands()), (std::vector<std::string>{books[1], books[3]}));
    Run.ForgetRetry();
    EXPECT_TRUE(Run.RetryCommands().empty());
}

// A book taken out of the list while the run converts is not offered again at its end; the
// next run is retryable again.
TEST_F(ConversionRunTest, AListChangedWhileTheRunIsOpenLeavesNothingToRetry) {
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"a.epub", "fail.epub"})));
    // Forgetting the retry while the run is open means nothing is offered at its end, although one
    // book fails.
    Run.ForgetRetry();
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Run.Counts().Failed, 1);
    EXPECT_TRUE(Run.RetryCommands().empty());

    View.Closings = 0;
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"a.epub", "fail.epub"})));
    ASSERT_TRUE(RunUntilClosed());
    // The next run starts retryable again: its one failed book.
    EXPECT_EQ(Run.RetryCommands().size(), 1u);
}

TEST_F(ConversionRunTest, AfterStopTheStoppedAndTheUnstartedAreLeftToRetry) {
    const std::vector<std::string> books = Books({"a.epub", "hang.epub", "c.epub"});
    ASSERT_TRUE(StartRun(Choices(StandardConverter(), 1), books));
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return View.Rows[1] == rsConverting; }, 10s));
    Run.Stop();
    EXPECT_TRUE(View.Logged("Converted 1 of 3 books."));
    // The closing counts still appear after Stop, but no "Failed: 0." line appears when nothing
    // failed.
    EXPECT_FALSE(View.Logged("Failed: 0."));
    EXPECT_TRUE(View.Failures.empty());
    // The stopped book and the unstarted book are left to retry, in run order, while the converted
    // one is not.
    EXPECT_EQ(SourcesOf(Run.RetryCommands()), (std::vector<std::string>{books[1], books[2]}));
}

// How a command is made to end in the table below.
enum class TEnding { Runs, Stopped, NotExecutable, ConverterRemoved };

// Ended, Converted and Failed are the counts expected after the command ends, and Row is its final
// state.
struct TEndCase {
    const char* Name;
    const char* Body; // the converter script; $2 is where it is told to write
    TEnding Ending;
    TRowState Row;
    int Ended;
    int Converted;
    int Failed;
    const char* Reason; // part of what the failed book shows; null: the book did not fail
};

// Each way a command ends is one outcome, and the row, the counts, the failed mark, the progress
// and the retry all follow from that one report.
const TEndCase kEndCases[] = {
    {"Converted", "printf book > \"$2\"", TEnding::Runs, rsDone, 1, 1, 0, nullptr},
    {"ConverterFailed", "echo 'error: cannot read'; exit 1", TEnding::Runs, rsError, 1, 0, 1,
     "error: cannot read"},
    {"NoOutputWritten", "echo 'all went well'", TEnding::Runs, rsError, 1, 0, 1, "all went well"},
    {"Stopped", "exec sleep 300", TEnding::Stopped, rsStopped, 0, 0, 0, nullptr},
    {"CouldNotStart", "exit 0", TEnding::NotExecutable, rsError, 1, 0, 1, "Permission denied"},
    {"ConverterMissing", "exit 0", TEnding::ConverterRemoved, rsError, 1, 0, 1,
     "Can not find the converter"},
};

class CommandEnd : public ConversionRunTest, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(CommandEnd, IsOneOutcomeThatTheRowAndTheCountsFollow) {
    const TEndCase& end = GetParam();
    const std::string converter = Converter(std::string(end.Body) + "\n");
    // Dropping the execute bit makes the start fail.
    if (end.Ending == TEnding::NotExecutable)
        fs::permissions(converter, fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<std::string> books = Books({"a.epub"});
    const TPlanOptions choices = Choices(converter, 1);
    fs::create_directories(choices.OutputFolder);
    Run.Begin(choices, books);
    Run.Planner().AddRow(books.front(), true);
    // Removed after planning and before Launch, as in the vanished-converter test.
    if (end.Ending == TEnding::ConverterRemoved)
        fs::remove(converter);
    Run.Launch();
    ASSERT_TRUE(Run.Open());
    // The stopped case waits for the child to start, stops it and waits until it is gone. Stop
    // closes the run itself, so RunUntilClosed is not used here.
    if (end.Ending == TEnding::Stopped) {
        ASSERT_TRUE(Dispatcher.RunUntil([&] { return Run.Worker(0).ProcessId() != 0; }, 10s));
        Run.Stop();
        ASSERT_TRUE(Dispatcher.RunUntil([&] { return Run.Worker(0).ProcessId() == 0; }, 10s));
    } else {
        ASSERT_TRUE(RunUntilClosed());
    }

    // Every ending gives exactly two state changes: converting, then the final row state.
    EXPECT_EQ(View.StateChanges,
              (std::vector<std::pair<int, TRowState>>{{0, rsConverting}, {0, end.Row}}));
    EXPECT_EQ(Run.CommandsEnded(), end.Ended);
    EXPECT_EQ(Run.Counts().Converted, end.Converted);
    EXPECT_EQ(Run.CommandsFailed(), end.Failed);
    // A stopped command reports no progress at all.
    if (end.Ended > 0)
        EXPECT_EQ(View.Progress, (std::vector<std::pair<int, int>>{{1, 1}}));
    else
        EXPECT_TRUE(View.Progress.empty());
    if (end.Reason) {
        ASSERT_EQ(View.Failures.size(), 1u);
        EXPECT_EQ(View.Failures[0].first, books.front());
        // Reason only has to appear inside the detail. The whole detail is printed when it does
        // not.
        EXPECT_NE(View.Failures[0].second.find(end.Reason), std::string::npos)
            << View.Failures[0].second;
        EXPECT_EQ(View.ErrorBlocks, 1);
    } else {
        EXPECT_TRUE(View.Failures.empty());
        EXPECT_EQ(View.ErrorBlocks, 0);
    }
    EXPECT_EQ(View.Closings, 1);
    // Only a converted book is left out of the retry, and a stopped one is retried.
    EXPECT_EQ(Run.RetryCommands().size(), end.Converted == 1 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
