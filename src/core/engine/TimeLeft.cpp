/*
 * Estimates the time a run has left from the bytes of its books done so far, and words it.
 * TTimeLeftEstimate weights each row's done fraction by its book's size. Every Percent or Ended
 * report recomputes the estimate through EstimateSecondsLeft, and Text counts it down by the time
 * since that report. Begin must come first: reports for rows it did not size are ignored.
 */
#include "TimeLeft.h"

#include <algorithm>
#include <cmath>
#include <numeric>

std::optional<double> EstimateSecondsLeft(double elapsedSeconds, double doneBytes,
                                          double totalBytes) {
    if (doneBytes <= 0 || doneBytes >= totalBytes)
        return std::nullopt;
    // For example, 60 s for 2 MB of 8 MB gives 60 * 6 / 2 = 180 s.
    return std::max(0.0, elapsedSeconds) * (totalBytes - doneBytes) / doneBytes;
}

std::string TimeLeftText(double seconds) {
    // Rounds to the nearest minute: 29 s gives 0, hence "Less than a minute left", and 90 s gives
    // 2.
    const long long minutes = std::llround(std::max(0.0, seconds) / 60.0);
    if (minutes < 1)
        return "Less than a minute left";
    if (minutes < 60)
        return "About " + std::to_string(minutes) + " min left";
    // From an hour on, rounds to 5-minute steps: 4000 s is 13.33 steps, so 65 min reads "About 1 h
    // 5 min left".
    const long long rounded = std::llround(seconds / 300.0) * 5;
    const std::string hours = "About " + std::to_string(rounded / 60) + " h";
    return rounded % 60 == 0 ? hours + " left"
                             : hours + " " + std::to_string(rounded % 60) + " min left";
}

void TTimeLeftEstimate::Reset() {
    *this = {};
}

void TTimeLeftEstimate::Begin(TClock::time_point at, std::vector<long long> bytes) {
    Reset();
    FBegan = at;
    // An empty book is still work: a conversion of its own.
    for (const long long size : bytes)
        FBytes.push_back(static_cast<double>(std::max(1LL, size)));
    // FDone parallels FBytes, so Estimate can index both by row.
    FDone.assign(FBytes.size(), 0.0);
}

void TTimeLeftEstimate::Percent(int row, int percent, TClock::time_point at) {
    if (row < 0 || static_cast<std::size_t>(row) >= FDone.size())
        return;
    FDone[static_cast<std::size_t>(row)] = std::clamp(percent, 0, 100) / 100.0;
    Estimate(at);
}

void TTimeLeftEstimate::Ended(int row, TClock::time_point at) {
    if (row < 0 || static_cast<std::size_t>(row) >= FDone.size())
        return;
    FDone[static_cast<std::size_t>(row)] = 1.0;
    Estimate(at);
}

void TTimeLeftEstimate::Estimate(TClock::time_point at) {
    double done = 0;
    for (std::size_t row = 0; row < FDone.size(); ++row)
        done += FDone[row] * FBytes[row];
    const double total = std::accumulate(FBytes.begin(), FBytes.end(), 0.0);
    FEstimate =
        EstimateSecondsLeft(std::chrono::duration<double>(at - FBegan).count(), done, total);
    FEstimatedAt = at;
}

std::string TTimeLeftEstimate::Text(TClock::time_point now) const {
    if (!FEstimate)
        return {};
    const double passed = std::chrono::duration<double>(now - FEstimatedAt).count();
    return TimeLeftText(*FEstimate - passed);
}
