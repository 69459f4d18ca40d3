/*
 * Waits on a child through its pidfd with waitid; WaitForChildEnd peeks with WNOWAIT so the child
 * stays unreaped, and ReapChild collects it.
 */
#include "ChildExit.h"

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>

namespace {

constexpr uint32_t kSignalExitBase = 128;

TChildEnd EndOf(const siginfo_t& info) {
    if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
        return {kSignalExitBase + static_cast<uint32_t>(info.si_status), info.si_status};
    return {static_cast<uint32_t>(info.si_status), 0};
}

bool WaitForChild(int pidFd, int options, siginfo_t& info) {
    // Interrupted waits are retried; any other failure, such as an already reaped child, returns
    // false.
    while (::waitid(P_PIDFD, static_cast<id_t>(pidFd), &info, WEXITED | options) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

bool ChildHasEnded(int pidFd) {
    pollfd fd{pidFd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&fd, 1, 0);
    while (ready < 0 && errno == EINTR);
    // A pidfd becomes readable once the child ends; a timeout of 0 makes poll answer at once.
    return ready > 0 && (fd.revents & POLLIN) != 0;
}

std::optional<TChildEnd> WaitForChildEnd(int pidFd) {
    siginfo_t info{};
    if (!WaitForChild(pidFd, WNOWAIT, info))
        return std::nullopt;
    return EndOf(info);
}

void ReapChild(int pidFd) {
    siginfo_t info{};
    WaitForChild(pidFd, 0, info);
}
