#include "ChildExit.h"

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>

namespace {

constexpr uint32_t kSignalExitBase = 128;

TChildEnd EndOf(const siginfo_t& Info) {
    if (Info.si_code == CLD_KILLED || Info.si_code == CLD_DUMPED)
        return {kSignalExitBase + static_cast<uint32_t>(Info.si_status), Info.si_status};
    return {static_cast<uint32_t>(Info.si_status), 0};
}

bool WaitForChild(int PidFd, int Options, siginfo_t& Info) {
    while (::waitid(P_PIDFD, static_cast<id_t>(PidFd), &Info, WEXITED | Options) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

bool ChildHasEnded(int PidFd) {
    pollfd fd{PidFd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&fd, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (fd.revents & POLLIN) != 0;
}

std::optional<TChildEnd> WaitForChildEnd(int PidFd) {
    siginfo_t info{};
    if (!WaitForChild(PidFd, WNOWAIT, info))
        return std::nullopt;
    return EndOf(info);
}

void ReapChild(int PidFd) {
    siginfo_t info{};
    WaitForChild(PidFd, 0, info);
}
