#pragma once

#include <string>

// What a run came to, as the program log, the status bar and the desktop notice say it.
struct TRunCounts {
    int Converted = 0;
    int Total = 0;
    int Failed = 0;
};

// "Converted 5 of 6 books"
std::string ConvertedText(const TRunCounts& counts);
// "Failed: 1"; empty when none failed.
std::string FailedText(const TRunCounts& counts);
// Both as sentences on one line: "Converted 5 of 6 books. Failed: 1."
std::string SummaryText(const TRunCounts& counts);
