// A conversion worker against real child processes: small shell scripts stand in for the
// converter where a real one cannot fail, hang or spawn on demand.
#include "QueueDispatcher.h"
#include "RunnerFixture.h"
#include "TempDir.h"
#include "core/engine/ConversionWorker.h"
#include "core/engine/WorkFolder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct TRow {
    std::string Caption;
    // How its command ended, once reported.
    std::optional<TOutcomeKind> Outcome;
};

class TRecordingRun : public TRunServices {
public:
    std::vector<TRow> Rows;
    std::vector<std::string> ProgramLog;
    std::vector<std::string> ErrorLog;
    // The outcomes reported, one per ended command.
    int Ends = 0;
    std::string Output;
    std::vector<int> Percents;
    // "converted|source", "failed|source|reason" or "stopped|source", as the ends were reported.
    std::vector<std::string> Finished;
    std::string Console;
    TWorkFolder Work;

    int StartProgressRow(const TConverterCommand& command) override {
        Rows.push_back({command.DisplayName, std::nullopt});
        return static_cast<int>(Rows.size()) - 1;
    }
    void SetProgressRowPercent(int, int percent) override { Percents.push_back(percent); }
    void CommandEnded(int row, const TCommandOutcome& outcome) override {
        std::optional<TOutcomeKind>& reported = Rows.at(static_cast<std::size_t>(row)).Outcome;
        EXPECT_FALSE(reported) << "a second outcome for row " << row;
        reported = outcome.Kind;
        ++Ends;
        const std::string& source = outcome.Command.Arguments.at(0);
        switch (outcome.Kind) {
        case ocConverted:
            Finished.push_back("converted|" + source);
            break;
        case ocFailed:
            Finished.push_back("failed|" + source + "|" + outcome.Reason);
            break;
        case ocStopped:
            Finished.push_back("stopped|" + source);
            break;
        case ocSkipped:
            ADD_FAILURE() << "a worker reported a skipped command";
        }
    }
    std::string OutputFolder() const override { return Output; }
    std::string NewConversionFolder() override { return Work.NewConversionFolder(); }
    std::string ConsoleFolder() const override { return Console; }
    void AddToLog(int id, const std::string& msg) override {
        if (id == lkProgram)
            ProgramLog.push_back(msg);
    }
    void SaveToLog(int processId, const std::vector<std::string>& msgs,
                   const std::string& fileName) override {
        ErrorLog.push_back("Process " + std::to_string(processId) + " error log:");
        ErrorLog.push_back("Problematic file is " + fileName);
        ErrorLog.insert(ErrorLog.end(), msgs.begin(), msgs.end());
    }
    TConverterCommand Routed(const TConverterCommand& command) override { return command; }
    std::optional<TConverterCommand> TakeOverCommand(int) override { return std::nullopt; }
};

// The pids a script wrote, one per line, once it has written count of them.
std::vector<pid_t> ReadPids(const fs::path& file, std::size_t count) {
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (pid_t pid = 0; pids.size() < count && in >> pid;)
        pids.push_back(pid);
    return pids.size() == count ? pids : std::vector<pid_t>{};
}

// What the standard converter leaves in the error log for fail.epub.
const std::vector<std::string> kFailErrorLog = {
    "Process 5 error log:",
    "Problematic file is fail.epub",
    "100%",
    "  converted /books/fail.epub  ",
    "error: cannot read /books/fail.epub",
    "",
    "Exit code 1",
};

class ConversionWorkerTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TQueueDispatcher Dispatcher;
    TRecordingRun Run;
    TConversionWorker Worker{Run, Dispatcher};

    void SetUp() override {
        Run.Output = (Dir.Path() / "out").string();
        fs::create_directories(Run.Output);
        Run.Work.Reset(Run.Output);
        Run.Console = (Dir.Path() / "cache").string();
        Worker.SetID(5);
    }

    // A converter script: prints a progress line with a carriage return, then a line naming its
    // source, and writes its output; a source named *fail* makes it fail with exit code 1.
    std::string Converter(const std::string& body) {
        const std::string name = "converter" + std::to_string(++FScripts);
        const fs::path path = Dir.WriteFile(name, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    static constexpr const char* kStandardBody =
        "printf '10%%\\r50%%\\r100%%\\n'\necho \"  converted $1  \"\n"
        "case \"$1\" in *fail*) echo \"error: cannot read $1\"; exit 1;; esac\n"
        "printf '%s' \"$1\" > \"$2\"\n";
    std::string StandardConverter() { return Converter(kStandardBody); }
    void Add(const std::string& program, const std::string& name) {
        Worker.AddCommand({program, {"/books/" + name, Run.Output + "/" + name + ".mobi"}, name});
    }
    int FScripts = 0;

    bool RunUntilQueueEnds() {
        return Dispatcher.RunUntil([&] { return Worker.Status() == wkDone; }, 10s);
    }
};

} // namespace

TEST_F(ConversionWorkerTest, RunsItsCommandsOneAfterAnother) {
    const std::string converter = StandardConverter();
    for (const char* name : {"a.epub", "b.epub", "c.epub"})
        Add(converter, name);
    Worker.Start();
    EXPECT_EQ(Worker.Status(), wkConverting);
    ASSERT_TRUE(RunUntilQueueEnds());

    ASSERT_EQ(Run.Rows.size(), 3u);
    for (const auto& row : Run.Rows)
        EXPECT_EQ(row.Outcome, ocConverted) << row.Caption;
    EXPECT_EQ(Run.Rows[2].Caption, "c.epub");
    EXPECT_EQ(Run.Ends, 3);
    EXPECT_EQ(Worker.FilesDone(), 3);
    EXPECT_EQ(Worker.CurrentFile(), "");
    EXPECT_TRUE(Run.ErrorLog.empty());
    EXPECT_TRUE(Run.ProgramLog.empty()); // the output folder exists: nothing to report
}

TEST_F(ConversionWorkerTest, AFailureLeavesItsWholeOutputInTheErrorLogAndTheQueueGoesOn) {
    const std::string converter = StandardConverter();
    Add(converter, "fail.epub");
    Add(converter, "b.epub");
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());

    EXPECT_EQ(Run.Rows[0].Outcome, ocFailed);
    EXPECT_EQ(Run.Rows[1].Outcome, ocConverted);
    EXPECT_EQ(Run.Ends, 2);
    // The progress line shows as the console shows it: only its last state.
    EXPECT_EQ(Run.ErrorLog, kFailErrorLog);
}

TEST_F(ConversionWorkerTest, LastLineIsTrimmed) {
    Add(Converter("printf '   half way   '\nsleep 30\n"), "a.epub");
    Worker.Start();
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return Worker.LastLine() == "half way"; }, 10s));
    Worker.Stop();
}

TEST_F(ConversionWorkerTest, StartWithAnEmptyQueueRunsNothing) {
    EXPECT_FALSE(Worker.Start());
    EXPECT_TRUE(Run.Rows.empty());
}

// A second Start while the first command's child runs starts nothing beside it.
TEST_F(ConversionWorkerTest, StartWhileAChildRunsRunsNothing) {
    Add(Converter("sleep 30\n"), "a.epub");
    ASSERT_TRUE(Worker.Start());
    EXPECT_FALSE(Worker.Start());
    EXPECT_EQ(Run.Rows.size(), 1u);
    Worker.Stop();
}

// Every command ends at once as failed, naming the converter, so that the run comes to its end.
TEST_F(ConversionWorkerTest, WithoutItsConverterEveryCommandFailsWithTheReason) {
    const std::string missing = (Dir.Path() / "no-such-converter").string();
    Add(missing, "a.epub");
    Add(missing, "b.epub");
    EXPECT_TRUE(Worker.Start());
    EXPECT_EQ(Worker.Status(), wkDone);
    ASSERT_EQ(Run.Rows.size(), 2u);
    EXPECT_EQ(Run.Rows[0].Outcome, ocFailed);
    EXPECT_EQ(Run.Rows[1].Outcome, ocFailed);
    EXPECT_EQ(Run.Ends, 2);
    EXPECT_EQ(Run.ErrorLog,
              (std::vector<std::string>{"Process 5 error log:", "Problematic file is a.epub",
                                        "Can not find the converter " + missing,
                                        "Process 5 error log:", "Problematic file is b.epub",
                                        "Can not find the converter " + missing}));
}

