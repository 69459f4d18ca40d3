#include "WorkFolder.h"

#include "core/util/AtomicFile.h"
#include "core/util/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kRunPattern = "/run-XXXXXX";

std::string WorkArea(const std::string& outputFolder) {
    return outputFolder + "/" + kWorkFolderName;
}

// Close-on-exec, so that no converter inherits the lock and keeps it after the program.
TUniqueFd OpenLock(const std::string& runFolder, int flags) {
    return TUniqueFd(::open((runFolder + "/" + kLockName).c_str(), flags | O_CLOEXEC, 0600));
}

// A run folder whose lock nobody holds belongs to a program that is gone. A folder without a
// lock file is taken for one as well: a run makes its lock at once, so only a program killed
// in that very moment leaves such a folder.
bool Abandoned(const std::string& runFolder) {
    const TUniqueFd lock = OpenLock(runFolder, O_RDONLY);
    if (!lock.IsOpen())
        return errno == ENOENT;
    return ::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0;
}

[[noreturn]] void ThrowFolderError(int error, const std::string& folder) {
    throw std::system_error(error, std::system_category(), "Can not create folder " + folder);
}

} // namespace

TWorkFolder::~TWorkFolder() {
    Remove();
}

void TWorkFolder::Reset(const std::string& outputFolder) {
    Remove();
    FOutputFolder = outputFolder;
    RemoveLeftoverWork(outputFolder);
}

std::string TWorkFolder::NewConversionFolder() {
    if (FPath.empty())
        Open();
    const std::string folder = FPath + "/" + std::to_string(++FConversions);
    if (::mkdir(folder.c_str(), 0700) != 0)
        ThrowFolderError(errno, folder);
    return folder;
}

void TWorkFolder::Open() {
    const std::string area = WorkArea(FOutputFolder);
    if (::mkdir(area.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowFolderError(errno, area);
    std::string name = area + kRunPattern;
    if (!::mkdtemp(name.data()))
        ThrowFolderError(errno, area);
    FPath = name;
    FLock = OpenLock(FPath, O_RDWR | O_CREAT);
    if (FLock.IsOpen())
        ::flock(FLock.Get(), LOCK_EX);
}

void TWorkFolder::Remove() {
    if (FPath.empty())
        return;
    RemoveFolderTree(FPath);
    FPath.clear();
    FLock.Reset();
    FConversions = 0;
    std::error_code ec;
    fs::remove(WorkArea(FOutputFolder), ec); // only when empty
}

void RemoveLeftoverWork(const std::string& outputFolder) {
    const std::string area = WorkArea(outputFolder);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(area, ec)) {
        const std::string folder = entry.path().string();
        if (entry.is_directory(ec) && !entry.is_symlink(ec) && Abandoned(folder))
            RemoveFolderTree(folder);
    }
    fs::remove(area, ec); // only when empty
}

std::optional<std::string> PlaceOutput(const std::string& workFile, const std::string& finalPath) {
    struct stat status {};
    if (::lstat(workFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0)
        return "No output file was written: " + finalPath;
    if (const std::error_code error = MoveFileInPlace(workFile, finalPath))
        return "Can not move the output file to " + finalPath + ": " + error.message();
    return std::nullopt;
}
