#include "RecursiveSearch.h"

#include "NaturalOrder.h"

void TRecursiveSearch::Search(const std::string& root) {
    if (FRunning)
        return;
    FRunning = true;
    FAbortRequested = false;
    std::string folder = root;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    try {
        SearchFolder(folder);
    } catch (...) {
        FRunning = false; // a failing handler ends the search; the next one must still start
        throw;
    }
    FRunning = false;
}

TRecursiveSearch::TFolderResult TRecursiveSearch::SearchFolder(const std::string& folder) {
    std::vector<std::string> subFolders;
    if (ListFolder(folder, subFolders) == frStop)
        return frStop;
    for (const std::string& sub : subFolders)
        if (SearchFolder(sub + '/') == frStop)
            return frStop;
    return frDone;
}

TRecursiveSearch::TFolderResult TRecursiveSearch::ListFolder(const std::string& folder,
                                                             std::vector<std::string>& subFolders) {
    if (Progress() == frStop)
        return frStop;
    std::vector<std::string> files;
    // A listing that fails part way still reports what it read; the search goes on.
    const TFolderResult read = ReadFolder(folder, files, subFolders);
    SortNaturally(files);
    SortNaturally(subFolders);
    for (const std::string& file : files) {
        if (Progress() == frStop)
            return frStop;
        if (OnFindFile)
            OnFindFile(file);
    }
    return read;
}

TRecursiveSearch::TFolderResult TRecursiveSearch::Progress() {
    if (OnProgress)
        OnProgress();
    return FAbortRequested ? frStop : frDone;
}

// The whole listing is read before anything is reported, so that it can be put in order.
TRecursiveSearch::TFolderResult TRecursiveSearch::SkipFolder(const std::string& folder,
                                                             std::error_code error) {
    if (OnSkipFolder)
        OnSkipFolder(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder, error);
    return frDone;
}
