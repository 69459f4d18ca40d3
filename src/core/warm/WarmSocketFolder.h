#pragma once

#include "core/util/UniqueFd.h"

#include <string>

// The private folder of the warm converter host's socket: "shelfshift-warm-<pid>-XXXXXX", which
// only this user may enter. The program holds a lock on it for as long as it keeps it, so that a
// later start can tell the folders of programs that were killed from those of programs that run.
class TWarmSocketFolder {
public:
    TWarmSocketFolder() = default;
    // Removes the folder with whatever is in it.
    ~TWarmSocketFolder();
    TWarmSocketFolder(const TWarmSocketFolder&) = delete;
    TWarmSocketFolder& operator=(const TWarmSocketFolder&) = delete;

    // Makes a new folder in parent (a folder made before is removed first); false when none can
    // be made.
    bool Make(const std::string& parent);
    void Remove();
    // Empty while there is no folder.
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    TUniqueFd FLock;
};

// Where the socket folders go: $XDG_RUNTIME_DIR when it names a folder, else /tmp.
std::string WarmSocketParent();

// Removes this user's socket folders in parent whose program is gone: nobody holds the folder's
// lock and the process its name records is not running (a folder without the process id, from an
// earlier version of the program: no host answers on its socket). Anything else stays: the
// folders of programs that run, other users' folders, links, other names.
void RemoveLeftoverSocketFolders(const std::string& parent);
