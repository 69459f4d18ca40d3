#pragma once

#include <sys/types.h>
#include <windows.h>

// Each child runs in a Job Object of its own, kept by the group guard under the child's process
// id; the job, not the process, is what Stop ends, so the tools the child starts end with it.
// User-interface thread only.

// Keeps job for the child pid; the guard owns the handle from now on.
void AdoptChildJob(pid_t pid, HANDLE job);
// Ends every process in the child's job; false when there is none, or it is empty already.
bool TerminateChildJob(pid_t pid);
