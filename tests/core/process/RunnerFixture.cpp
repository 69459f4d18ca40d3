#include "RunnerFixture.h"

#include "core/process/RunnerThreads.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <string_view>
#include <utility>

TRunnerTest::TRunnerTest() : Runner(std::make_unique<TConsoleProcess>(Dispatcher)) {
    Runner->OnRead = [this](const std::string& S, bool StartsOnNewLine) {
        EXPECT_EQ(std::this_thread::get_id(), UiThread);
        Reads.push_back({S, StartsOnNewLine});
    };
    Runner->OnTerminate = [this](uint32_t ExitCode) {
        EXPECT_EQ(std::this_thread::get_id(), UiThread);
        EXPECT_EQ(Runner->State(), psReady);
        EXPECT_EQ(Runner->ProcessId(), 0);
        ExitCodes.push_back(ExitCode);
        OutputAtTerminate = Runner->ConsoleOutput();
        ReadsAtTerminate = Reads.size();
        if (auto next = std::exchange(AfterTerminate, nullptr))
            next();
    };
}

void TRunnerTest::Start(std::vector<std::string> Script) {
    Runner->SetApplicationName(CONSOLE_CHILD_PATH);
    Runner->SetArguments(std::move(Script));
    Runner->Run();
    ASSERT_EQ(Runner->State(), psWaiting);
    ASSERT_NE(Runner->ProcessId(), 0);
}

void TRunnerTest::PumpUntil(const std::function<bool()>& Done) {
    ASSERT_TRUE(Dispatcher.RunUntil(Done, kPatience)) << "waited in vain";
}

void TRunnerTest::WaitForReads(std::size_t Count) {
    PumpUntil([&] { return Reads.size() >= Count; });
}

void TRunnerTest::WaitForTerminate() {
    PumpUntil([&] { return !ExitCodes.empty(); });
}

void TRunnerTest::Step(pid_t Pid) {
    ASSERT_EQ(::kill(Pid, SIGUSR1), 0);
}

bool TRunnerTest::OutputHas(const std::string& Line) const {
    const auto& output = Runner->ConsoleOutput();
    return std::find(output.begin(), output.end(), Line) != output.end();
}

bool WaitWithoutPumping(const std::function<bool()>& Done) {
    const auto deadline = std::chrono::steady_clock::now() + TRunnerTest::kPatience;
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool ProcessGone(pid_t Pid) {
    return ::kill(Pid, 0) != 0 && errno == ESRCH;
}

bool ProcessEnded(pid_t Pid) {
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string pid, name, state;
    if (!(stat >> pid >> name >> state))
        return true;
    return state == "Z";
}

bool Alive(pid_t Pid) {
    return !ProcessEnded(Pid);
}

pid_t GrandchildPid(const std::vector<TRead>& Reads) {
    constexpr std::string_view prefix = "grandchild ";
    for (const TRead& read : Reads) {
        if (read.S.starts_with(prefix) && read.S != "grandchild done")
            return static_cast<pid_t>(std::stol(read.S.substr(prefix.size())));
    }
    return 0;
}

std::size_t RunnerThreadCount() {
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name == kReaderThreadName || name == kWaitThreadName;
    }
    return count;
}
