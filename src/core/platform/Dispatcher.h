#pragma once

#include <functional>

// The only way background threads reach the user-interface thread.
class TMainThreadDispatcher {
public:
    virtual ~TMainThreadDispatcher() = default;
    // Runs fn later on the user-interface thread; returns at once.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn on the user-interface thread and returns when it has run. Must not be called
    // from the user-interface thread itself.
    virtual void invoke_and_wait(std::function<void()> fn) = 0;
};
