#pragma once

#include "core/util/UniqueFd.h"

#include <sys/types.h>

// Ends the process groups of the program's children when the program itself is ended outright
// (SIGKILL, a crash), which gives it no chance to end them. Each child dies with the program by
// itself (PR_SET_PDEATHSIG), but what it started in its group would live on. A small shell,
// started on first use and kept in a group of its own, holds the list of groups; it reads from a
// socket that this program alone holds, so end of file tells it the program has gone, and it
// ends every group still on its list. User-interface thread only.
class TGroupGuard {
public:
    // The program's guard.
    static TGroupGuard& Instance();

    // Puts a child's group on the list, starting the guard when it does not run yet.
    void Watch(pid_t group);
    // Takes a group off the list, before its leader is reaped and its number may pass on.
    void Forget(pid_t group);

    // The guard's process, for tests; 0 when it does not run.
    pid_t Pid() const { return FPid; }

private:
    TGroupGuard() = default;
    bool Start();
    void Send(char operation, pid_t group);

    TUniqueFd FSocket;
    pid_t FPid = 0;
    bool FFailed = false;
};
