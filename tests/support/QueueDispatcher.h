#pragma once

#include "core/platform/Dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A dispatcher without Qt: the thread that creates it plays the user-interface thread and runs
// the queued work whenever it pumps. An exception thrown by queued work leaves the pump, as an
// exception from an event handler would reach the application's error report.
class TQueueDispatcher : public TMainThreadDispatcher {
public:
    TQueueDispatcher();

    void post(std::function<void()> fn) override;
    // Throws std::logic_error on the pumping thread itself, where it could never return.
    void invoke_and_wait(std::function<void()> fn) override;

    // Runs queued work until done holds, looking at it after every call and at least every few
    // milliseconds; false when timeout passed first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Runs queued work for the whole of duration.
    void RunFor(std::chrono::milliseconds duration);
    // How many calls wait to be run; from any thread.
    std::size_t Queued();

private:
    bool RunOne(std::chrono::steady_clock::time_point until);

    const std::thread::id FUiThread;
    std::mutex FLock;
    std::condition_variable FQueued;
    std::deque<std::function<void()>> FQueue;
};
