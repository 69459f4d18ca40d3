#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum TSourceCheck { scAccepted, scMissing, scEmpty, scUnreadable };

struct TSourceFileInfo {
    TSourceCheck Check = scMissing;
    std::uint64_t Size = 0;
    std::string Error; // scUnreadable: "Cannot open file "<path>". <system text>"
};

// Whether a path can join the source list: it must name a regular file (links followed; a
// folder, even one named like a book, does not count) that is not empty. Reading the size
// opens the file; a file that exists but cannot be opened is scUnreadable, so that one such
// file does not end a whole intake.
TSourceFileInfo CheckSourceFile(const std::string& path);

// The file-add log's line for a path that cannot join the list; nothing for scAccepted.
std::optional<std::string> RefusalText(const std::string& path, const TSourceFileInfo& info);

// The size of a file in bytes, read from the opened file; throws std::runtime_error with
// "Cannot open file "<path>". <system text>" when it cannot be opened.
std::uint64_t QueryFileSize(const std::string& path);
