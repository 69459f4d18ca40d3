#include "AtomicFile.h"

#include "Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A rename over a link would replace the link itself, so the file it points to is replaced.
std::string FileBehindLinks(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

// The old file's permissions, or those the new file was made with when there is no old file.
bool TakeOldMode(int fd, const std::string& old) {
    struct stat status {};
    if (::stat(old.c_str(), &status) != 0)
        return errno == ENOENT;
    return ::fchmod(fd, status.st_mode & 07777) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself last; the new file is in place whether or not this succeeds.
void FlushFolder(const std::string& file) {
    const std::string folder = FolderOf(file);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = FileBehindLinks(path);
    // A name of its own, so that two programs saving at once never write into one file.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = TakeOldMode(fd, target) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temp.c_str(), target.c_str()) == 0) {
        FlushFolder(target);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}
