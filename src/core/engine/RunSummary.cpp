/*
 * Turns run counts into the wordings for the log, status bar and notice; Total counts only
 * commands, so the whole-run texts add Skipped to it.
 */
#include "RunSummary.h"

std::string ConvertedText(const TRunCounts& counts) {
    return "Converted " + std::to_string(counts.Converted) + " of " + std::to_string(counts.Total) +
           " books";
}

std::string FailedText(const TRunCounts& counts) {
    return counts.Failed > 0 ? "Failed: " + std::to_string(counts.Failed) : std::string();
}

namespace {

std::string OfBooks(const TRunCounts& counts) {
    // For example, Total 6 and Skipped 3 give " of 9 books.".
    return " of " + std::to_string(counts.Total + counts.Skipped) + " books.";
}

} // namespace

std::string BooksText(const TRunCounts& counts) {
    return "Converted " + std::to_string(counts.Converted) + ", failed " +
           std::to_string(counts.Failed) + ", skipped " + std::to_string(counts.Skipped) +
           OfBooks(counts);
}

std::string StoppedText(const TRunCounts& counts) {
    // Converted 0, failed 1, skipped 3 with Total 6 reads "Stopped after 4 of 9 books.".
    return "Stopped after " + std::to_string(counts.Converted + counts.Failed + counts.Skipped) +
           OfBooks(counts);
}

std::string SummaryText(const TRunCounts& counts) {
    return counts.Stopped ? StoppedText(counts) : BooksText(counts);
}
