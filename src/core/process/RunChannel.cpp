#include "RunChannel.h"

#include "WakeEvent.h"
#include "core/util/ScopeGuard.h"

#include <utility>

namespace {

constexpr std::size_t kInitialBufferSize = 1024;
constexpr std::size_t kMaxBufferSize = 131072;

} // namespace

TRunChannel::TRunChannel(TMainThreadDispatcher& dispatcher, TRunEvents& events)
    : FDispatcher(dispatcher), FEvents(&events), FCloseEvent(MakeWakeEvent()),
      FPending(kInitialBufferSize, kMaxBufferSize) {}

bool TRunChannel::AppendOutput(const char* data, std::size_t count) {
    std::unique_lock lock(FLock);
    while (!FDetached && !FPending.MakeRoom(count))
        FSpaceFreed.wait(lock);
    if (FDetached)
        return false;
    FPending.Push(data, count);
    // One queued notification drains everything, so a flood does not flood the event queue.
    if (!FOutputPosted) {
        FOutputPosted = true;
        PostLocked([](TRunEvents& events) { events.OutputArrived(); });
    }
    return true;
}

bool TRunChannel::HandOver(TEventCall call) {
    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(FLock);
    if (FDetached)
        return false;
    // Our own wait rather than the dispatcher's blocking call: detaching must be able to
    // release it, and a blocking call could not be withdrawn from a dispatcher.
    FDispatcher.post([self = shared_from_this(), Call = std::move(call), done] {
        const TScopeGuard markDone([&] { self->MarkDone(*done); });
        self->Deliver(Call);
    });
    FHandOverDone.wait(lock, [&] { return *done || FDetached; });
    return !FDetached;
}

bool TRunChannel::Post(TEventCall call) {
    std::lock_guard lock(FLock);
    if (FDetached)
        return false;
    PostLocked(std::move(call));
    return true;
}

std::size_t TRunChannel::TakeOutput(char* out, std::size_t maxCount) {
    std::size_t count;
    {
        std::lock_guard lock(FLock);
        count = FPending.Pop(out, maxCount);
        if (count == 0)
            FOutputPosted = false;
    }
    if (count > 0)
        FSpaceFreed.notify_one();
    return count;
}

void TRunChannel::RepostOutput() {
    std::lock_guard lock(FLock);
    if (!FDetached)
        PostLocked([](TRunEvents& events) { events.OutputArrived(); });
}

void TRunChannel::Finish() {
    FEvents = nullptr;
}

void TRunChannel::Detach() {
    FEvents = nullptr;
    {
        std::lock_guard lock(FLock);
        FDetached = true;
    }
    FSpaceFreed.notify_all();
    FHandOverDone.notify_all();
    SignalWakeEvent(FCloseEvent.Get());
}

// Posting under the lock is what makes Detach final: once it has taken the lock, no thread
// can reach the dispatcher any more.
void TRunChannel::PostLocked(TEventCall call) {
    FDispatcher.post([self = shared_from_this(), Call = std::move(call)] { self->Deliver(Call); });
}

void TRunChannel::MarkDone(bool& done) {
    {
        std::lock_guard lock(FLock);
        done = true;
    }
    FHandOverDone.notify_all();
}

void TRunChannel::Deliver(const TEventCall& call) {
    if (FEvents)
        call(*FEvents);
}
