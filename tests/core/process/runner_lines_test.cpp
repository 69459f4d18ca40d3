// Console lines as a real child writes them: each script decides where the pipe's chunks end by
// waiting for a step signal until the test has seen the reads before it.
#include "RunnerFixture.h"

namespace {

struct TChildLinesCase {
    const char* Name;
    std::vector<std::string> Script;
    std::vector<std::size_t> StepAfterReads; // release the child's next step at this many reads
    std::vector<TRead> Reads;                // every OnRead, in order
    std::vector<std::string> Output;         // the console output when OnTerminate came
};

const TChildLinesCase kCases[] = {
    {"ProgressRewrittenAcrossChunks",
     {"out", "10%\\r", "step", "out", "20%\\r", "step", "out", "100%\\r"},
     {1, 2},
     {{"10%", true}, {"20%", false}, {"100%", false}, {"100%", false}},
     {"100%"}},
    {"LineSplitOverTwoReads",
     {"out", "hel", "step", "out", "lo\\n"},
     {1},
     {{"hel", true}, {"hello", false}, {"", true}},
     {"hello", ""}},
    {"TabAtColumnThree",
     {"out", "abc\\tX\\n"},
     {},
     {{"abc        X", true}, {"", true}},
     {"abc        X", ""}},
    {"BackspaceAtColumnZero", {"out", "\\b\\bX\\bY\\n"}, {}, {{"Y", true}, {"", true}}, {"Y", ""}},
    {"ThreeCharsCarriageReturnTwoCharsLineFeed",
     {"out", "abc\\rxy\\n"},
     {},
     {{"xyc", true}, {"", true}},
     {"xyc", ""}},
    {"ThreeCharsCarriageReturnLineFeed",
     {"out", "abc\\r\\n"},
     {},
     {{"abc", true}, {"", true}},
     {"abc", ""}},
    {"NoFinalLineFeed",
     {"out", "first\\nlast"},
     {},
     {{"first", true}, {"last", true}, {"last", false}},
     {"first", "last"}},
    {"NoOutputAtAll", {}, {}, {}, {}},
    {"StderrSharesThePipe",
     {"out", "out\\n", "step", "err", "err\\n"},
     {2},
     {{"out", true}, {"", true}, {"err", false}, {"", true}},
     {"out", "err", ""}},
};

class TChildLines : public TRunnerTest, public ::testing::WithParamInterface<TChildLinesCase> {};

TEST_P(TChildLines, ArriveAsAConsoleShowsThem) {
    const TChildLinesCase& testCase = GetParam();
    Start(testCase.Script);
    const pid_t pid = Runner->ProcessId();
    for (std::size_t reads : testCase.StepAfterReads) {
        WaitForReads(reads);
        Step(pid);
    }
    WaitForTerminate();
    Dispatcher.RunFor(50ms);

    EXPECT_EQ(Reads, testCase.Reads);
    EXPECT_EQ(OutputAtTerminate, testCase.Output);
    EXPECT_EQ(ReadsAtTerminate, Reads.size()) << "OnRead after OnTerminate";
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

INSTANTIATE_TEST_SUITE_P(Cases, TChildLines, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Run does not clear the console output, but the new child's first line opens a new entry.
TEST_F(TRunnerTest, ConsoleOutputIsKeptAcrossRuns) {
    Start({"out", "first"});
    WaitForTerminate();
    ExitCodes.clear();
    Reads.clear();
    Start({"out", "second"});
    WaitForTerminate();
    EXPECT_EQ(Runner->ConsoleOutput(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Reads.front(), (TRead{"second", true}));
}

} // namespace
