/*
 * Feeds candidate book files to AddFile from four sources: a chosen file list, one folder's
 * listing, a recursive search through TRecursiveSearch, and dropped names. Each operation holds a
 * TRunning guard and an AssignOnExit guard for lastDir; both also act when AddFile throws. Between
 * entries each operation calls Service, which runs ServiceEvents. An Abort made there sets
 * FStopAddFiles, and the loops stop at their next check. Every candidate passes through Offer,
 * which rejects paths inside a work folder.
 */
#include "Intake.h"

#include "NaturalOrder.h"
#include "SourceRules.h"
#include "core/engine/WorkFolder.h"
#include "core/util/Paths.h"
#include "core/util/ScopeGuard.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string_view>

// Marks an operation running and clears the stop request for its whole length.
class TIntake::TRunning {
public:
    // Clearing the stop request here means an Abort made before the operation began has no effect
    // on it.
    explicit TRunning(TIntake& intake) : FIntake(intake) {
        FIntake.FStopAddFiles = false;
        FIntake.FRunning = true;
    }
    ~TRunning() { FIntake.FRunning = false; }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;

private:
    TIntake& FIntake;
};

namespace {

struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Sets the target when the scope ends, also when an exception ends it.
auto AssignOnExit(std::string& target, std::string value) {
    // The value is fixed when the guard is made, not when the scope ends. AddFiles therefore sets
    // the folder of the last path even if an exception stops it at the first.
    return TScopeGuard([&target, kept = std::move(value)] { target = kept; });
}

// Whether one of the path's folders, or the path itself, is a work folder of conversions.
bool InWorkFolder(std::string_view path) {
    // Compares whole slash-separated components. A component that merely contains the work folder
    // name does not match.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash) == kWorkFolderName)
            return true;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return false;
}

} // namespace

TIntake::TIntake() {
    // The search itself skips unsupported names and work folders by name. Its files still pass
    // through Offer, which checks every component of the path.
    FSearch.Matches = [](const std::string& name) { return HasSupportedExtension(name); };
    FSearch.Enters = [](const std::string& name) { return name != kWorkFolderName; };
    FSearch.OnFindFile = [this](const std::string& path) { Offer(path); };
    FSearch.OnProgress = [this] { Service(); };
    FSearch.OnSkipFolder = [this](const std::string& folder, std::error_code error) {
        SkipFolder(folder, error);
    };
}

void TIntake::SkipFolder(const std::string& folder, std::error_code error) {
    if (OnSkipped)
        OnSkipped("Cannot open folder \"" + folder + "\". " + error.message());
}

void TIntake::Service() {
    if (ServiceEvents)
        ServiceEvents();
}

void TIntake::Offer(const std::string& path) {
    if (!InWorkFolder(path))
        AddFile(path);
}

void TIntake::AddFiles(const std::vector<std::string>& paths, std::string& lastDir) {
    const TRunning running(*this);
    // With no paths, lastDir is set back to its own value.
    const auto setLastDir = AssignOnExit(lastDir, paths.empty() ? lastDir : FolderOf(paths.back()));
    for (const std::string& path : paths) {
        Service();
        if (FStopAddFiles)
            break;
        Offer(path);
    }
}

void TIntake::ScanFolder(const std::string& folder, std::string& lastDir) {
    const TRunning running(*this);
    const std::string root = WithoutTrailingSlash(folder);
    const auto setLastDir = AssignOnExit(lastDir, root);
    std::unique_ptr<DIR, TDirCloser> dir(opendir(root.c_str()));
    // A folder that cannot be opened is reported through OnSkipped with the errno text. The guard
    // still sets lastDir to root.
    if (!dir)
        return SkipFolder(root, std::error_code(errno, std::generic_category()));
    // A root of "/" already ends in a separator, so entries become "/x.epub" rather than
    // "//x.epub".
    const std::string prefix = root == "/" ? root : root + "/";
    std::vector<std::string> names;
    // All names are read before any is offered so they can be sorted. An abort during reading
    // offers none of them.
    while (const dirent* entry = readdir(dir.get())) {
        Service();
        if (FStopAddFiles)
            return;
        // Folders named like a book are handed on too; AddFile refuses them with a log line.
        if (HasSupportedExtension(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    SortNaturally(names);
    for (const std::string& name : names) {
        Service();
        if (FStopAddFiles)
            break;
        Offer(prefix + name);
    }
}

void TIntake::SearchTree(const std::string& folder, std::string& lastDir) {
    const TRunning running(*this);
    const auto setLastDir = AssignOnExit(lastDir, WithoutTrailingSlash(folder));
    FSearch.Search(folder);
}

void TIntake::Drop(const std::vector<std::string>& names, std::string& lastDir) {
    const TRunning running(*this);
    std::vector<std::string> folders;
    for (const std::string& name : names) {
        Service();
        if (FStopAddFiles)
            break;
        // Folders are only collected here and searched after every dropped file, so files come
        // first whatever the drop order.
        if (IsExistingFolder(name)) {
            folders.push_back(WithoutTrailingSlash(name));
        } else if (HasSupportedExtension(name)) {
            Offer(name);
            // lastDir follows each handled entry, so it ends on the last searched folder when
            // there is one.
            lastDir = FolderOf(name);
        }
    }
    // An abort during the file loop also skips every collected folder.
    if (FStopAddFiles)
        return;
    for (const std::string& folder : folders) {
        Service();
        if (FStopAddFiles)
            break;
        FSearch.Search(folder);
        lastDir = folder;
    }
}

void TIntake::Abort() {
    // An abort during one dropped folder's search also skips the folders after it.
    FStopAddFiles = true;
    // The search has its own abort flag, so a running search must be told directly or it would
    // carry on to its end.
    if (FSearch.Running())
        FSearch.Abort();
}
