#include "core/platform/Centring.h"

#include <gtest/gtest.h>

struct TOverlayCase {
    TSize Window;
    TSize Panel;
    TPoint Expected;
};

class OverlayOriginTest : public testing::TestWithParam<TOverlayCase> {};

// Each half is taken with integer division before subtracting, so odd sizes lose their half
// pixel on both sides of the subtraction separately.
TEST_P(OverlayOriginTest, HalvesTheWindowLessHalfThePanel) {
    const TOverlayCase& c = GetParam();
    EXPECT_EQ(OverlayOrigin(c.Window, c.Panel), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, OverlayOriginTest,
    testing::Values(TOverlayCase{{820, 507}, {462, 54}, {179, 226}}, // adding files
                    TOverlayCase{{820, 507}, {345, 20}, {238, 243}}, // generating commands
                    TOverlayCase{{801, 495}, {345, 21}, {228, 237}}, // odd window, odd panel
                    TOverlayCase{{800, 495}, {462, 54}, {169, 220}},
                    // (800 - 345) div 2 and (494 - 21) div 2 would give 227 and 236
                    TOverlayCase{{800, 494}, {345, 21}, {228, 237}},
                    // a window smaller than the panel puts it above and left of the corner
                    TOverlayCase{{300, 40}, {462, 54}, {-81, -7}}));

TEST(CentredOrigin, CentresInTheAreaFromItsOrigin) {
    EXPECT_EQ(CentredOrigin({0, 0}, {1920, 1080}, {804, 468}), (TPoint{558, 306}));
    EXPECT_EQ(CentredOrigin({1920, 24}, {1280, 1000}, {804, 468}), (TPoint{2158, 290}));
    EXPECT_EQ(CentredOrigin({0, 0}, {800, 600}, {804, 468}), (TPoint{-2, 66}));
}