struct TOutcomeCase {
    const char* Name;
    const char* Body; // $2 is where the converter is told to write
    TOutcomeKind Outcome;
    std::vector<std::string> Ending; // the last lines of the error block
};

// How a conversion ends decides its row, the end of its error block, and whether the book
// reaches its final name; a failed one leaves nothing behind.
const TOutcomeCase kOutcomeCases[] = {
    {"Written", "printf book > \"$2\"", ocConverted, {}},
    {"ExitZeroWithoutOutput", "exit 0", ocFailed, {"Exit code 0", "No output file was written: "}},
    {"ExitZeroWithEmptyOutput",
     ": > \"$2\"",
     ocFailed,
     {"Exit code 0", "No output file was written: "}},
    {"ExitOneAfterAPartialBook", "printf part > \"$2\"; exit 1", ocFailed, {"Exit code 1"}},
    {"ExitCodeOfACrashWithoutOne", "exit 139", ocFailed, {"Exit code 139"}},
    {"Crash", "printf part > \"$2\"; ulimit -c 0; kill -SEGV $$", ocFailed, {"Ended by signal 11"}},
};

class ConversionOutcome : public ConversionWorkerTest,
                          public ::testing::WithParamInterface<TOutcomeCase> {};

TEST_P(ConversionOutcome, DecidesTheRowAndTheFinalFile) {
    Add(Converter(std::string("echo working\n") + GetParam().Body + "\n"), "a.epub");
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());
    const std::string final = Run.Output + "/a.epub.mobi";
    ASSERT_EQ(Run.Rows.size(), 1u);
    EXPECT_EQ(Run.Rows[0].Outcome, GetParam().Outcome);
    std::vector<std::string> ending = GetParam().Ending;
    if (!ending.empty() && ending.back().ends_with(": "))
        ending.back() += final;
    std::vector<std::string> expected;
    if (!ending.empty())
        expected = {"Process 5 error log:", "Problematic file is a.epub", "working", ""};
    expected.insert(expected.end(), ending.begin(), ending.end());
    EXPECT_EQ(Run.ErrorLog, expected);
    EXPECT_EQ(fs::exists(final), GetParam().Outcome == ocConverted);
    // Nothing is left in the work folder of the run.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(Run.Output),
                            fs::recursive_directory_iterator()),
              GetParam().Outcome == ocConverted ? 4 : 3); // work folder, run folder, its lock, book
}

INSTANTIATE_TEST_SUITE_P(Cases, ConversionOutcome, ::testing::ValuesIn(kOutcomeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ConversionWorkerTest, TheConverterWritesIntoAWorkFolderUnderTheFinalFileName) {
    const fs::path seen = Dir.Path() / "seen";
    Add(Converter("printf '%s' \"$2\" > '" + seen.string() + "'\nprintf book > \"$2\"\n"),
        "a.epub");
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());
    std::ifstream in(seen);
    std::string written;
    std::getline(in, written);
    EXPECT_TRUE(written.starts_with(Run.Output + "/.shelfshift-work/run-")) << written;
    EXPECT_TRUE(written.ends_with("/a.epub.mobi")) << written;
    EXPECT_EQ(Run.Rows.at(0).Outcome, ocConverted);
}

TEST_F(ConversionWorkerTest, StopRemovesThePartialBook) {
    const fs::path written = Dir.Path() / "written";
    Add(Converter("printf part > \"$2\"\n: > '" + written.string() + "'\nsleep 300\n"), "a.epub");
    Worker.Start();
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return fs::exists(written); }, 10s));
    Worker.Stop();
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return Worker.ProcessId() == 0; }, 10s));
    EXPECT_FALSE(fs::exists(Run.Output + "/a.epub.mobi"));
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(Run.Output),
                            fs::recursive_directory_iterator()),
              3); // work folder, run folder, its lock
}

