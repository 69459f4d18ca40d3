// The child process itself: its group and priority, its arguments, what it starts, and output
// faster than the user-interface thread takes it.
#include "FloodLine.h"
#include "RunnerFixture.h"
#include "TempDir.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

TEST_F(TRunnerTest, ChildLeadsItsOwnProcessGroupAtIdlePriority) {
    Start({"out", "ready\\n", "step"});
    const pid_t pid = Runner->ProcessId();
    WaitForReads(1);
    EXPECT_EQ(Runner->ProcessGroupId(), pid);
    EXPECT_EQ(::getpgid(pid), pid);
    EXPECT_NE(::getpgid(pid), ::getpgrp());
    const bool idleClass = ::sched_getscheduler(pid) == SCHED_IDLE;
    const bool lowestNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid)) == 19;
    EXPECT_TRUE(idleClass || lowestNice);
    Step(pid);
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

TEST_F(TRunnerTest, KillingTheProcessGroupEndsTheGrandchildToo) {
    Start({"grandchild", "step"});
    const pid_t pid = Runner->ProcessId();
    PumpUntil([&] { return GrandchildPid(Reads) != 0; });
    const pid_t grandchild = GrandchildPid(Reads);
    EXPECT_EQ(::getpgid(grandchild), pid);

    EXPECT_TRUE(Runner->KillProcessGroup());
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{128 + SIGKILL});
    EXPECT_TRUE(ProcessGone(pid));
    // Its pipe closes while it is dying, a moment before it shows as ended.
    PumpUntil([&] { return ProcessEnded(grandchild); });
    EXPECT_FALSE(Runner->KillProcessGroup()) << "idle runner claimed to end a group";
}

// A process the child leaves behind holding the pipe holds the end for the grace period at
// most: the end is reported with everything the child wrote, and the child is reaped only then.
TEST_F(TRunnerTest, GrandchildHoldingThePipeDelaysTheEndOnlyForTheGracePeriod) {
    Start({"grandchild", "out", "last words\n", "exit", "3"});
    const pid_t pid = Runner->ProcessId();
    PumpUntil([&] { return GrandchildPid(Reads) != 0 && ProcessEnded(pid); });
    const pid_t grandchild = GrandchildPid(Reads);
    EXPECT_FALSE(ProcessGone(pid)) << "reaped before its end was reported";

    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{3});
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_TRUE(Alive(grandchild)) << "the end waited for the grandchild";
    EXPECT_NE(std::find(OutputAtTerminate.begin(), OutputAtTerminate.end(), "last words"),
              OutputAtTerminate.end());
    // The grandchild has lost its reader: it ends when it writes.
    Step(grandchild);
    PumpUntil([&] { return ProcessEnded(grandchild); });
}

// Nor can a process that left the child's session and floods the pipe: the end comes after the
// grace period, with everything the child itself wrote.
TEST_F(TRunnerTest, DetachedFloodDoesNotHoldTheEnd) {
    Runner->SetApplicationName("/bin/sh");
    Runner->SetArguments({"-c", "setsid sh -c 'while :; do echo flood; done' &\n"
                                "sleep 0.2; echo last words; exit 4"});
    Runner->Run();
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{4});
    EXPECT_NE(std::find(OutputAtTerminate.begin(), OutputAtTerminate.end(), "last words"),
              OutputAtTerminate.end());
    // The flood has lost its reader and ends on its next write.
}

