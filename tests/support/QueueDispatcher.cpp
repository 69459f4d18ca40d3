#include "QueueDispatcher.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Signals the waiting caller when the queued call is gone: run, failed or dropped unrun.
struct TCallDone {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
};

class TCallToken {
public:
    explicit TCallToken(std::shared_ptr<TCallDone> state) : FState(std::move(state)) {}
    TCallToken(const TCallToken&) = delete;
    TCallToken& operator=(const TCallToken&) = delete;
    ~TCallToken() {
        {
            std::lock_guard lock(FState->Lock);
            FState->Done = true;
        }
        FState->Changed.notify_all();
    }

private:
    std::shared_ptr<TCallDone> FState;
};

// How often a wait for a condition looks at it again while nothing is queued: conditions may
// depend on the world outside the queue (a child that ends).
constexpr auto kRecheckInterval = std::chrono::milliseconds(5);

} // namespace

TQueueDispatcher::TQueueDispatcher() : FUiThread(std::this_thread::get_id()) {}

// Notifies under the lock: once the pump can take the call, the poster is done with the
// dispatcher, which may then be destroyed.
void TQueueDispatcher::post(std::function<void()> fn) {
    std::lock_guard lock(FLock);
    FQueue.push_back(std::move(fn));
    FQueued.notify_all();
}

void TQueueDispatcher::invoke_and_wait(std::function<void()> fn) {
    if (std::this_thread::get_id() == FUiThread)
        throw std::logic_error("invoke_and_wait called on the user-interface thread");
    auto state = std::make_shared<TCallDone>();
    auto token = std::make_shared<TCallToken>(state);
    post([fn = std::move(fn), token] { fn(); });
    token.reset();
    std::unique_lock lock(state->Lock);
    state->Changed.wait(lock, [&] { return state->Done; });
}

bool TQueueDispatcher::RunUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        RunOne(std::min(deadline, std::chrono::steady_clock::now() + kRecheckInterval));
    }
    return true;
}

void TQueueDispatcher::RunFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline)
        RunOne(deadline);
}

std::size_t TQueueDispatcher::Queued() {
    std::lock_guard lock(FLock);
    return FQueue.size();
}

// Runs the next queued call, waiting for one until until; false when none came.
bool TQueueDispatcher::RunOne(std::chrono::steady_clock::time_point until) {
    std::function<void()> call;
    {
        std::unique_lock lock(FLock);
        if (!FQueued.wait_until(lock, until, [&] { return !FQueue.empty(); }))
            return false;
        call = std::move(FQueue.front());
        FQueue.pop_front();
    }
    call();
    return true;
}
