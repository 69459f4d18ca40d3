#pragma once

#include "core/platform/Dispatcher.h"

// Runs functions on the thread of the application object, through its event queue.
class TQtDispatcher : public TMainThreadDispatcher {
public:
    void post(std::function<void()> fn) override;
    // Throws std::logic_error when called on the user-interface thread, which would wait for
    // itself.
    void invoke_and_wait(std::function<void()> fn) override;
};
