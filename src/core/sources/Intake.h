#pragma once

#include "RecursiveSearch.h"

#include <functional>
#include <string>
#include <system_error>
#include <vector>

// The four ways files enter the source list. Candidates go to AddFile; between entries the
// operations service pending window events, which is where an abort request arrives. An
// exception from AddFile ends the operation and leaves it to the caller; lastDir is still set
// as the operation says. Nothing inside a work folder of conversions (WorkFolder.h) is a
// candidate: those are the program's own unfinished books, gone once they are moved into place.
class TIntake {
public:
    std::function<void(const std::string& path)> AddFile;
    std::function<void()> ServiceEvents;
    // A folder passed over, as a line for the file-add log; the operation goes on without it.
    std::function<void(const std::string& line)> OnSkipped;

    TIntake();

    // The chosen files, in order, unfiltered; lastDir := folder of the last one.
    void AddFiles(const std::vector<std::string>& paths, std::string& lastDir);
    // The supported files directly in folder, in the order a file manager shows them,
    // sub-folders not entered; lastDir := folder.
    void ScanFolder(const std::string& folder, std::string& lastDir);
    // The supported files of the whole tree below folder; lastDir := folder.
    void SearchTree(const std::string& folder, std::string& lastDir);
    // Dropped names: supported files first, in drop order, then each dropped folder's tree.
    void Drop(const std::vector<std::string>& names, std::string& lastDir);

    // Stops the running operation at its next entry (a running search at its next entry).
    void Abort();
    bool Running() const { return FRunning; }

private:
    class TRunning;
    void Service();
    void Offer(const std::string& path);
    void SkipFolder(const std::string& folder, std::error_code error);

    TRecursiveSearch FSearch;
    bool FStopAddFiles = false;
    bool FRunning = false;
};
