#pragma once

#include "core/util/UniqueFd.h"

// A descriptor that a thread waiting in poll() can watch, to be woken from another thread: how a
// detached run tells its reader and wait threads to let go.
TUniqueFd MakeWakeEvent();
// Makes event readable for good; safe from any thread.
void SignalWakeEvent(int event);
