/*
 * Tests the texts that sum up a run from its counts. The shorter log lines give "Failed" only when
 * something failed. The summary's total is the second count plus the skipped ones: for {2, 2, 0,
 * 7}, 2 + 7 = 9. A stopped run counts converted, failed and skipped as done: for {2, 6, 1, 1},
 * that is 4 of 6 + 1 = 7.
 */
#include "core/engine/RunSummary.h"

#include <gtest/gtest.h>

TEST(RunSummary, TheProgramLogCountsCommandsAndFailuresOnlyWhenThereAreSome) {
    EXPECT_EQ(ConvertedText({6, 6, 0}), "Converted 6 of 6 books");
    EXPECT_EQ(FailedText({6, 6, 0}), "");
    EXPECT_EQ(FailedText({5, 7, 1}), "Failed: 1");
}

struct TSummaryCase {
    const char* Name;
    TRunCounts Counts;
    const char* Text;
};

class RunSummaryTable : public ::testing::TestWithParam<TSummaryCase> {};

TEST_P(RunSummaryTable, EveryBookOfTheRunIsCounted) {
    EXPECT_EQ(SummaryText(GetParam().Counts), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunSummaryTable,
    ::testing::Values(
        TSummaryCase{
            "AllConverted", {6, 6, 0, 0, false}, "Converted 6, failed 0, skipped 0 of 6 books."},
        TSummaryCase{
            "SomeFailed", {5, 7, 2, 0, false}, "Converted 5, failed 2, skipped 0 of 7 books."},
        TSummaryCase{
            "SomeSkipped", {2, 2, 0, 7, false}, "Converted 2, failed 0, skipped 7 of 9 books."},
        TSummaryCase{
            "AllSkipped", {0, 0, 0, 3, false}, "Converted 0, failed 0, skipped 3 of 3 books."},
        TSummaryCase{"Stopped", {2, 6, 1, 1, true}, "Stopped after 4 of 7 books."},
        TSummaryCase{"StoppedAtOnce", {0, 5, 0, 0, true}, "Stopped after 0 of 5 books."}),
    [](const auto& row) { return std::string(row.param.Name); });
