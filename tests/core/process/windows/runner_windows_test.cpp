// The console process runner on Windows against a fake converter: lines and progress as a
// console shows them, the arguments as the child reads them, a flood, exit codes and crashes,
// and Stop or the runner's end taking the whole process tree with them.
#include "../FloodLine.h"
#include "QueueDispatcher.h"
#include "core/process/ConsoleProcess.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 20s;

// The fake converter, which the build puts beside this program.
std::string FakeConverter() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"fake_converter.exe";
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), bytes.data(),
                          size, nullptr, nullptr);
    return bytes;
}

// Running, as far as the system knows; false for a process that has ended or never was.
bool Alive(DWORD pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
        return false;
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

class TWindowsRunner : public ::testing::Test {
protected:
    TWindowsRunner() : Runner(std::make_unique<TConsoleProcess>(Dispatcher)) {
        Runner->OnTerminate = [this](uint32_t exitCode) {
            ExitCodes.push_back(exitCode);
            OutputAtTerminate = Runner->ConsoleOutput();
        };
    }

    void Start(std::vector<std::string> script) {
        Runner->SetApplicationName(FakeConverter());
        Runner->SetArguments(std::move(script));
        Runner->Run();
        ASSERT_NE(Runner->ProcessId(), 0);
    }
    void PumpUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(Dispatcher.RunUntil(done, kPatience)) << "waited in vain";
    }
    void WaitForTerminate() {
        PumpUntil([&] { return !ExitCodes.empty(); });
    }
    // The grandchild's process id once it has announced itself, else 0.
    DWORD GrandchildPid() const {
        for (const std::string& line : Runner->ConsoleOutput())
            if (line.starts_with("grandchild "))
                return static_cast<DWORD>(std::stoul(line.substr(11)));
        return 0;
    }

    TQueueDispatcher Dispatcher;
    std::unique_ptr<TConsoleProcess> Runner;
    std::vector<uint32_t> ExitCodes;
    std::vector<std::string> OutputAtTerminate;
};

struct TLinesCase {
    const char* Name;
    std::vector<std::string> Script;
    std::vector<std::string> Output; // the console output when OnTerminate came
};

const TLinesCase kLinesCases[] = {
    {"TwoLines", {"out", "first\\nsecond\\n"}, {"first", "second", ""}},
    {"ProgressRewritesItsLine", {"out", "10%\\r20%\\r100%\\r\\n"}, {"100%", ""}},
    {"CarriageReturnLineFeedEndsALine", {"out", "a\\r\\nb\\r\\n"}, {"a", "b", ""}},
    {"NoFinalLineFeed", {"out", "first\\nlast"}, {"first", "last"}},
    {"ErrorSharesThePipe", {"out", "out\\n", "err", "err\\n"}, {"out", "err", ""}},
    {"NoOutputAtAll", {}, {}},
};

class TWindowsRunnerLines : public TWindowsRunner,
                            public ::testing::WithParamInterface<TLinesCase> {};

TEST_P(TWindowsRunnerLines, ArriveAsAConsoleShowsThem) {
    Start(GetParam().Script);
    WaitForTerminate();
    Dispatcher.RunFor(50ms);
    EXPECT_EQ(OutputAtTerminate, GetParam().Output);
    EXPECT_EQ(Runner->ConsoleOutput(), GetParam().Output) << "output after the end";
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

INSTANTIATE_TEST_SUITE_P(Cases, TWindowsRunnerLines, ::testing::ValuesIn(kLinesCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// What the child reads back is what was passed, byte for byte, whatever the quoting needs.
TEST_F(TWindowsRunner, ArgumentsReachTheChildAsTheyWere) {
    const std::vector<std::string> arguments = {"plain",
                                                "two words",
                                                "",
                                                "quote\"inside",
                                                "trailing\\",
                                                "back\\\\slashes\\\"quote",
                                                "C:\\Books\\My Book.epub",
                                                "\xc3\xa9t\xc3\xa9 \xe6\x9c\xac",
                                                "tab\there"};
    std::vector<std::string> script = {"args"};
    script.insert(script.end(), arguments.begin(), arguments.end());
    Start(script);
    WaitForTerminate();
    std::vector<std::string> expected;
    for (const std::string& argument : arguments)
        expected.push_back(Hex(argument));
    expected.push_back("");
    EXPECT_EQ(OutputAtTerminate, expected);
}

TEST_F(TWindowsRunner, FloodArrivesWholeAndInOrder) {
    constexpr std::size_t kLines = 20000;
    Start({"flood", std::to_string(kLines)});
    WaitForTerminate();
    ASSERT_EQ(OutputAtTerminate.size(), kLines + 1);
    for (std::size_t i = 0; i < kLines; ++i)
        ASSERT_EQ(OutputAtTerminate[i], FloodLine(i)) << "line " << i;
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

struct TEndCase {
    const char* Name;
    std::vector<std::string> Script;
    uint32_t ExitCode;
};

const TEndCase kEndCases[] = {
    {"ExitCode", {"out", "bye\\n", "exit", "3"}, 3},
    {"Crash", {"out", "bye\\n", "crash"}, 0xC0000005},
};

class TWindowsRunnerEnd : public TWindowsRunner, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(TWindowsRunnerEnd, IsReportedOnceAfterTheOutput) {
    Start(GetParam().Script);
    WaitForTerminate();
    Dispatcher.RunFor(100ms);
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{GetParam().ExitCode});
    ASSERT_FALSE(OutputAtTerminate.empty());
    EXPECT_EQ(OutputAtTerminate.front(), "bye");
    EXPECT_EQ(Runner->ProcessId(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TWindowsRunnerEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TWindowsRunner, StopEndsAHangingChildAndItsGrandchild) {
    Start({"grandchild", "out", "started\\n", "hang"});
    const DWORD child = static_cast<DWORD>(Runner->ProcessId());
    PumpUntil([&] { return GrandchildPid() != 0; });
    const DWORD grandchild = GrandchildPid();
    ASSERT_TRUE(Alive(grandchild));

    EXPECT_TRUE(Runner->KillProcessGroup());
    WaitForTerminate();
    EXPECT_EQ(ExitCodes.size(), 1u);
    EXPECT_FALSE(Alive(child));
    PumpUntil([&] { return !Alive(grandchild); });
    EXPECT_FALSE(Runner->KillProcessGroup()) << "idle runner claimed to end a child";
}

// The grandchild keeps the pipe open after the child has gone: the end is still reported.
TEST_F(TWindowsRunner, GrandchildHoldingThePipeDoesNotHoldTheEnd) {
    Start({"grandchild", "out", "started\\n", "exit", "0"});
    WaitForTerminate();
    EXPECT_EQ(ExitCodes, std::vector<uint32_t>{0});
}

TEST_F(TWindowsRunner, DestroyingTheRunnerEndsTheProcessTree) {
    Start({"grandchild", "hang"});
    const DWORD child = static_cast<DWORD>(Runner->ProcessId());
    PumpUntil([&] { return GrandchildPid() != 0; });
    const DWORD grandchild = GrandchildPid();
    Runner.reset();
    PumpUntil([&] { return !Alive(child) && !Alive(grandchild); });
    EXPECT_TRUE(ExitCodes.empty()) << "a destroyed runner reported an end";
}

TEST_F(TWindowsRunner, MissingProgramThrowsAndLeavesTheRunnerIdle) {
    Runner->SetApplicationName("C:\\no such folder\\converter.exe");
    EXPECT_THROW(Runner->Run(), std::system_error);
    EXPECT_EQ(Runner->ProcessId(), 0);
    EXPECT_EQ(Runner->State(), psReady);
}

} // namespace
