#pragma once

#include "core/platform/Dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The batch command's event loop: the main thread plays the user-interface thread of the core
// and runs what the runner threads post whenever it pumps.
class TBatchLoop : public TMainThreadDispatcher {
public:
    TBatchLoop();

    void post(std::function<void()> fn) override;
    void invoke_and_wait(std::function<void()> fn) override;

    // Runs posted work for at most duration; returns early once done holds (looked at after
    // each call: a signal wakes no wait, so callers keep duration short).
    void RunFor(std::chrono::milliseconds duration, const std::function<bool()>& done);

private:
    const std::thread::id FMainThread;
    std::mutex FLock;
    std::condition_variable FPosted;
    std::deque<std::function<void()>> FQueue;
};

// SIGINT, SIGTERM and SIGHUP end the run: the handler only notes the signal, which the loop
// reads between its passes. SIGPIPE is ignored, so that a closed standard output ends no run
// (children get every handler back to the default before they start).
void InstallStopSignals();
// The stop signal that arrived, or 0.
int StopSignal();
