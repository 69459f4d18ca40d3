#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Seconds a run still needs: the mean time of its ended conversions for each command left,
// shared by the workers that can still take one. Nothing until two conversions have ended, or
// when nothing is left.
std::optional<double> EstimateSecondsLeft(const std::vector<double>& endedSeconds, int remaining,
                                          int workers);

// "About 3 min left": whole minutes up to an hour, then hours and minutes rounded to 5 minutes;
// "Less than a minute left" below half a minute.
std::string TimeLeftText(double seconds);

// The times of a run's conversions, from which the bottom bar tells the time left. The estimate
// is made at each end and counts down until the next one.
class TTimeLeftEstimate {
public:
    using TClock = std::chrono::steady_clock;

    void Reset();
    void Started(int row, TClock::time_point at);
    // A row that was not started in this run is ignored.
    void Ended(int row, TClock::time_point at, int remaining, int workers);
    // The text at now; empty before two conversions have ended and once nothing is left.
    std::string Text(TClock::time_point now) const;

private:
    std::map<int, TClock::time_point> FStarted;
    std::vector<double> FEndedSeconds;
    std::optional<double> FEstimate;
    TClock::time_point FEstimatedAt;
};
