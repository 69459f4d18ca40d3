#include "core/engine/TimeLeft.h"

#include <gtest/gtest.h>

namespace {

using TClock = TTimeLeftEstimate::TClock;
using std::chrono::seconds;

struct EstimateCase {
    const char* Name;
    std::vector<double> Ended;
    int Remaining;
    int Workers;
    std::optional<double> Seconds;
};

class TimeLeftEstimateTable : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(TimeLeftEstimateTable, MeanTimeForEachCommandLeftSharedByTheWorkers) {
    EXPECT_EQ(EstimateSecondsLeft(GetParam().Ended, GetParam().Remaining, GetParam().Workers),
              GetParam().Seconds);
}

INSTANTIATE_TEST_SUITE_P(Runs, TimeLeftEstimateTable,
                         ::testing::Values(EstimateCase{"NoneEnded", {}, 5, 1, std::nullopt},
                                           EstimateCase{"OneEnded", {60}, 5, 1, std::nullopt},
                                           EstimateCase{"TwoEndedOneWorker", {60, 120}, 4, 1, 360},
                                           EstimateCase{"FourWorkers", {60, 120}, 8, 4, 180},
                                           EstimateCase{"FewerLeftThanWorkers", {60, 60}, 2, 4, 60},
                                           EstimateCase{
                                               "NothingLeft", {60, 60}, 0, 2, std::nullopt},
                                           EstimateCase{"NoWorkerCountsAsOne", {30, 30}, 2, 0, 60}),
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

TEST(TimeLeftEstimate, TellsNothingBeforeTwoEndsThenCountsDown) {
    TTimeLeftEstimate estimate;
    const TClock::time_point t0{};
    estimate.Started(0, t0);
    estimate.Started(1, t0 + seconds(60));
    estimate.Ended(0, t0 + seconds(60), 3, 1);
    EXPECT_EQ(estimate.Text(t0 + seconds(61)), "");
    estimate.Ended(1, t0 + seconds(240), 2, 1); // 60 s and 180 s: 2 x 120 s left
    EXPECT_EQ(estimate.Text(t0 + seconds(240)), "About 4 min left");
    EXPECT_EQ(estimate.Text(t0 + seconds(360)), "About 2 min left");
    EXPECT_EQ(estimate.Text(t0 + seconds(900)), "Less than a minute left");
    estimate.Reset();
    EXPECT_EQ(estimate.Text(t0 + seconds(900)), "");
}

TEST(TimeLeftEstimate, AnEndOfARowNotStartedIsIgnored) {
    TTimeLeftEstimate estimate;
    const TClock::time_point t0{};
    estimate.Started(0, t0);
    estimate.Ended(7, t0 + seconds(10), 3, 1);
    estimate.Ended(7, t0 + seconds(20), 2, 1);
    EXPECT_EQ(estimate.Text(t0 + seconds(20)), "");
}

} // namespace
