/*
 * Checks that busy sections nest like a counter: the cursor hook hears true on each BeginBusy and
 * false only when the count falls back to zero.
 */
#include "core/platform/Busy.h"

#include <gtest/gtest.h>
#include <vector>

TEST(BusyCursor, NestedSectionsKeepBusyUntilTheOutermostEnds) {
    std::vector<bool> shown;
    SetBusyCursorHook([&](bool busy) { shown.push_back(busy); });
    EndBusy(); // without a matching BeginBusy: nothing
    EXPECT_EQ(BusyCount(), 0);
    EXPECT_TRUE(shown.empty());

    BeginBusy();
    BeginBusy();
    EndBusy();
    EXPECT_EQ(BusyCount(), 1);
    EXPECT_EQ(shown, (std::vector<bool>{true, true}));
    EndBusy();
    EXPECT_EQ(BusyCount(), 0);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    // The hook captures shown by reference, so it is cleared before shown goes out of scope.
    SetBusyCursorHook(nullptr);
}