TEST_F(ConversionWorkerTest, StopEndsTheChildAndItsChildrenAndMarksTheRowStopped) {
    const fs::path pids = Dir.Path() / "pids";
    Add(Converter("sleep 300 &\necho $! > '" + pids.string() + "'\necho $$ >> '" + pids.string() +
                  "'\nwait\n"),
        "a.epub");
    Add(StandardConverter(), "b.epub");
    Worker.Start();
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return !ReadPids(pids, 2).empty(); }, 10s));
    const pid_t grandchild = ReadPids(pids, 2)[0];
    const pid_t child = ReadPids(pids, 2)[1];
    ASSERT_TRUE(Alive(grandchild));

    Worker.Stop();
    EXPECT_EQ(Run.Rows[0].Outcome, ocStopped);
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return Worker.ProcessId() == 0; }, 10s));
    Dispatcher.RunFor(100ms);
    EXPECT_FALSE(Alive(child));
    // The end no longer waits for every holder of the pipe; a killed process at idle priority
    // may take a moment to go.
    EXPECT_TRUE(WaitWithoutPumping([&] { return !Alive(grandchild); }));
    EXPECT_EQ(Run.Rows.size(), 1u); // the queue went no further
    EXPECT_EQ(Run.Rows[0].Outcome, ocStopped);
    EXPECT_EQ(Worker.FilesDone(), 0);
    EXPECT_EQ(Run.Ends, 1); // the stop, and nothing after it
    EXPECT_TRUE(Run.ErrorLog.empty());
}

TEST_F(ConversionWorkerTest, LateEndOfAStoppedChildTouchesNothingOfTheNextRun) {
    // A grandchild that leaves the process group keeps the output pipe open after Stop.
    Add(Converter("setsid sleep 2 &\nsleep 300\n"), "old.epub");
    Worker.Start();
    Dispatcher.RunFor(200ms);
    Worker.Stop();
    Worker.ResetValues(); // the next run begins before the stopped child's end is reported
    EXPECT_EQ(Worker.ProcessId(), 0);
    const std::size_t oldRows = Run.Rows.size();
    Add(StandardConverter(), "new.epub");
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());
    Dispatcher.RunFor(2500ms); // the escaped grandchild ends and the old pipe closes

    ASSERT_EQ(Run.Rows.size(), oldRows + 1);
    EXPECT_EQ(Run.Rows[oldRows - 1].Outcome, ocStopped);
    EXPECT_EQ(Run.Rows[oldRows].Outcome, ocConverted);
    EXPECT_EQ(Run.Ends, 2); // the stop of the old, the end of the new
    EXPECT_EQ(Worker.FilesDone(), 1);
    EXPECT_TRUE(Run.ErrorLog.empty());
}

struct TEndedBeforeStopCase {
    const char* Name;
    const char* Source; // the standard converter fails on fail.epub
    bool LeavesGrandchild;
    TOutcomeKind Outcome;
};

const TEndedBeforeStopCase kEndedBeforeStopCases[] = {
    {"Succeeded", "a.epub", false, ocConverted},
    {"Failed", "fail.epub", false, ocFailed},
    {"SucceededLeavingAGrandchild", "a.epub", true, ocConverted},
};

class EndedBeforeStop : public ConversionWorkerTest,
                        public ::testing::WithParamInterface<TEndedBeforeStopCase> {};

