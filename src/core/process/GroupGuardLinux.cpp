#include "GroupGuard.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>

extern char** environ;

namespace {

// "+ N" puts group N on the list, "- N" takes it off; end of file ends the groups on it. Hang-up
// and interrupt are for the program, which sees them itself.
constexpr const char* kGuardScript =
    "trap '' HUP INT\n"
    "groups=\n"
    "while read -r op g; do\n"
    "  case $op in\n"
    "    +) groups=\"$groups $g\" ;;\n"
    "    -) left=; for x in $groups; do [ \"$x\" = \"$g\" ] || left=\"$left $x\"; done\n"
    "       groups=$left ;;\n"
    "  esac\n"
    "done\n"
    "for x in $groups; do kill -9 \"-$x\" 2>/dev/null; done\n";

constexpr const char* kShell = "/bin/sh";

} // namespace

TGroupGuard& TGroupGuard::Instance() {
    static TGroupGuard guard;
    return guard;
}

void TGroupGuard::Watch(pid_t group) {
    if (FSocket.IsOpen() || (!FFailed && Start()))
        Send('+', group);
}

void TGroupGuard::Forget(pid_t group) {
    if (FSocket.IsOpen())
        Send('-', group);
}

// posix_spawn rather than fork: the program has threads, and the guard must not get the death
// signal that the converters get.
bool TGroupGuard::Start() {
    FFailed = true; // tried once: a guard that cannot start is not tried for every child
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    TUniqueFd ours(pair[0]);
    TUniqueFd theirs(pair[1]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_adddup2(&actions, theirs.Get(), STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                POSIX_SPAWN_SETPGROUP);
    char* const argv[] = {const_cast<char*>(kShell), const_cast<char*>("-c"),
                          const_cast<char*>(kGuardScript), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, kShell, &actions, &attributes, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    FPid = pid;
    FSocket = std::move(ours);
    FFailed = false;
    return true;
}

// A guard that has gone only loses its list: no SIGPIPE for the program.
void TGroupGuard::Send(char operation, pid_t group) {
    const std::string line = std::string(1, operation) + " " + std::to_string(group) + "\n";
    if (::send(FSocket.Get(), line.data(), line.size(), MSG_NOSIGNAL) < 0)
        FSocket.Reset();
}
