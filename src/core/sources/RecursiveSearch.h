#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

// Depth-first search of a folder tree: a folder's matching files are reported before anything
// of its sub-folders; files and sub-folders each in the order a file manager shows them
// (NaturalOrder.h). Progress is raised before each folder is read and before each file is
// reported, which is where an abort request is noticed.
class TRecursiveSearch {
public:
    std::function<bool(const std::string& name)> Matches;
    // Whether a sub-folder of this name is entered; every one when unset.
    std::function<bool(const std::string& name)> Enters;
    std::function<void(const std::string& path)> OnFindFile;
    std::function<void()> OnProgress;
    // A folder that could not be opened or listed to its end (too deep, removed meanwhile, no
    // access): the search passes it over and goes on.
    std::function<void(const std::string& folder, std::error_code error)> OnSkipFolder;

    // Runs the whole search; does nothing while a search runs (a nested call from a handler).
    void Search(const std::string& root);
    void Abort() { FAbortRequested = true; }
    bool Running() const { return FRunning; }

private:
    enum TFolderResult { frDone, frStop };
    TFolderResult SearchFolder(const std::string& folder);
    TFolderResult ListFolder(const std::string& folder, std::vector<std::string>& subFolders);
    TFolderResult Progress();
    TFolderResult ReadFolder(const std::string& folder, std::vector<std::string>& files,
                             std::vector<std::string>& subFolders);
    TFolderResult SkipFolder(const std::string& folder, std::error_code error);

    bool FRunning = false;
    bool FAbortRequested = false;
};
