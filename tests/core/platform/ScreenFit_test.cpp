/*
 * Checks IsReachableOnScreens against a laptop with a larger monitor to its right, over a table of
 * window rectangles (origin, then size), and with no screens at all.
 */
#include "core/platform/ScreenFit.h"

#include <gtest/gtest.h>

namespace {

const TRect Laptop{{0, 0}, {1366, 768}};
// The monitor begins at x 1366, where the laptop ends, and reaches x 3286 and y 1080, below the
// laptop's 768.
const TRect RightMonitor{{1366, 0}, {1920, 1080}};

} // namespace

struct PlaceCase {
    const char* Name;
    TRect Window;
    bool Reachable;
};

class ScreenFitTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScreenFitTable, OnLaptopAndMonitor) {
    EXPECT_EQ(IsReachableOnScreens(GetParam().Window, {Laptop, RightMonitor}), GetParam().Reachable)
        << GetParam().Name;
}

// A window at y 760 over x 100 to 900 lies under the laptop alone, since the monitor starts at x
// 1366; one at x 3400 starts past the monitor's right edge at 3286.
INSTANTIATE_TEST_SUITE_P(
    Places, ScreenFitTable,
    ::testing::Values(PlaceCase{"inside the laptop", {{100, 50}, {800, 500}}, true},
                      PlaceCase{"on the monitor", {{2000, 100}, {800, 500}}, true},
                      PlaceCase{"across both", {{1000, 100}, {800, 500}}, true},
                      PlaceCase{"larger than the screen", {{0, 0}, {3000, 2000}}, true},
                      PlaceCase{"mostly off the left edge", {{-750, 100}, {800, 500}}, false},
                      PlaceCase{"title bar above the top", {{100, -30}, {800, 500}}, false},
                      PlaceCase{"below the laptop's bottom", {{100, 760}, {800, 500}}, false},
                      PlaceCase{"where a third screen was", {{3400, 100}, {800, 500}}, false},
                      PlaceCase{"no size", {{100, 100}, {0, 0}}, false}));

// With an empty list, even a window at the origin is unreachable.
TEST(ScreenFit, NoScreenHoldsNothing) {
    EXPECT_FALSE(IsReachableOnScreens({{0, 0}, {800, 500}}, {}));
}
