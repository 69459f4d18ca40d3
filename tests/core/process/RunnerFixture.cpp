/*
 * Builds the runner fixture: its constructor routes OnRead and OnTerminate into the fixture's
 * records and checks that both arrive on the test thread, while the helpers start the console
 * child, pump the dispatcher until a condition holds, and look at processes through kill and
 * /proc.
 */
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

// Dispatcher is declared before Runner, so it exists by the time the runner is given it.
TRunnerTest::TRunnerTest() : Runner(std::make_unique<TConsoleProcess>(Dispatcher)) {
    Runner->OnRead = [this](const std::string& s, bool startsOnNewLine) {
        EXPECT_EQ(std::this_thread::get_id(), UiThread);
        Reads.push_back({s, startsOnNewLine});
    };
    // Snapshots the output and the read count at termination, so a test can tell what came before
    // from what came after.
    Runner->OnTerminate = [this](uint32_t exitCode) {
        EXPECT_EQ(std::this_thread::get_id(), UiThread);
        EXPECT_EQ(Runner->State(), psReady);
        EXPECT_EQ(Runner->ProcessId(), 0);
        ExitCodes.push_back(exitCode);
        OutputAtTerminate = Runner->ConsoleOutput();
        ReadsAtTerminate = Reads.size();
        // std::exchange clears AfterTerminate before running it, so it runs once even if it starts
        // another run whose end calls OnTerminate again.
        if (auto next = std::exchange(AfterTerminate, nullptr))
            next();
    };
}

void TRunnerTest::Start(std::vector<std::string> script) {
    Runner->SetApplicationName(CONSOLE_CHILD_PATH);
    Runner->SetArguments(std::move(script));
    Runner->Run();
    ASSERT_EQ(Runner->State(), psWaiting);
    ASSERT_NE(Runner->ProcessId(), 0);
}

void TRunnerTest::PumpUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(Dispatcher.RunUntil(done, kPatience)) << "waited in vain";
}

void TRunnerTest::WaitForReads(std::size_t count) {
    PumpUntil([&] { return Reads.size() >= count; });
}

void TRunnerTest::WaitForTerminate() {
    PumpUntil([&] { return !ExitCodes.empty(); });
}

void TRunnerTest::Step(pid_t pid) {
    ASSERT_EQ(::kill(pid, SIGUSR1), 0);
}

bool TRunnerTest::OutputHas(const std::string& line) const {
    const auto& output = Runner->ConsoleOutput();
    return std::find(output.begin(), output.end(), line) != output.end();
}

// Polls every 5 ms without touching Dispatcher, so callbacks queued meanwhile stay queued.
bool WaitWithoutPumping(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + TRunnerTest::kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Signal 0 only checks that the pid exists; ESRCH means it does not, so an unreaped zombie still
// counts as present.
bool ProcessGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Reads the state field of /proc/<pid>/stat; an unreadable file counts as ended and "Z" marks a
// zombie.
bool ProcessEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    if (!(stat >> number >> name >> state))
        return true;
    return state == "Z";
}

bool Alive(pid_t pid) {
    return !ProcessEnded(pid);
}

pid_t GrandchildPid(const std::vector<TRead>& reads) {
    constexpr std::string_view prefix = "grandchild ";
    for (const TRead& read : reads) {
        // "grandchild done" shares the prefix but carries no pid, so it is skipped.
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
        // Each thread's comm holds its name; the bool adds 1 for a reader or wait thread.
        count += name == kReaderThreadName || name == kWaitThreadName;
    }
    return count;
}
