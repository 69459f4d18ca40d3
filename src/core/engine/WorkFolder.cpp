#include "WorkFolder.h"

#include "core/util/AtomicFile.h"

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

std::string WorkArea(const std::string& OutputFolder) {
    return OutputFolder + "/" + kWorkFolderName;
}

// Close-on-exec, so that no converter inherits the lock and keeps it after the program.
TUniqueFd OpenLock(const std::string& RunFolder, int Flags) {
    return TUniqueFd(::open((RunFolder + "/" + kLockName).c_str(), Flags | O_CLOEXEC, 0600));
}

// A run folder whose lock nobody holds belongs to a program that is gone. A folder without a
// lock file is taken for one as well: a run makes its lock at once, so only a program killed
// in that very moment leaves such a folder.
bool Abandoned(const std::string& RunFolder) {
    const TUniqueFd lock = OpenLock(RunFolder, O_RDONLY);
    if (!lock.IsOpen())
        return errno == ENOENT;
    return ::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0;
}

[[noreturn]] void ThrowFolderError(int Error, const std::string& Folder) {
    throw std::system_error(Error, std::system_category(), "Can not create folder " + Folder);
}

} // namespace

TWorkFolder::~TWorkFolder() {
    Remove();
}

void TWorkFolder::Reset(const std::string& OutputFolder) {
    Remove();
    FOutputFolder = OutputFolder;
    RemoveLeftoverWork(OutputFolder);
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

void RemoveLeftoverWork(const std::string& OutputFolder) {
    const std::string area = WorkArea(OutputFolder);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(area, ec)) {
        const std::string folder = entry.path().string();
        if (entry.is_directory(ec) && !entry.is_symlink(ec) && Abandoned(folder))
            RemoveFolderTree(folder);
    }
    fs::remove(area, ec); // only when empty
}

std::optional<std::string> PlaceOutput(const std::string& WorkFile, const std::string& FinalPath) {
    struct stat status {};
    if (::lstat(WorkFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0)
        return "No output file was written: " + FinalPath;
    if (const std::error_code error = MoveFileInPlace(WorkFile, FinalPath))
        return "Can not move the output file to " + FinalPath + ": " + error.message();
    return std::nullopt;
}

void RemoveFolderTree(const std::string& Folder) {
    std::error_code ec;
    fs::remove_all(Folder, ec);
}
