#include "TimeLeft.h"

#include <algorithm>
#include <cmath>
#include <numeric>

std::optional<double> EstimateSecondsLeft(const std::vector<double>& endedSeconds, int remaining,
                                          int workers) {
    if (endedSeconds.size() < 2 || remaining < 1)
        return std::nullopt;
    const double mean = std::accumulate(endedSeconds.begin(), endedSeconds.end(), 0.0) /
                        static_cast<double>(endedSeconds.size());
    const int sharing = std::clamp(workers, 1, remaining);
    return mean * remaining / sharing;
}

std::string TimeLeftText(double seconds) {
    const long long minutes = std::llround(std::max(0.0, seconds) / 60.0);
    if (minutes < 1)
        return "Less than a minute left";
    if (minutes < 60)
        return "About " + std::to_string(minutes) + " min left";
    const long long rounded = std::llround(seconds / 300.0) * 5;
    const std::string hours = "About " + std::to_string(rounded / 60) + " h";
    return rounded % 60 == 0 ? hours + " left"
                             : hours + " " + std::to_string(rounded % 60) + " min left";
}

void TTimeLeftEstimate::Reset() {
    *this = {};
}

void TTimeLeftEstimate::Started(int row, TClock::time_point at) {
    FStarted[row] = at;
}

void TTimeLeftEstimate::Ended(int row, TClock::time_point at, int remaining, int workers) {
    const auto started = FStarted.find(row);
    if (started == FStarted.end())
        return;
    FEndedSeconds.push_back(std::chrono::duration<double>(at - started->second).count());
    FStarted.erase(started);
    FEstimate = EstimateSecondsLeft(FEndedSeconds, remaining, workers);
    FEstimatedAt = at;
}

std::string TTimeLeftEstimate::Text(TClock::time_point now) const {
    if (!FEstimate)
        return {};
    const double passed = std::chrono::duration<double>(now - FEstimatedAt).count();
    return TimeLeftText(*FEstimate - passed);
}
