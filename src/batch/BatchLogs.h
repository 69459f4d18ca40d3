#pragma once

#include "core/diagnostics/LogKind.h"

#include <fstream>
#include <string>
#include <vector>

// The logs the window keeps, as files of one run's folder: program.log, commands.log,
// files.log and errors.log, each failed book's error block also in errors/<n>.log, and
// failed.txt, the failed books as a list that --from reads back.
class TBatchLogs {
public:
    // Makes folder (and its parents); throws std::system_error when it cannot.
    explicit TBatchLogs(std::string folder);

    const std::string& Folder() const { return FFolder; }
    void Add(TLogKind kind, const std::string& text);
    // Adds the error block to errors.log and writes it to a file of its own; returns its path.
    std::string AddErrorBlock(const std::vector<std::string>& block);
    // Writes failed.txt; returns its path, or nothing when there is no failed book.
    std::string WriteFailedList(const std::vector<std::string>& sources);

    // ~/.cache/shelfshift/batch-<local time> ($XDG_CACHE_HOME for ~/.cache when it is set);
    // a name taken already gets "-2", "-3".
    static std::string DefaultFolder();

private:
    std::string FFolder;
    std::ofstream FFiles[4];
    int FErrorBlocks = 0;
};
