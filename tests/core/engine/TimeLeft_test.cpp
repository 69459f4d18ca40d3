/*
 * Tests the time-left estimate. EstimateSecondsLeft gives the bytes still left at the pace of the
 * bytes done, and nothing when none are done or none are left. TimeLeftText rounds the seconds to
 * a spoken phrase. TTimeLeftEstimate follows a run: Begin takes the start time and each row's byte
 * size, Percent and Ended report a row's progress at a given time, Text gives the phrase for a
 * moment, and Reset clears the run.
 */
#include "core/engine/TimeLeft.h"

#include <gtest/gtest.h>

namespace {

using TClock = TTimeLeftEstimate::TClock;
using std::chrono::seconds;

struct EstimateCase {
    const char* Name;
    double Elapsed;
    double Done;
    double Total;
    std::optional<double> Seconds;
};

class TimeLeftEstimateTable : public ::testing::TestWithParam<EstimateCase> {};

// Left is (total − done) × elapsed / done. For a quarter done: 750 × 60 / 250 = 180 s.
TEST_P(TimeLeftEstimateTable, TheBytesLeftAtThePaceOfTheBytesDone) {
    EXPECT_EQ(EstimateSecondsLeft(GetParam().Elapsed, GetParam().Done, GetParam().Total),
              GetParam().Seconds);
}

INSTANTIATE_TEST_SUITE_P(Runs, TimeLeftEstimateTable,
                         ::testing::Values(EstimateCase{"NothingDoneYet", 30, 0, 1000,
                                                        std::nullopt},
                                           EstimateCase{"AQuarterDone", 60, 250, 1000, 180},
                                           EstimateCase{"HalfDone", 60, 500, 1000, 60},
                                           EstimateCase{"AlmostDone", 99, 990, 1000, 1},
                                           EstimateCase{"AllDone", 60, 1000, 1000, std::nullopt},
                                           EstimateCase{"NoTimePassed", 0, 10, 1000, 0}),
                         [](const auto& row) { return std::string(row.param.Name); });

struct TextCase {
    double Seconds;
    const char* Text;
};

class TimeLeftTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeLeftTextTable, RoundsToWhatAPersonWouldSay) {
    EXPECT_EQ(TimeLeftText(GetParam().Seconds), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TimeLeftTextTable,
    ::testing::Values(TextCase{-5, "Less than a minute left"},
                      TextCase{0, "Less than a minute left"},
                      TextCase{29, "Less than a minute left"}, TextCase{31, "About 1 min left"},
                      TextCase{150, "About 3 min left"}, TextCase{3569, "About 59 min left"},
                      TextCase{3600, "About 1 h left"}, TextCase{4500, "About 1 h 15 min left"},
                      TextCase{4700, "About 1 h 20 min left"}, TextCase{7300, "About 2 h left"}));

// Five large books and a small one: the small one ending quickly says little of the large ones'
// time; their bytes do.
TEST(TimeLeftEstimate, CountsBytesFromTheFirstPercentAndCorrectsAsBooksEnd) {
    TTimeLeftEstimate estimate;
    const TClock::time_point t0{};
    // Rows are numbered by their place in this list of sizes.
    estimate.Begin(t0, {100, 1000, 1000, 1000, 1000, 1000}); // 5100 bytes
    // Before any percent is reported the text is empty.
    EXPECT_EQ(estimate.Text(t0 + seconds(30)), "");
    estimate.Percent(1, 0, t0 + seconds(30));
    EXPECT_EQ(estimate.Text(t0 + seconds(30)), ""); // nothing done yet
    estimate.Percent(0, 50, t0 + seconds(30));      // 50 bytes in 30 s: 5050 left, 3030 s
    // 3030 s is 50.5 minutes, which is shown as 51.
    EXPECT_EQ(estimate.Text(t0 + seconds(30)), "About 51 min left");
    estimate.Ended(0, t0 + seconds(60));       // 100 in 60 s: 5000 left, 3000 s
    estimate.Percent(1, 10, t0 + seconds(60)); // 200 in 60 s: 4900 left, 1470 s
    EXPECT_EQ(estimate.Text(t0 + seconds(60)), "About 25 min left");
    // The last estimate of 1470 s, less the 600 s since, leaves 870 s, or 14.5 min, shown as 15.
    EXPECT_EQ(estimate.Text(t0 + seconds(660)), "About 15 min left"); // counts down meanwhile
    estimate.Ended(1, t0 + seconds(330)); // 1100 in 330 s: 4000 left, 1200 s
    EXPECT_EQ(estimate.Text(t0 + seconds(330)), "About 20 min left");
    // With all six rows ended the 5100 bytes are done, so no estimate is given.
    for (int row = 2; row < 6; ++row)
        estimate.Ended(row, t0 + seconds(900));
    EXPECT_EQ(estimate.Text(t0 + seconds(900)), ""); // nothing left
    estimate.Reset();
    EXPECT_EQ(estimate.Text(t0 + seconds(900)), "");
}

// Row 7 and row −1 are outside a one-row run. Their reports change nothing, and the text stays
// empty.
TEST(TimeLeftEstimate, ReportsOfRowsNotInTheRunAreIgnored) {
    TTimeLeftEstimate estimate;
    const TClock::time_point t0{};
    estimate.Begin(t0, {1000});
    estimate.Percent(7, 50, t0 + seconds(10));
    estimate.Ended(-1, t0 + seconds(20));
    EXPECT_EQ(estimate.Text(t0 + seconds(20)), "");
}

} // namespace
