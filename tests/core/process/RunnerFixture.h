#pragma once

#include "QueueDispatcher.h"
#include "core/process/ConsoleProcess.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// One OnRead as the owner saw it.
struct TRead {
    std::string S;
    bool StartsOnNewLine;
    bool operator==(const TRead&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TRead& read) {
    return out << "{\"" << read.S << "\", " << (read.StartsOnNewLine ? "true" : "false") << "}";
}

// A runner on a queue dispatcher that the test thread pumps, starting the console child with a
// script, and a record of everything the runner reported.
class TRunnerTest : public ::testing::Test {
public:
    // How long a test waits for something that should come at once.
    static constexpr auto kPatience = 10s;

protected:
    TRunnerTest();

    void Start(std::vector<std::string> script);
    // Pumps until done holds; a test that would wait longer than kPatience fails.
    void PumpUntil(const std::function<bool()>& done);
    void WaitForReads(std::size_t count);
    void WaitForTerminate();
    // Lets the child go on past its next step command. Only once the child has written
    // something: before, it may not yet have blocked the signal that a step waits for.
    void Step(pid_t pid);
    bool OutputHas(const std::string& line) const;

    TQueueDispatcher Dispatcher;
    std::unique_ptr<TConsoleProcess> Runner;
    std::vector<TRead> Reads;
    std::vector<uint32_t> ExitCodes;
    std::vector<std::string> OutputAtTerminate;
    std::size_t ReadsAtTerminate = 0;
    // Run again from inside OnTerminate, once, when set.
    std::function<void()> AfterTerminate;
    const std::thread::id UiThread = std::this_thread::get_id();
};

// Waits, without running any queued work, until done holds; false after kPatience.
bool WaitWithoutPumping(const std::function<bool()>& done);

// The child is gone for good: ended and reaped.
bool ProcessGone(pid_t pid);
// The child has ended: gone, or a zombie that its parent has not reaped yet.
bool ProcessEnded(pid_t pid);
// Running, not merely waiting to be reaped by whoever inherited it.
bool Alive(pid_t pid);
// The pid that the console child's grandchild announced, once it has; else 0.
pid_t GrandchildPid(const std::vector<TRead>& reads);
// The number of runner threads (reader and wait threads) alive in this test process.
std::size_t RunnerThreadCount();
