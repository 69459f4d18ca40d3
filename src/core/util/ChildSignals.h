#pragma once

#include <csignal>

// Blocks every signal on the calling thread while it lives, so that no handler of the program
// runs in a child forked meanwhile before the child has reset them.
class TSignalsBlocked {
public:
    TSignalsBlocked();
    ~TSignalsBlocked();
    TSignalsBlocked(const TSignalsBlocked&) = delete;
    TSignalsBlocked& operator=(const TSignalsBlocked&) = delete;

    // The thread's mask before.
    const sigset_t& Previous() const { return FPrevious; }

private:
    sigset_t FPrevious;
};

// In a forked child, before exec: every handler back to the default, then mask as the signal
// mask. System calls only: other threads of the parent may hold locks.
void ResetSignalsInChild(const sigset_t& mask);