// No shell sees the arguments: nothing in them is split, expanded or unquoted.
TEST_F(TRunnerTest, ArgumentsArriveIntact) {
    const std::vector<std::string> arguments = {"plain",
                                                "with  blanks",
                                                "\"double\" and 'single' quotes",
                                                "-leading-dash",
                                                "--",
                                                "line\nbreak",
                                                "$(touch /tmp/shelfshift-shell-ran)",
                                                "`uname`",
                                                "*",
                                                "",
                                                "back\\slash",
                                                "semi;colon|pipe&amp",
                                                "gr\xC3\xBC\xC3\x9F"};
    std::vector<std::string> script = {"args"};
    script.insert(script.end(), arguments.begin(), arguments.end());
    Runner->SetApplicationName(std::string(" \t") + CONSOLE_CHILD_PATH + "\n ");
    EXPECT_EQ(Runner->ApplicationName(), CONSOLE_CHILD_PATH);
    Runner->SetArguments(script);
    Runner->Run();
    WaitForTerminate();

    std::vector<std::string> expected;
    for (const std::string& argument : arguments)
        expected.push_back(Hex(argument));
    expected.push_back("");
    EXPECT_EQ(OutputAtTerminate, expected);
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

// Descriptors the program inherited without close-on-exec (from whatever started it) stay out
// of its converters.
TEST_F(TRunnerTest, ChildGetsNoDescriptorBeyondItsThree) {
    const int leaked =
        ::open("/dev/null", O_RDONLY); // no O_CLOEXEC, as a careless parent leaves it
    ASSERT_GE(leaked, 3);
    const std::string fd = std::to_string(leaked);
    Runner->SetApplicationName("/bin/sh");
    Runner->SetArguments(
        {"-c", "if [ -e /proc/$$/fd/" + fd + " ]; then echo open; else echo closed; fi"});
    Runner->Run();
    WaitForTerminate();
    ::close(leaked);
    EXPECT_EQ(OutputAtTerminate, (std::vector<std::string>{"closed", ""}));
}

// The user-interface thread takes nothing for a while, so the shared buffer fills up: the
// reader must wait for room, and the child for the reader, rather than any byte being lost.
TEST_F(TRunnerTest, FloodArrivesWholeAndInOrder) {
    constexpr std::size_t kLineBytes = 101; // FloodLine and its line feed
    constexpr std::size_t kLines = (50u << 20) / kLineBytes + 1;
    std::size_t reads = 0;
    bool ended = false;
    Runner->OnRead = [&](const std::string&, bool) { ++reads; };
    Runner->OnTerminate = [&](uint32_t exitCode) {
        EXPECT_EQ(exitCode, 0u);
        ended = true;
    };
    Start({"flood", std::to_string(kLines)});
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Dispatcher.RunUntil([&] { return ended; }, 120s));

    const auto& output = Runner->ConsoleOutput();
    ASSERT_EQ(output.size(), kLines + 1);
    for (std::size_t i = 0; i < kLines; ++i)
        ASSERT_EQ(output[i], FloodLine(i)) << "line " << i;
    EXPECT_EQ(output.back(), "");
    EXPECT_GE(reads, kLines);
}

} // namespace

// A program killed outright leaves no child running, nor what the child started in its group.
TEST(RunnerHostKilled, LeavesNoChildRunning) {
    const TTempDir dir;
    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        ::execl(RUNNER_HOST_PATH, RUNNER_HOST_PATH, dir.Path().c_str(), nullptr);
        ::_exit(127);
    }
    const auto pidIn = [&](const char* name) {
        pid_t pid = 0;
        std::ifstream(dir.Path() / name) >> pid;
        return pid;
    };
    ASSERT_TRUE(WaitWithoutPumping([&] { return pidIn("child") != 0 && pidIn("helper") != 0; }));
    const pid_t child = pidIn("child");
    const pid_t helper = pidIn("helper");
    ASSERT_TRUE(Alive(child));
    ASSERT_TRUE(Alive(helper));

    ASSERT_EQ(::kill(host, SIGKILL), 0);
    ASSERT_EQ(::waitpid(host, nullptr, 0), host);
    EXPECT_TRUE(WaitWithoutPumping([&] { return !Alive(child); })) << "the child lives on";
    EXPECT_TRUE(WaitWithoutPumping([&] { return !Alive(helper); })) << "its helper lives on";
}
