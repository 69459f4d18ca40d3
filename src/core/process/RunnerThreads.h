#pragma once

#include "RunChannel.h"
#include "core/util/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <memory>

// The exit code reported when the child's end cannot be read.
constexpr uint32_t kClosedExitCode = 0xFFFFFFFF;

// The threads' names, as ps and debuggers show them.
constexpr const char* kReaderThreadName = "console-reader";
constexpr const char* kWaitThreadName = "console-wait";

// How long the output is still read once the child has ended: what it wrote last arrives, and
// a process it left behind (in a session of its own) that keeps the pipe open cannot keep the
// child's end from being reported.
constexpr std::chrono::milliseconds kGraceAfterExit{500};

// Starts the detached thread that reads the child's output until end of file, or until the
// grace period after the child's end (seen through pidFd), and hands every chunk to the channel.
void StartReaderThread(std::shared_ptr<TRunChannel> channel, TUniqueFd output, TUniqueFd pidFd);

// Starts the detached thread that waits for the child to end and reports its exit code; it
// keeps the child's stdin open until then. The child is left for the runner to reap once the
// runner has heard of its end; after a detach the thread reaps it itself.
void StartWaitThread(std::shared_ptr<TRunChannel> channel, TUniqueFd pidFd, TUniqueFd input);
