#pragma once

#include <string>

// What a run came to, as the program log, the status bar and the desktop notice say it.
struct TRunCounts {
    int Converted = 0;
    // The commands the run made.
    int Total = 0;
    int Failed = 0;
    // The books the run left alone (same format, output exists); they made no command.
    int Skipped = 0;
    // The user stopped the run.
    bool Stopped = false;
};

// The program log's count of commands: "Converted 5 of 6 books".
std::string ConvertedText(const TRunCounts& counts);
// "Failed: 1"; empty when none failed.
std::string FailedText(const TRunCounts& counts);
// Every book of the run, skipped ones included: "Converted 5, failed 1, skipped 3 of 9 books."
std::string BooksText(const TRunCounts& counts);
// "Stopped after 4 of 9 books.": the books the run had done with (converted, failed or skipped)
// when it was stopped.
std::string StoppedText(const TRunCounts& counts);
// What the status bar and the notice say at the end: StoppedText for a stopped run, else
// BooksText.
std::string SummaryText(const TRunCounts& counts);
