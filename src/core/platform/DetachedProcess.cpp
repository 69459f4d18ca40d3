#include "DetachedProcess.h"

#include "core/util/ArgumentVector.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kExecFailedStatus = 127;

// The forked children make system calls only: other threads of the parent may hold locks.
void ResetSignals(const sigset_t& mask) {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
}

} // namespace

void StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments) {
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    // No handler of this program may run in a child before the child has reset them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // Twice forked: the middle child ends at once, so the started program is nobody's child
    // here, is reaped by the system, and takes no signal meant for this program's group.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ResetSignals(previous);
        ::setsid();
        if (::fork() == 0) {
            ::close_range(STDERR_FILENO + 1, UINT_MAX, 0);
            ::execvp(argv[0], argv.data());
        }
        ::_exit(kExecFailedStatus);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (middle > 0)
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
}
