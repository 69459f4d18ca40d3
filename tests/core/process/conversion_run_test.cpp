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

class TRecordingView : public TRunView {
public:
    std::vector<TRowState> Rows;
    std::vector<std::string> ProgramLog;
    std::vector<std::string> CommandLog;
    int ErrorBlocks = 0;
    int OpenedWith = -1;
    std::vector<std::pair<int, int>> Progress;
    int Closings = 0;
    std::vector<std::pair<int, int>> Percents;
    std::vector<std::pair<std::string, std::string>> Failures;

    int AddProgressRow(const std::string&) override {
        Rows.push_back(rsConverting);
        return static_cast<int>(Rows.size()) - 1;
    }
    void SetProgressRowState(int row, TRowState state) override {
        Rows.at(static_cast<std::size_t>(row)) = state;
    }
    void SetProgressRowPercent(int row, int percent) override {
        Percents.emplace_back(row, percent);
    }
    void ConversionFailed(const std::string& source, const std::string& lastLine) override {
        Failures.emplace_back(source, lastLine);
    }
    void AddToLog(int ID, const std::string& MSG) override {
        (ID == lkCommand ? CommandLog : ProgramLog).push_back(MSG);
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

class ConversionRunTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TQueueDispatcher Dispatcher;
    TRecordingView View;
    TConversionRun Run{View, Dispatcher};

    std::string Converter(const std::string& body) {
        const fs::path path =
            Dir.WriteFile("converter" + std::to_string(++FScripts), "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    // Fails for a source named *fail*, hangs for one named *hang*.
    std::string StandardConverter() {
        return Converter("case \"$1\" in *fail*) exit 1;; *hang*) exec sleep 300;; esac\n"
                         "printf book > \"$2\"\n");
    }
    std::vector<std::string> Books(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        for (const char* name : names)
            paths.push_back(Dir.WriteFile(std::string("books/") + name, "book").string());
        return paths;
    }
    TPlanOptions Choices(const std::string& converter, int parallel = 2) {
        return {converter, (Dir.Path() / "out").string(), "MOBI", parallel, false, false};
    }
    // Start as the window does it: choices, every row, launch, open.
    bool StartRun(const TPlanOptions& choices, const std::vector<std::string>& sources) {
        fs::create_directories(choices.OutputFolder);
        Run.Begin(choices, sources);
        for (const std::string& path : sources)
            Run.Planner().AddRow(path, true);
        Run.Launch();
        return Run.Open();
    }
    bool RunUntilClosed() {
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
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"a.epub", "fail.epub", "c.epub"})));
    EXPECT_EQ(View.OpenedWith, 3);
    EXPECT_EQ(Run.CommandsMade(), 3);
    ASSERT_TRUE(RunUntilClosed());

    EXPECT_EQ(Run.CommandsEnded(), 3);
    EXPECT_EQ(Run.CommandsFailed(), 1);
    EXPECT_EQ(View.Progress.back(), std::make_pair(3, 3));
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
    Run.Stop();
}

TEST_F(ConversionRunTest, CommandsThatCannotStartAreCountedOnceTheRunIsOpen) {
    const std::string converter = Converter("exit 0\n");
    fs::permissions(converter, fs::perms::owner_read | fs::perms::owner_write); // not executable
    ASSERT_TRUE(StartRun(Choices(converter, 1), Books({"a.epub", "b.epub"})));
    // Both ended while the run was being started, before anything could show them.
    EXPECT_EQ(View.OpenedWith, 2);
    ASSERT_FALSE(View.Progress.empty());
    EXPECT_EQ(View.Progress.front(), std::make_pair(2, 2));
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsError, rsError}));
    EXPECT_EQ(Run.CommandsFailed(), 2);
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
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return View.Rows.size() == 2; }, 10s));
    Run.Stop();
    Run.Stop(); // a second Stop after the run has closed does nothing
    EXPECT_EQ(View.Closings, 1);
    EXPECT_EQ(View.Rows, (std::vector<TRowState>{rsStopped, rsStopped}));
    EXPECT_TRUE(View.Logged("Stopped by user."));
    EXPECT_FALSE(View.Logged("Finished converting."));
    ASSERT_TRUE(Dispatcher.RunUntil(
        [&] { return Run.Worker(0).ProcessId() == 0 && Run.Worker(1).ProcessId() == 0; }, 10s));
    EXPECT_EQ(Run.CommandsEnded(), 0);
}

