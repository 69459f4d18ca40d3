#pragma once

#include "RunChannel.h"
#include "UniqueFd.h"

#include <cstdint>
#include <memory>

// The exit code reported when the wait ends through the close event rather than the child.
constexpr uint32_t kClosedExitCode = 0xFFFFFFFF;

// The threads' names, as ps and debuggers show them.
constexpr const char* kReaderThreadName = "console-reader";
constexpr const char* kWaitThreadName = "console-wait";

// Starts the detached thread that reads the child's output until end of file and hands every
// chunk to the channel.
void StartReaderThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd Output);

// Starts the detached thread that waits for the child to end, reaps it and reports its exit
// code; it keeps the child's stdin open until then.
void StartWaitThread(std::shared_ptr<TRunChannel> Channel, TUniqueFd PidFd, TUniqueFd Input);