// The converter has exited, but its end has not been reported yet when Stop comes: it counts as
// ended, by its exit code, and the queue goes no further. What it left in its process group is
// ended all the same.
TEST_P(EndedBeforeStop, CountsAsEnded) {
    const fs::path pids = Dir.Path() / "pids";
    const std::string leave =
        GetParam().LeavesGrandchild ? "sleep 300 &\necho $! > '" + pids.string() + "'\n" : "";
    Add(Converter(leave + kStandardBody), GetParam().Source);
    Add(StandardConverter(), "next.epub");
    Worker.Start();
    const pid_t child = Worker.ProcessId();
    ASSERT_TRUE(WaitWithoutPumping([&] { return ProcessEnded(child); }));

    Worker.Stop();
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return Worker.ProcessId() == 0; }, 10s));
    ASSERT_EQ(Run.Rows.size(), 1u) << "the queue went on";
    EXPECT_EQ(Run.Rows[0].Outcome, GetParam().Outcome);
    EXPECT_EQ(Run.ErrorLog,
              GetParam().Outcome == ocFailed ? kFailErrorLog : std::vector<std::string>{});
    EXPECT_EQ(Run.Ends, 1);
    EXPECT_EQ(Worker.FilesDone(), 1);
    EXPECT_EQ(Worker.CurrentFile(), "");
    EXPECT_EQ(Worker.Status(), wkStopped);
    if (GetParam().LeavesGrandchild) {
        const pid_t grandchild = ReadPids(pids, 1).at(0);
        // Its pipe closes while it is dying, a moment before it shows as ended.
        EXPECT_TRUE(WaitWithoutPumping([&] { return !Alive(grandchild); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndedBeforeStop, ::testing::ValuesIn(kEndedBeforeStopCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ConversionWorkerTest, StopWithoutAChildChangesNothing) {
    Worker.Stop();
    EXPECT_EQ(Worker.Status(), wkStopped);
    EXPECT_TRUE(Run.Rows.empty());
}

TEST_F(ConversionWorkerTest, MissingParentFolderIsMadeOrReported) {
    const std::string converter = StandardConverter();
    Worker.AddCommand(
        {converter, {"/books/a.epub", Run.Output + "/Sci-Fi/a.mobi"}, "Sci-Fi/a.epub"});
    Dir.WriteFile("out/Blocked", "a file where the folder should be");
    Worker.AddCommand(
        {converter, {"/books/b.epub", Run.Output + "/Blocked/b.mobi"}, "Blocked/b.epub"});
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());
    EXPECT_TRUE(fs::is_directory(Run.Output + "/Sci-Fi"));
    EXPECT_EQ(Run.ProgramLog, std::vector<std::string>{"Unable to find/create directory " +
                                                       Run.Output + "/Blocked"});
}

TEST_F(ConversionWorkerTest, ACommandWhoseConverterVanishedFailsAndTheQueueGoesOn) {
    const std::string converter = StandardConverter();
    Add(converter, "a.epub");
    Add((Dir.Path() / "vanished").string(), "b.epub");
    Add(converter, "c.epub");
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());
    ASSERT_EQ(Run.Rows.size(), 3u);
    EXPECT_EQ(Run.Rows[1].Outcome, ocFailed);
    EXPECT_EQ(Run.Rows[2].Outcome, ocConverted);
    EXPECT_EQ(Run.Ends, 3);
    EXPECT_EQ(Run.ErrorLog.at(1), "Problematic file is b.epub");
}

TEST_F(ConversionWorkerTest, ReportsEachPercentAndEachEndWithItsCommand) {
    const std::string converter = Converter("echo '12% Converting input'\necho '55% Writing'\n"
                                            "case \"$1\" in *fail*) echo 'error: bad'; exit 1;; "
                                            "esac\necho book > \"$2\"\n");
    Add(converter, "a.epub");
    Add(converter, "fail.epub");
    Worker.Start();
    ASSERT_TRUE(RunUntilQueueEnds());

    // A line may be reported again as it grows; each percent comes in the order printed.
    std::vector<int> percents = Run.Percents;
    percents.erase(std::unique(percents.begin(), percents.end()), percents.end());
    EXPECT_EQ(percents, (std::vector<int>{12, 55, 12, 55}));
    EXPECT_EQ(Run.Finished, (std::vector<std::string>{"converted|/books/a.epub",
                                                      "failed|/books/fail.epub|error: bad"}));
}
