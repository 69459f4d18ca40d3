#pragma once

#include <cstdint>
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

// The size of a file in bytes, read from the opened file; throws std::runtime_error with
// "Cannot open file "<path>". <system text>" when it cannot be opened.
std::uint64_t QueryFileSize(const std::string& path);
