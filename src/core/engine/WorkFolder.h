#pragma once

#include "core/util/UniqueFd.h"

#include <optional>
#include <string>

// The name of the folder inside an output folder where conversions write until they succeed.
constexpr const char* kWorkFolderName = ".shelfshift-work";

// Where the conversions of one run write: a folder of the run's own inside the work folder of
// the output folder, so that a finished book moves to its final name at once (mostly one file
// system) and an unfinished one never carries it. A lock held for the folder's life tells a later
// run which folders belong to a program that is gone.
class TWorkFolder {
public:
    TWorkFolder() = default;
    // Removes the run's folder with whatever is left in it.
    ~TWorkFolder();
    TWorkFolder(const TWorkFolder&) = delete;
    TWorkFolder& operator=(const TWorkFolder&) = delete;

    // Removes the folder of the last run and starts over for a run into outputFolder; folders
    // that runs of ended programs left there are removed too.
    void Reset(const std::string& outputFolder);
    // A new, empty folder for one conversion; the conversion writes its output in there under
    // the output's own file name, whose extension tells the converter the format. Throws
    // std::system_error naming the folder when it cannot be made.
    std::string NewConversionFolder();
    // Removes the run's folder with whatever is left in it, its lock included, and the work
    // folder once it is empty: the run has ended. A later NewConversionFolder opens a new one.
    void Remove();

private:
    void Open();

    std::string FOutputFolder;
    std::string FPath;
    TUniqueFd FLock;
    int FConversions = 0;
};

// Removes the folders that runs of programs no longer running left in the output folder's work
// folder, and the work folder itself once it is empty.
void RemoveLeftoverWork(const std::string& outputFolder);

// Moves a finished conversion's output to its final name (replacing a file there, as the
// converter itself would). A final folder on another file system (a link to another disk, a
// mount point) gets a copy that takes the final name only once it is whole. The text for the
// error log when there is nothing to move (no file, or an empty one) or the move fails; nothing
// on success.
std::optional<std::string> PlaceOutput(const std::string& workFile, const std::string& finalPath);
