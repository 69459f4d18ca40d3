/*
 * Converts between the bytes of a path list and a vector of paths, choosing NUL or line-feed
 * separation from the content.
 */
#include "PathList.h"

#include <algorithm>

std::vector<std::string> SplitPathList(std::string_view bytes) {
    const bool nulSeparated = bytes.find('\0') != std::string_view::npos;
    const char separator = nulSeparated ? '\0' : '\n';
    std::vector<std::string> paths;
    std::size_t start = 0;
    // The <= comparison gives one more round after the last separator, so a final entry without a
    // separator is still read. Empty text yields one empty entry, which is skipped.
    while (start <= bytes.size()) {
        std::size_t end = bytes.find(separator, start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view entry = bytes.substr(start, end - start);
        if (!nulSeparated && !entry.empty() && entry.back() == '\r')
            entry.remove_suffix(1);
        if (!entry.empty())
            paths.emplace_back(entry);
        start = end + 1;
    }
    return paths;
}

std::string PathListText(const std::vector<std::string>& paths) {
    // One path holding a line feed or ending in CR switches the whole list to NUL. Otherwise
    // SplitPathList would cut that path at the line feed or strip that CR.
    const bool needsNul = std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
        return path.find('\n') != std::string::npos || (!path.empty() && path.back() == '\r');
    });
    std::string text;
    for (const std::string& path : paths)
        text += path + (needsNul ? '\0' : '\n');
    return text;
}
