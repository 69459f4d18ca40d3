#include "RunChannel.h"

#include "WakeEvent.h"
#include "core/util/ScopeGuard.h"

#include <utility>

namespace {

constexpr std::size_t kInitialBufferSize = 1024;
constexpr std::size_t kMaxBufferSize = 131072;

} // namespace

TRunChannel::TRunChannel(TMainThreadDispatcher& Dispatcher, TRunEvents& Events)
    : FDispatcher(Dispatcher), FEvents(&Events), FCloseEvent(MakeWakeEvent()),
      FPending(kInitialBufferSize, kMaxBufferSize) {}

bool TRunChannel::AppendOutput(const char* Data, std::size_t Count) {
    std::unique_lock lock(FLock);
    while (!FDetached && !FPending.MakeRoom(Count))
        FSpaceFreed.wait(lock);
    if (FDetached)
        return false;
    FPending.Push(Data, Count);
    // One queued notification drains everything, so a flood does not flood the event queue.
    if (!FOutputPosted) {
        FOutputPosted = true;
        PostLocked([](TRunEvents& Events) { Events.OutputArrived(); });
    }
    return true;
}

bool TRunChannel::HandOver(TEventCall Call) {
    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(FLock);
    if (FDetached)
        return false;
    // Our own wait rather than the dispatcher's blocking call: detaching must be able to
    // release it, and a blocking call could not be withdrawn from a dispatcher.
    FDispatcher.post([self = shared_from_this(), Call = std::move(Call), done] {
        const TScopeGuard markDone([&] { self->MarkDone(*done); });
        self->Deliver(Call);
    });
    FHandOverDone.wait(lock, [&] { return *done || FDetached; });
    return !FDetached;
}

bool TRunChannel::Post(TEventCall Call) {
    std::lock_guard lock(FLock);
    if (FDetached)
        return false;
    PostLocked(std::move(Call));
    return true;
}

std::size_t TRunChannel::TakeOutput(char* Out, std::size_t MaxCount) {
    std::size_t count;
    {
        std::lock_guard lock(FLock);
        count = FPending.Pop(Out, MaxCount);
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
        PostLocked([](TRunEvents& Events) { Events.OutputArrived(); });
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
void TRunChannel::PostLocked(TEventCall Call) {
    FDispatcher.post([self = shared_from_this(), Call = std::move(Call)] { self->Deliver(Call); });
}

void TRunChannel::MarkDone(bool& Done) {
    {
        std::lock_guard lock(FLock);
        Done = true;
    }
    FHandOverDone.notify_all();
}

void TRunChannel::Deliver(const TEventCall& Call) {
    if (FEvents)
        Call(*FEvents);
}
