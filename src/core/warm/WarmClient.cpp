#include "WarmClient.h"

#include "WarmRequest.h"
#include "core/util/ArgumentVector.h"
#include "core/util/UniqueFd.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

extern char** environ;

namespace {

// A host still loading Calibre keeps the request waiting; one that takes longer than this has
// hung, and the plain converter takes over.
constexpr int StartTimeoutMs = 120'000;
constexpr int ConnectRetryMs = 50;
constexpr int ConnectLimitMs = 10'000;
constexpr int ExecFailedStatus = 127;
constexpr int HostLostStatus = 1;

[[noreturn]] void ExecPlain(const std::vector<std::string>& arguments) {
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    const std::vector<char*> argv = ArgumentVector(arguments[0], rest);
    ::execv(argv[0], argv.data());
    std::cerr << "Can not run " << arguments[0] << ": " << std::strerror(errno) << '\n';
    std::exit(ExecFailedStatus);
}

TUniqueFd ConnectOnce(const sockaddr_un& address, int& error) {
    TUniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    error = fd.IsOpen() ? 0 : errno;
    if (fd.IsOpen() &&
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        fd.Reset();
    }
    return fd;
}

// The host makes its socket once Calibre's interpreter runs, a moment after it was started;
// while its folder exists without the socket, the host is still on its way.
TUniqueFd Connect(const std::string& socketPath) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const std::string folder = socketPath.substr(0, socketPath.rfind('/') + 1);
    for (int waited = 0;; waited += ConnectRetryMs) {
        int error = 0;
        TUniqueFd fd = ConnectOnce(address, error);
        if (fd.IsOpen() || error != ENOENT || waited >= ConnectLimitMs ||
            ::access(folder.c_str(), F_OK) != 0)
            return fd;
        ::usleep(ConnectRetryMs * 1000);
    }
}

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

std::string WorkingFolder() {
    std::array<char, 4096> buffer{};
    return ::getcwd(buffer.data(), buffer.size()) != nullptr ? buffer.data() : "/";
}

// The request together with standard input, output and error.
bool SendRequest(int fd, const std::vector<std::string>& arguments) {
    std::string request =
        EncodeWarmRequest(static_cast<int>(::getpgrp()), WorkingFolder(), arguments, Environment());
    iovec data = {request.data(), request.size()};
    const std::array<int, 3> standardFds = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof standardFds)> control{};
    msghdr message = {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof standardFds);
    std::memcpy(CMSG_DATA(header), standardFds.data(), sizeof standardFds);
    return ::sendmsg(fd, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
}

// The next reply, waiting at most timeoutMs (-1: for ever); nothing on end, error or timeout.
std::optional<TWarmReply> ReceiveReply(int fd, int timeoutMs) {
    pollfd ready = {fd, POLLIN, 0};
    int polled;
    do
        polled = ::poll(&ready, 1, timeoutMs);
    while (polled < 0 && errno == EINTR);
    if (polled <= 0)
        return std::nullopt;
    std::array<char, 64> buffer{};
    const ssize_t count = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (count <= 0)
        return std::nullopt;
    return ParseWarmReply(std::string(buffer.data(), static_cast<std::size_t>(count)));
}

// Ends with the conversion's own status, a signal included.
int EndAs(const TWarmReply& reply) {
    if (reply.Kind == wrExit)
        return static_cast<int>(reply.Number);
    const int signal = static_cast<int>(reply.Number);
    std::signal(signal, SIG_DFL);
    ::kill(::getpid(), signal);
    return 128 + signal;
}

} // namespace

int RunWarmClient(const std::string& socketPath,
                  const std::vector<std::string>& converterArguments) {
    const TUniqueFd host = Connect(socketPath);
    if (!host.IsOpen() || !SendRequest(host.Get(), converterArguments))
        ExecPlain(converterArguments);
    const std::optional<TWarmReply> started = ReceiveReply(host.Get(), StartTimeoutMs);
    if (!started || started->Kind != wrStarted)
        ExecPlain(converterArguments); // nothing was started: the host's child waits for "go"
    const TUniqueFd child(static_cast<int>(::syscall(SYS_pidfd_open, started->Number, 0)));
    if (!child.IsOpen() || ::send(host.Get(), WarmGo, std::strlen(WarmGo), MSG_NOSIGNAL) < 0)
        ExecPlain(converterArguments);
    if (const std::optional<TWarmReply> ended = ReceiveReply(host.Get(), -1);
        ended && ended->Kind != wrStarted)
        return EndAs(*ended);
    // The host went away with the conversion under way: its outcome cannot be known, so the
    // conversion ends here as failed rather than leave a book that may be incomplete.
    ::syscall(SYS_pidfd_send_signal, child.Get(), SIGKILL, nullptr, 0);
    std::cerr << "The warm converter ended during this conversion.\n";
    return HostLostStatus;
}
