#include "AtomicFile.h"
#include "Paths.h"
#include "ScopeGuard.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

std::error_code LastError() {
    return {errno, std::system_category()};
}

// Copies what is left to read of in to out.
std::error_code CopyAll(int in, int out) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const ssize_t count = ::read(in, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return LastError();
        if (count == 0)
            return {};
        if (!WriteAll(out, {buffer.data(), static_cast<std::size_t>(count)}))
            return errno != 0 ? LastError() : std::make_error_code(std::errc::no_space_on_device);
    }
}

std::error_code CopyInPlace(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return LastError();
    const TScopeGuard closeIn([in] { ::close(in); });
    struct stat status {};
    if (::fstat(in, &status) != 0)
        return LastError();
    const std::string folder = FolderOf(target);
    std::string temp = (folder.empty() ? "" : folder + "/") + ".shelfshift-XXXXXX.part";
    const int out = ::mkostemps(temp.data(), 5, O_CLOEXEC);
    if (out < 0)
        return LastError();
    errno = 0;
    std::error_code error = CopyAll(in, out);
    // The book keeps the converter's permissions where the file system has them (a FAT
    // e-reader has none, which is no reason to lose the book).
    ::fchmod(out, status.st_mode & 07777);
    if (!error && ::fsync(out) != 0)
        error = LastError();
    if (::close(out) != 0 && !error)
        error = LastError();
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0)
        error = LastError();
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    FlushFolder(target);
    return {};
}

} // namespace

std::error_code MoveFileInPlace(const std::string& source, const std::string& target) {
    if (::rename(source.c_str(), target.c_str()) == 0)
        return {};
    if (errno != EXDEV)
        return LastError();
    return CopyInPlace(source, target);
}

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
