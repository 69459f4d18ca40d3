#include "RunSummary.h"

std::string ConvertedText(const TRunCounts& counts) {
    return "Converted " + std::to_string(counts.Converted) + " of " + std::to_string(counts.Total) +
           " books";
}

std::string FailedText(const TRunCounts& counts) {
    return counts.Failed > 0 ? "Failed: " + std::to_string(counts.Failed) : std::string();
}

std::string SummaryText(const TRunCounts& counts) {
    const std::string failed = FailedText(counts);
    return ConvertedText(counts) + "." + (failed.empty() ? "" : " " + failed + ".");
}
