#include "ScopeGuard.h"
#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kNotARegularFile = "Not a regular file";

[[noreturn]] void ThrowCannotOpen(const std::string& path, const char* reason) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " + reason);
}

// Opened without waiting, as a pipe with no writer would hold the caller for ever, and only
// when it is a regular file: a pipe or a device might never end.
int OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowCannotOpen(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        ThrowCannotOpen(path, kNotARegularFile);
    }
    return fd;
}

} // namespace

std::string ReadRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    const TScopeGuard closeFile([fd] { ::close(fd); });
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw std::runtime_error("Cannot read file \"" + path + "\".");
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

std::optional<std::string> TextFileProblem(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt; // nothing there, or no way to it: a missing file
    try {
        ::close(OpenRegularFile(path));
    } catch (const std::runtime_error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}
