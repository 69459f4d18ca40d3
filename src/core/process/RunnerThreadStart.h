#pragma once

#include "RunChannel.h"

#include <pthread.h>
#include <thread>
#include <utility>

// What the reader and wait threads do alike on every system.
namespace RunnerThreadStart {

// False when the runner has detached and hears nothing more.
inline bool ReportEnd(TRunChannel& channel, TRunChannel::TEventCall report) {
    if (!channel.HandOver(std::move(report)))
        return false;
    channel.Post([](TRunEvents& events) { events.ThreadEnded(); });
    return true;
}

// Named from here rather than by the thread itself, so that the name holds from the start.
template <class... TArgs> void StartNamedThread(const char* name, TArgs&&... args) {
    std::thread thread(std::forward<TArgs>(args)...);
    ::pthread_setname_np(thread.native_handle(), name);
    thread.detach();
}

} // namespace RunnerThreadStart
