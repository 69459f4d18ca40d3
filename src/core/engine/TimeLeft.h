#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Seconds a run still needs at the pace of the work done so far: elapsedSeconds for doneBytes of
// the books, so the bytes left take as long again in proportion. Nothing before any work is done
// or once nothing is left.
std::optional<double> EstimateSecondsLeft(double elapsedSeconds, double doneBytes,
                                          double totalBytes);

// "About 3 min left": whole minutes up to an hour, then hours and minutes rounded to 5 minutes;
// "Less than a minute left" below half a minute.
std::string TimeLeftText(double seconds);

// The work of a run's conversions, measured in bytes of their books, from which the bottom bar
// tells the time left: an ended book counts whole, a converting one by the percent its converter
// last reported. The estimate is made at each report and counts down until the next one.
class TTimeLeftEstimate {
public:
    using TClock = std::chrono::steady_clock;

    void Reset();
    // The conversions begin at `at`; bytes: the size of each row's book, by row.
    void Begin(TClock::time_point at, std::vector<long long> bytes);
    // The converter of row reports percent of its book done.
    void Percent(int row, int percent, TClock::time_point at);
    // Row has ended, converted or not: its book counts as done. Rows unknown are ignored.
    void Ended(int row, TClock::time_point at);
    // The text at now; empty before the first report and once nothing is left.
    std::string Text(TClock::time_point now) const;

private:
    void Estimate(TClock::time_point at);

    TClock::time_point FBegan;
    std::vector<double> FBytes;
    // The part of each row's book done, 0 to 1.
    std::vector<double> FDone;
    std::optional<double> FEstimate;
    TClock::time_point FEstimatedAt;
};