TEST_F(ConversionRunTest, ALateEndOfAStoppedRunTouchesNothingOfTheNext) {
    const std::string converter = Converter("setsid sleep 2 &\nexec sleep 300\n");
    ASSERT_TRUE(StartRun(Choices(converter, 1), Books({"old.epub"})));
    Dispatcher.RunFor(200ms);
    Run.Stop();
    const std::size_t oldRows = View.Rows.size();
    View.Closings = 0;
    ASSERT_TRUE(StartRun(Choices(StandardConverter(), 1), Books({"new.epub"})));
    ASSERT_TRUE(RunUntilClosed());
    Dispatcher.RunFor(2500ms); // the escaped grandchild ends and the old pipe closes

    EXPECT_EQ(View.Rows.size(), oldRows + 1);
    EXPECT_EQ(View.Rows.back(), rsDone);
    EXPECT_EQ(Run.CommandsEnded(), 1);
    EXPECT_EQ(Run.CommandsMade(), 1);
}

TEST_F(ConversionRunTest, NoCommandOpensNoRun) {
    fs::create_directories(Dir.Path() / "out");
    Run.Begin(Choices(StandardConverter()), Books({"a.epub"}));
    Run.Planner().AddRow((Dir.Path() / "books/a.epub").string(), false);
    Run.Launch();
    EXPECT_FALSE(Run.Open());
    EXPECT_FALSE(Run.IsOpen());
    EXPECT_EQ(View.OpenedWith, -1);
}

std::vector<std::string> SourcesOf(const std::vector<TConverterCommand>& commands) {
    std::vector<std::string> sources;
    for (const TConverterCommand& command : commands)
        sources.push_back(command.Arguments.at(0));
    return sources;
}

TEST_F(ConversionRunTest, TheEndCountsWhatConvertedAndKeepsWhatDidNotForARetry) {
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

    Run.BeginRetry();
    Run.Launch();
    ASSERT_TRUE(Run.Open());
    EXPECT_EQ(Run.CommandsMade(), 2);
    EXPECT_EQ(Run.Choices().Parallel, 3);
    View.Closings = 0;
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Run.Counts().Failed, 2);
    EXPECT_EQ(SourcesOf(Run.RetryCommands()), (std::vector<std::string>{books[1], books[3]}));
    Run.ForgetRetry();
    EXPECT_TRUE(Run.RetryCommands().empty());
}

// A book taken out of the list while the run converts is not offered again at its end; the
// next run is retryable again.
TEST_F(ConversionRunTest, AListChangedWhileTheRunIsOpenLeavesNothingToRetry) {
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"a.epub", "fail.epub"})));
    Run.ForgetRetry();
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Run.Counts().Failed, 1);
    EXPECT_TRUE(Run.RetryCommands().empty());

    View.Closings = 0;
    ASSERT_TRUE(StartRun(Choices(StandardConverter()), Books({"a.epub", "fail.epub"})));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Run.RetryCommands().size(), 1u);
}

TEST_F(ConversionRunTest, AfterStopTheStoppedAndTheUnstartedAreLeftToRetry) {
    const std::vector<std::string> books = Books({"a.epub", "hang.epub", "c.epub"});
    ASSERT_TRUE(StartRun(Choices(StandardConverter(), 1), books));
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return View.Rows.size() == 2; }, 10s));
    Run.Stop();
    EXPECT_TRUE(View.Logged("Converted 1 of 3 books."));
    EXPECT_FALSE(View.Logged("Failed: 0."));
    EXPECT_TRUE(View.Failures.empty());
    EXPECT_EQ(SourcesOf(Run.RetryCommands()), (std::vector<std::string>{books[1], books[2]}));
}
