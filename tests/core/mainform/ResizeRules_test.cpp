#include "core/mainform/ResizeRules.h"

#include <gtest/gtest.h>

// The window at its designed size: a source list 802 pixels wide inside, a status bar of 804.
TEST(ResizeRules, DesignedSize) {
    EXPECT_EQ(FileListNameWidth(802, 100, 100), 582);
    EXPECT_EQ(ProgressListNameWidth(802, 100), 682);
    EXPECT_EQ(StatusPanel1Width(804, 180, 50), 494);
}

// Only the name columns and the middle panel take up a change of width; the fixed columns and
// panels keep theirs.
TEST(ResizeRules, NameColumnsAndMiddlePanelTakeTheWholeChange) {
    for (int delta : {-4, -1, 1, 37, 500}) {
        EXPECT_EQ(FileListNameWidth(802 + delta, 100, 100) - FileListNameWidth(802, 100, 100),
                  delta);
        EXPECT_EQ(ProgressListNameWidth(802 + delta, 100) - ProgressListNameWidth(802, 100), delta);
        EXPECT_EQ(StatusPanel1Width(804 + delta, 180, 50) - StatusPanel1Width(804, 180, 50), delta);
    }
}

// A user who widened a fixed column takes the space from the name column.
TEST(ResizeRules, WiderFixedColumnsNarrowTheNameColumn) {
    EXPECT_EQ(FileListNameWidth(802, 150, 100), 532);
    EXPECT_EQ(FileListNameWidth(802, 100, 130), 552);
    EXPECT_EQ(ProgressListNameWidth(802, 150), 632);
    EXPECT_EQ(StatusPanel1Width(804, 200, 60), 464);
}

TEST(MinimumClientSize, TakesTheFrameOffTheOuterMinimum) {
    EXPECT_EQ(MinimumClientSize({800, 495}, {16, 39}), (TSize{784, 456}));
    EXPECT_EQ(MinimumClientSize({800, 495}, {4, 4}), (TSize{796, 491}));
    EXPECT_EQ(MinimumClientSize({800, 495}, {0, 0}), (TSize{800, 495}));
}

TEST(MinimumClientSize, NeverBelowZero) {
    EXPECT_EQ(MinimumClientSize({800, 495}, {900, 600}), (TSize{0, 0}));
    EXPECT_EQ(MinimumClientSize({800, 495}, {-3, -7}), (TSize{800, 495}));
}

struct OpeningCase {
    TSize Area;
    TSize Client;
};

class OpeningClientSizeTable : public ::testing::TestWithParam<OpeningCase> {};

// The designed 804x468 under a title bar of 40.
TEST_P(OpeningClientSizeTable, FitsTheScreensHeight) {
    EXPECT_EQ(OpeningClientSize({804, 468}, GetParam().Area, 40), GetParam().Client);
}

INSTANTIATE_TEST_SUITE_P(Screens, OpeningClientSizeTable,
                         ::testing::Values(OpeningCase{{1920, 1040}, {804, 468}},
                                           OpeningCase{{800, 508}, {804, 468}},
                                           // 1366x768 at 150 %, less a panel of 32
                                           OpeningCase{{910, 480}, {804, 440}},
                                           OpeningCase{{640, 20}, {804, 0}}));
