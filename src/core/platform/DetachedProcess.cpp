#include "DetachedProcess.h"

#include "core/util/ArgumentVector.h"
#include "core/util/ChildSignals.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kExecFailedStatus = 127;

} // namespace

void StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments) {
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_t middle;
    {
        const TSignalsBlocked blocked;
        // Twice forked: the middle child ends at once, so the started program is nobody's
        // child here, is reaped by the system, and takes no signal meant for this program's
        // group. The children make system calls only.
        middle = ::fork();
        if (middle == 0) {
            ResetSignalsInChild(blocked.Previous());
            ::setsid();
            if (::fork() == 0) {
                ::close_range(STDERR_FILENO + 1, UINT_MAX, 0);
                ::execvp(argv[0], argv.data());
            }
            ::_exit(kExecFailedStatus);
        }
    }
    if (middle > 0)
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
}
