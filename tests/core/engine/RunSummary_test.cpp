#include "core/engine/RunSummary.h"

#include <gtest/gtest.h>

TEST(RunSummary, CountsAndFailuresOnlyWhenThereAreSome) {
    EXPECT_EQ(ConvertedText({6, 6, 0}), "Converted 6 of 6 books");
    EXPECT_EQ(FailedText({6, 6, 0}), "");
    EXPECT_EQ(SummaryText({6, 6, 0}), "Converted 6 of 6 books.");
    EXPECT_EQ(FailedText({5, 7, 1}), "Failed: 1");
    EXPECT_EQ(SummaryText({5, 7, 1}), "Converted 5 of 7 books. Failed: 1.");
}
