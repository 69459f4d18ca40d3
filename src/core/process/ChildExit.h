#pragma once

#include <cstdint>
#include <optional>

// A child's end, through its pidfd. A pidfd names one child for good, so none of these can touch
// another process that later got the same number; and as long as the child is not reaped, its
// number, which is also its process group's, cannot pass to any other process.

// How a child ended: its exit code, 128 + N after death by signal N, as a shell reports it; and
// N, or 0 after a normal exit, since the code alone cannot tell "exit 139" from a crash.
struct TChildEnd {
    uint32_t ExitCode = 0;
    int Signal = 0;
};

// Whether the child has ended; never waits.
bool ChildHasEnded(int pidFd);

// Waits for the child to end and tells how it ended. The child is left unreaped. Nothing when it
// cannot be waited for.
std::optional<TChildEnd> WaitForChildEnd(int pidFd);

// Waits for the child to end and reaps it; returns at once for a child that has ended, and does
// nothing for one that has already been reaped.
void ReapChild(int pidFd);
