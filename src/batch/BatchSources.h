#pragma once

#include "BatchOptions.h"

#include <functional>
#include <string>
#include <vector>

// The books of the command line, in order and without duplicates, taken as the window takes
// them: a file as Add Files does (supported extensions only, as the dialog offers), a folder as
// Add Folder, or with recursive as Add Folder with Sub-Folders; a list (--from, "-") holds files
// and folders alike. Entries that are missing, empty or unreadable, and folders passed over, go
// to log (the file-add log) and are skipped.
struct TBatchSources {
    std::function<void(const std::string& line)> Log;
    // Looked at between entries: true ends the collection.
    std::function<bool()> Stopped;

    // Throws TUsageError for a path of the command line itself (not of a list) that does not
    // exist, and for a list that cannot be read.
    std::vector<std::string> Collect(const std::vector<TSourceArgument>& arguments,
                                     bool recursive) const;
};
