#pragma once

#include "ByteRing.h"
#include "ChildExit.h"
#include "core/platform/Dispatcher.h"
#include "core/util/UniqueFd.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The runner's side of one run, called on the user-interface thread only.
class TRunEvents {
public:
    virtual void OutputArrived() = 0;
    virtual void ReaderEnded() = 0;
    virtual void WaitEnded(TChildEnd end) = 0;
    virtual void ThreadEnded() = 0;

protected:
    ~TRunEvents() = default;
};

// What the runner and the two background threads of one run share. The threads hold it for as
// long as they live, so it outlives a runner that is destroyed first; the runner then detaches
// it, and from that moment on no thread touches the dispatcher or the runner again. The
// user-interface thread never waits here for anything but the lock, which no holder keeps
// while it waits.
class TRunChannel : public std::enable_shared_from_this<TRunChannel> {
public:
    using TEventCall = std::function<void(TRunEvents&)>;

    TRunChannel(TMainThreadDispatcher& dispatcher, TRunEvents& events);

    // Background threads.
    // Readable once the channel has been detached (the close event).
    int CloseEvent() const { return FCloseEvent.Get(); }
    // Queues bytes for the user-interface thread, waiting while the buffer is full so that no
    // output is ever dropped. False once the channel has been detached.
    bool AppendOutput(const char* data, std::size_t count);
    // Runs call on the user-interface thread and waits until it has run. False, without
    // waiting any longer, once the channel has been detached.
    bool HandOver(TEventCall call);
    // Posts call to the user-interface thread. False once the channel has been detached.
    bool Post(TEventCall call);

    // User-interface thread.
    // Moves up to maxCount pending bytes to out; returns 0 when nothing is pending.
    std::size_t TakeOutput(char* out, std::size_t maxCount);
    // Posts another data notification when draining was cut short by an exception.
    void RepostOutput();
    // The run has been reported: notifications still queued for it are ignored.
    void Finish();
    // The runner is going away: the threads skip their reports and wake from any wait.
    void Detach();

private:
    void PostLocked(TEventCall call);
    void Deliver(const TEventCall& call);
    void MarkDone(bool& done);

    TMainThreadDispatcher& FDispatcher;
    TRunEvents* FEvents; // user-interface thread only; null once finished or detached
    TUniqueFd FCloseEvent;

    std::mutex FLock; // guards everything below
    std::condition_variable FSpaceFreed;
    std::condition_variable FHandOverDone;
    TByteRing FPending;
    // A data notification is queued and has not yet found the buffer empty.
    bool FOutputPosted = false;
    bool FDetached = false;
};
