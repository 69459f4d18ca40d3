#pragma once

#include "RunChannel.h"
#include "UniqueFd.h"

#include <cstdint>
#include <memory>

// The exit code reported when the child's end cannot be read.
constexpr uint32_t kClosedExitCode = 0xFFFFFFFF;

// The threads' names, as ps and debuggers show them.
constexpr const char* kReaderThreadName = "console-reader";
constexpr const char* kWaitThreadName = "console-wait";

// Starts the detached thread that reads the child's output until end of file and hands every
// chunk to the channel.
void StartReaderThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd Output);

// Starts the detached thread that waits for the child to end and reports its exit code; it
// keeps the child's stdin open until then. The child is left for the runner to reap once the
// runner has heard of its end; after a detach the thread reaps it itself.
void StartWaitThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd PidFd, TUniqueFd Input);
