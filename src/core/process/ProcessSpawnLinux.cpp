#include "ProcessSpawn.h"
#include "core/util/ArgumentVector.h"
#include "core/util/ChildSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kLowestNice = 19;
constexpr int kExecFailedStatus = 127;

struct TPipe {
    TUniqueFd Read;
    TUniqueFd Write;
};

[[noreturn]] void ThrowSystemError(int error) {
    throw std::system_error(error, std::system_category());
}

// Close-on-exec, so that no other child inherits an end and holds the pipe open.
TPipe MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        ThrowSystemError(errno);
    return {TUniqueFd(fds[0]), TUniqueFd(fds[1])};
}

// The idle scheduling class where allowed, else the lowest nice value.
void LowerPriority() {
    const sched_param lowest = {};
    if (::sched_setscheduler(0, SCHED_IDLE, &lowest) != 0)
        ::setpriority(PRIO_PROCESS, 0, kLowestNice);
}

void MoveTo(int fd, int target) {
    if (fd == target)
        ::fcntl(fd, F_SETFD, 0);
    else
        ::dup2(fd, target);
}

// Whatever the program inherited without close-on-exec (from the file manager that started it,
// say) stays out of the converters. Marked rather than closed, so the error report still works
// until exec; a kernel without close_range leaves them, as before.
void KeepOnlyStandardDescriptors() {
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
}

// A converter outlives no program, even one killed outright: the child dies with the thread that
// started it. Children start from the user-interface thread, which lives as long as the program.
// A parent that died before the request took effect is seen in the parent's number.
void DieWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(kExecFailedStatus);
}

[[noreturn]] void ExecChild(const char* program, char* const* argv, int input, int output,
                            int errorReport, pid_t parent) {
    sigset_t none;
    sigemptyset(&none);
    ResetSignalsInChild(none);
    DieWithParent(parent);
    // Its own process group, so that the child and everything it starts can be ended together.
    ::setpgid(0, 0);
    LowerPriority();
    MoveTo(input, STDIN_FILENO);
    MoveTo(output, STDOUT_FILENO);
    MoveTo(output, STDERR_FILENO);
    KeepOnlyStandardDescriptors();
    ::execve(program, argv, environ);
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(errorReport, &error, sizeof error);
    ::_exit(kExecFailedStatus);
}

// The error that kept the child from starting, or 0 once it runs its program: the report pipe
// closes on exec, or carries errno when exec failed.
int ExecError(TUniqueFd errorReport) {
    int error = 0;
    ssize_t count;
    do
        count = ::read(errorReport.Get(), &error, sizeof error);
    while (count < 0 && errno == EINTR);
    return count == sizeof error ? error : 0;
}

void Reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

pid_t ForkExec(const std::string& program, const std::vector<std::string>& arguments,
               const TPipe& input, const TPipe& output) {
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    TPipe errorReport = MakePipe();
    const pid_t parent = ::getpid();
    pid_t pid;
    {
        const TSignalsBlocked blocked;
        // vfork: the child borrows the parent's memory until exec instead of copying its page
        // tables, which for a program of this size costs more than running a quick converter.
        // The child makes system calls only, and never returns from ExecChild.
        pid = ::vfork();
        if (pid == 0)
            ExecChild(program.c_str(), argv.data(), input.Read.Get(), output.Write.Get(),
                      errorReport.Write.Get(), parent);
    }
    if (pid < 0)
        ThrowSystemError(errno);
    errorReport.Write.Reset();
    if (const int error = ExecError(std::move(errorReport.Read))) {
        Reap(pid);
        ThrowSystemError(error);
    }
    return pid;
}

// Ends a started child together with its process group and reaps it, for a child that has to be
// given up before anything waits for it.
void AbandonChild(pid_t pid) {
    ::kill(-pid, SIGKILL);
    Reap(pid);
}

TUniqueFd OpenPidFd(pid_t pid) {
    TUniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!pidFd.IsOpen()) {
        const int error = errno;
        AbandonChild(pid);
        ThrowSystemError(error);
    }
    return pidFd;
}

} // namespace

TSpawnedChild SpawnConsoleChild(const std::string& program,
                                const std::vector<std::string>& arguments) {
    TPipe output = MakePipe();
    TPipe input = MakePipe();
    TSpawnedChild child;
    child.Pid = ForkExec(program, arguments, input, output);
    child.PidFd = OpenPidFd(child.Pid);
    child.Output = std::move(output.Read);
    child.Input = std::move(input.Write);
    return child;
}

bool KillProcessGroup(pid_t group) {
    return ::kill(-group, SIGKILL) == 0;
}
