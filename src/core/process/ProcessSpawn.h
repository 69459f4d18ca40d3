#pragma once

#include "core/util/UniqueFd.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A console child as started: its id and the parent's ends of its pipes.
struct TSpawnedChild {
    pid_t Pid = 0;
    TUniqueFd PidFd;  // refers to this child alone, however its pid is later reused
    TUniqueFd Output; // read end of the pipe that carries the child's stdout and stderr
    TUniqueFd Input;  // write end of the child's stdin; never written, held until it ends
};

// Starts program with arguments as its argument vector, never through a shell, in a process
// group of its own at idle priority. Throws std::system_error with the system's message when
// the child cannot be started (for instance when program does not exist).
TSpawnedChild SpawnConsoleChild(const std::string& program,
                                const std::vector<std::string>& arguments);

// Ends the process group group and everything in it at once (SIGKILL). False when the group is
// gone already.
bool KillProcessGroup(pid_t group);
