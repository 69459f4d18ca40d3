#include "WarmSocketFolder.h"

#include "core/util/Paths.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

constexpr std::string_view Prefix = "shelfshift-warm-";

TUniqueFd OpenFolder(const std::string& folder) {
    return TUniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The process id in "shelfshift-warm-<pid>-XXXXXX"; nothing for a name without one.
std::optional<pid_t> OwnerOf(std::string_view name) {
    if (!name.starts_with(Prefix))
        return std::nullopt;
    name.remove_prefix(Prefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end == name.data() || end == name.data() + name.size() ||
        *end != '-' || pid <= 0)
        return std::nullopt;
    return pid;
}

bool Running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a host accepts connections on the socket at path.
bool Answers(const std::string& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const TUniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    return socket.IsOpen() && ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address) == 0;
}

bool Abandoned(const std::string& folder, std::string_view name) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
        return false;
    const TUniqueFd lock = OpenFolder(folder);
    if (!lock.IsOpen() || ::flock(lock.Get(), LOCK_SH | LOCK_NB) != 0)
        return false;
    // Not locked: its program is gone, or is making it at this moment.
    if (const std::optional<pid_t> owner = OwnerOf(name))
        return !Running(*owner);
    return !Answers(folder + "/host");
}

} // namespace

TWarmSocketFolder::~TWarmSocketFolder() {
    Remove();
}

bool TWarmSocketFolder::Make(const std::string& parent) {
    Remove();
    std::string pattern =
        AddTrailingSlash(parent) + std::string(Prefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    FPath = pattern;
    FLock = OpenFolder(FPath);
    if (!FLock.IsOpen() || ::flock(FLock.Get(), LOCK_EX) != 0) {
        Remove();
        return false;
    }
    return true;
}

void TWarmSocketFolder::Remove() {
    if (FPath.empty())
        return;
    RemoveFolderTree(FPath);
    FPath.clear();
    FLock.Reset();
}

std::string WarmSocketParent() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && IsExistingFolder(runtime) ? runtime : "/tmp";
}

void RemoveLeftoverSocketFolders(const std::string& parent) {
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(Prefix) && Abandoned(entry.path().string(), name))
            RemoveFolderTree(entry.path().string());
    }
}
