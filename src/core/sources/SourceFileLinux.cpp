/*
 * Checks a source path on POSIX. stat, which follows links, rules out missing and non-regular
 * paths. The size is then read through an opened descriptor, so a file that cannot be opened
 * becomes scUnreadable with the thrown text.
 */
#include "SourceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(error));
}

} // namespace

std::uint64_t QueryFileSize(const std::string& path) {
    // Non-blocking, so that a special file never stalls the list.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowCannotOpen(path, errno);
    struct stat info {};
    const int result = fstat(fd, &info);
    // Saved first, because close may itself set errno.
    const int error = errno;
    close(fd);
    if (result != 0)
        ThrowCannotOpen(path, error);
    return static_cast<std::uint64_t>(info.st_size);
}

TSourceFileInfo CheckSourceFile(const std::string& path) {
    struct stat info {};
    // A folder, FIFO or device counts as missing here, as does a link whose target is gone.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {scMissing, 0, {}};
    try {
        const std::uint64_t size = QueryFileSize(path);
        return {size > 0 ? scAccepted : scEmpty, size, {}};
    } catch (const std::runtime_error& e) {
        return {scUnreadable, 0, e.what()};
    }
}
