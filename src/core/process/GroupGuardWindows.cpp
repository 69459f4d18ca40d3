#include "ChildJobsWindows.h"
#include "GroupGuard.h"
#include "core/util/UniqueFd.h"

#include <map>

// On Windows the guard is the children's Job Objects: each is made to kill what it holds when
// its last handle closes (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE), and the system closes the
// program's handles when it dies however it dies, so nothing outlives the program.

namespace {

std::map<pid_t, TUniqueFd>& Jobs() {
    static std::map<pid_t, TUniqueFd> jobs;
    return jobs;
}

} // namespace

void AdoptChildJob(pid_t pid, HANDLE job) {
    Jobs()[pid] = TUniqueFd(::HandleToLong(job));
}

bool TerminateChildJob(pid_t pid) {
    const auto job = Jobs().find(pid);
    if (job == Jobs().end())
        return false;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (::QueryInformationJobObject(::LongToHandle(job->second.Get()),
                                    JobObjectBasicAccountingInformation, &accounting,
                                    sizeof accounting, nullptr) &&
        accounting.ActiveProcesses == 0)
        return false;
    return ::TerminateJobObject(::LongToHandle(job->second.Get()), 1) != 0;
}

TGroupGuard& TGroupGuard::Instance() {
    static TGroupGuard guard;
    return guard;
}

void TGroupGuard::Watch(pid_t) {}

// Closing the job ends what the child left running in it.
void TGroupGuard::Forget(pid_t group) {
    Jobs().erase(group);
}
