// Running, ending, failing and destroying: what the owner sees of the runner's states.
#include "RunnerFixture.h"
#include "TempDir.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

struct TExitCase {
    const char* Name;
    std::vector<std::string> Script;
    uint32_t ExitCode;
};

const TExitCase kExitCases[] = {
    {"StatusZero", {"exit", "0"}, 0},
    {"StatusThree", {"out", "failing\\n", "exit", "3"}, 3},
    {"StatusTwoFiftyFive", {"exit", "255"}, 255},
    {"TerminatedBySignal", {"die", "15"}, 128 + 15},
    {"KilledBySignal", {"die", "9"}, 128 + 9},
};

class TExitCodes : public TRunnerTest, public ::testing::WithParamInterface<TExitCase> {};

TEST_P(TExitCodes, ReportedOnceAndTheChildIsReaped) {
    Start(GetParam().Script);
    const pid_t pid = Runner->ProcessId();
    WaitForTerminate();
    Dispatcher.RunFor(50ms);
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{GetParam().ExitCode});
    EXPECT_TRUE(ProcessGone(pid)) << "left as a zombie";
}

INSTANTIATE_TEST_SUITE_P(Cases, TExitCodes, ::testing::ValuesIn(kExitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TRunnerTest, RunWhileBusyThrowsAndKeepsTheChild) {
    Start({"out", "ready\\n", "step"});
    const pid_t pid = Runner->ProcessId();
    WaitForReads(1);
    try {
        Runner->Run();
        FAIL() << "Run while busy did not throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot perform this operation when process is running");
    }
    EXPECT_EQ(Runner->State(), psWaiting);
    EXPECT_EQ(Runner->ProcessId(), pid);
    Step(pid);
    WaitForTerminate();
    Dispatcher.RunFor(50ms);
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

struct TUnstartableCase {
    const char* Name;
    std::string Program; // relative to a fresh temporary folder
    int Error;
};

const TUnstartableCase kUnstartableCases[] = {
    {"MissingProgram", "missing", ENOENT},
    {"Folder", "folder", EACCES},
    {"NotExecutable", "plain.txt", EACCES},
};

class TUnstartable : public TRunnerTest, public ::testing::WithParamInterface<TUnstartableCase> {};

TEST_P(TUnstartable, ThrowsTheSystemErrorAndStaysReady) {
    const TTempDir folder;
    folder.WriteFile("plain.txt", "not a program\n");
    folder.WriteFile("folder/inside.txt", "");
    Runner->SetApplicationName((folder.Path() / GetParam().Program).string());
    try {
        Runner->Run();
        FAIL() << "Run did not throw";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::error_code(GetParam().Error, std::system_category()));
        EXPECT_NE(std::string(error.what()).find(std::strerror(GetParam().Error)),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(Runner->State(), psReady);
    EXPECT_EQ(Runner->ProcessId(), 0);
    Dispatcher.RunFor(50ms);
    EXPECT_TRUE(Reads.empty());
    EXPECT_TRUE(ExitCodes.empty());

    Start({"exit", "0"});
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

INSTANTIATE_TEST_SUITE_P(Cases, TUnstartable, ::testing::ValuesIn(kUnstartableCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The way a worker moves on to its next command.
TEST_F(TRunnerTest, RunAgainFromInsideOnTerminate) {
    Start({"out", "one\\n", "exit", "3"});
    const pid_t first = Runner->ProcessId();
    pid_t second = 0;
    AfterTerminate = [&] {
        Runner->SetArguments({"out", "two\\n"});
        Runner->Run();
        second = Runner->ProcessId();
    };
    PumpUntil([&] { return ExitCodes.size() == 2; });
    Dispatcher.RunFor(50ms);
    EXPECT_EQ(ExitCodes, (std::vector<uint32_t>{3, 0}));
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Runner->State(), psReady);
    EXPECT_EQ(Runner->ConsoleOutput(), (std::vector<std::string>{"one", "", "two", ""}));
}

// An owner that needs the runner for one run only may free it when the run ends.
TEST_F(TRunnerTest, OnTerminateMayDestroyTheRunner) {
    Runner->OnTerminate = [this](uint32_t exitCode) {
        ExitCodes.push_back(exitCode);
        Runner.reset();
    };
    Start({"out", "metadata\\n", "exit", "2"});
    WaitForTerminate();
    Dispatcher.RunFor(50ms);
    EXPECT_EQ(Runner, nullptr);
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{2});
}

// An event that throws reaches the dispatcher's caller; the runner goes on, and what the child
// writes next still arrives while it runs, not only at its end.
TEST_F(TRunnerTest, ThrowingOnReadDoesNotStallTheOutput) {
    bool failed = false;
    Runner->OnRead = [this, &failed, record = Runner->OnRead](const std::string& s, bool New) {
        record(s, New);
        if (!std::exchange(failed, true))
            throw std::runtime_error("owner failed");
    };
    Start({"out", "a\\n", "step", "out", "b\\n", "step"});
    const pid_t pid = Runner->ProcessId();
    EXPECT_THROW(Dispatcher.RunUntil([] { return false; }, kPatience), std::runtime_error);
    Step(pid);
    PumpUntil([&] { return OutputHas("b"); });
    EXPECT_EQ(Runner->State(), psWaiting);
    Step(pid);
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

TEST_F(TRunnerTest, ThrowingOnTerminateLeavesTheRunnerReady) {
    const auto record = Runner->OnTerminate;
    Runner->OnTerminate = [](uint32_t) { throw std::runtime_error("owner failed"); };
    Start({"exit", "0"});
    EXPECT_THROW(Dispatcher.RunUntil([] { return false; }, kPatience), std::runtime_error);
    EXPECT_EQ(Runner->State(), psReady);
    EXPECT_EQ(Runner->ProcessId(), 0);

    Runner->OnTerminate = record;
    Start({"exit", "4"});
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{4});
}

// Until its end has been reported the child stays a zombie: its number, which is also its
// process group's, cannot pass to another process meanwhile, so the runner may still signal
// the group without reaching anybody else.
TEST_F(TRunnerTest, TheChildIsReapedOnlyOnceItsEndIsReported) {
    Start({"out", "ready\\n", "step", "exit", "3"});
    const pid_t pid = Runner->ProcessId();
    WaitForReads(1);
    EXPECT_FALSE(Runner->ProcessExited());
    Step(pid);
    // Both threads have handed their end reports to the dispatcher, which holds them back.
    ASSERT_TRUE(WaitWithoutPumping([&] { return Dispatcher.Queued() >= 2; }));
    EXPECT_TRUE(ProcessEnded(pid));
    EXPECT_FALSE(ProcessGone(pid)) << "reaped before its end was reported";
    EXPECT_TRUE(Runner->ProcessExited());
    EXPECT_EQ(Runner->ProcessId(), pid);
    EXPECT_TRUE(Runner->KillProcessGroup()); // reaches the zombie alone

    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{3}); // the kill came after the end
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_FALSE(Runner->ProcessExited());
    EXPECT_FALSE(Runner->KillProcessGroup());
}

class TDestroyedRunner : public TRunnerTest {
protected:
    // After the runner is gone: its threads end, the child is reaped, and the queued
    // notifications, once run, report nothing.
    void ExpectQuietEnd(pid_t pid, std::size_t readsBefore) {
        PumpUntil([&] { return ProcessGone(pid) && RunnerThreadCount() == 0; });
        Dispatcher.RunFor(100ms);
        EXPECT_EQ(Reads.size(), readsBefore);
        EXPECT_TRUE(ExitCodes.empty());
    }
};

// No child outlives its runner: the child and what it started end, and the child is reaped.
TEST_F(TDestroyedRunner, WhileTheChildRuns) {
    Start({"grandchild", "out", "started\\n", "step", "out", "after\\n", "exit", "0"});
    const pid_t pid = Runner->ProcessId();
    PumpUntil([&] { return GrandchildPid(Reads) != 0 && OutputHas("started"); });
    const pid_t grandchild = GrandchildPid(Reads);
    const std::size_t readsBefore = Reads.size();
    Runner.reset();
    ExpectQuietEnd(pid, readsBefore);
    PumpUntil([&] { return !Alive(grandchild); });
}

// The reader waits for room that the user-interface thread will never make; destroying the
// runner must wake it, and the child then finds its pipe closed.
TEST_F(TDestroyedRunner, WhileTheReaderWaitsForRoom) {
    Start({"flood", "100000"});
    const pid_t pid = Runner->ProcessId();
    std::this_thread::sleep_for(300ms);
    Runner.reset();
    ExpectQuietEnd(pid, 0);
}

// The child has ended and both threads wait for the user-interface thread to take their end
// reports; destroying the runner must release them without that thread running anything.
TEST_F(TDestroyedRunner, WhileTheEndReportsWait) {
    Start({"out", "bye\\n"});
    const pid_t pid = Runner->ProcessId();
    ASSERT_TRUE(WaitWithoutPumping([&] { return ProcessEnded(pid); }));
    EXPECT_GT(RunnerThreadCount(), 0u);
    Runner.reset();
    EXPECT_TRUE(WaitWithoutPumping([] { return RunnerThreadCount() == 0; }))
        << "threads still wait for the user-interface thread";
    ExpectQuietEnd(pid, 0);
}

} // namespace
