#include "BatchLoop.h"

#include <csignal>
#include <memory>
#include <stdexcept>

namespace {

volatile std::sig_atomic_t ReceivedSignal = 0;

void NoteSignal(int signal) {
    if (ReceivedSignal == 0)
        ReceivedSignal = signal;
}

} // namespace

TBatchLoop::TBatchLoop() : FMainThread(std::this_thread::get_id()) {}

void TBatchLoop::post(std::function<void()> fn) {
    std::lock_guard lock(FLock);
    FQueue.push_back(std::move(fn));
    FPosted.notify_all();
}

// The caller waits until its call has run, or has been dropped with the loop.
void TBatchLoop::invoke_and_wait(std::function<void()> fn) {
    if (std::this_thread::get_id() == FMainThread)
        throw std::logic_error("invoke_and_wait called on the main thread");
    struct TDone {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Done = false;
    };
    auto done = std::make_shared<TDone>();
    auto token = std::shared_ptr<void>(nullptr, [done](void*) {
        {
            std::lock_guard lock(done->Lock);
            done->Done = true;
        }
        done->Changed.notify_all();
    });
    post([fn = std::move(fn), token] { fn(); });
    token.reset();
    std::unique_lock lock(done->Lock);
    done->Changed.wait(lock, [&] { return done->Done; });
}

void TBatchLoop::RunFor(std::chrono::milliseconds duration, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (!done()) {
        std::function<void()> call;
        {
            std::unique_lock lock(FLock);
            if (!FPosted.wait_until(lock, until, [&] { return !FQueue.empty(); }))
                return;
            call = std::move(FQueue.front());
            FQueue.pop_front();
        }
        call();
    }
}

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int StopSignal() {
    return ReceivedSignal;
}
