/*
 * Blocks all signals around a fork. In the child, it restores default handlers and the saved mask
 * before exec.
 */
#include "ChildSignals.h"

#include <pthread.h>

TSignalsBlocked::TSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &FPrevious);
}

TSignalsBlocked::~TSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr);
}

void ResetSignalsInChild(const sigset_t& mask) {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    // SIGKILL and SIGSTOP refuse the call; that failure is ignored.
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}
