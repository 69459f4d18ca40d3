/*
 * Checks the taskbar progress model: ProgressFraction turns current over maximum into a value from
 * 0 to 1, and TTaskbarProgressState keeps a state and the last value and turns them into the
 * launcher's value and visibility. Tables cover the fraction's edge cases, which states show the
 * bar, which states a value overrides, and a run of four commands ending on the empty bar a run
 * leaves behind.
 */
#include "core/platform/TaskbarProgressState.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

constexpr std::uint64_t MaxU64 = std::numeric_limits<std::uint64_t>::max();

// Gives readable state names for the PrintTo overloads, so failures name a case; "?" covers a
// value outside the enumerators.
const char* StateName(TTaskbarState state) {
    switch (state) {
    case TTaskbarState::tbsNoProgress:
        return "tbsNoProgress";
    case TTaskbarState::tbsIndeterminate:
        return "tbsIndeterminate";
    case TTaskbarState::tbsNormal:
        return "tbsNormal";
    case TTaskbarState::tbsError:
        return "tbsError";
    case TTaskbarState::tbsPaused:
        return "tbsPaused";
    }
    return "?";
}

struct TFractionCase {
    std::uint64_t Current;
    std::uint64_t Maximum;
    double Expected;
};

// GoogleTest uses this PrintTo in failure messages in place of the raw bytes of the case.
void PrintTo(const TFractionCase& c, std::ostream* out) {
    *out << c.Current << " of " << c.Maximum;
}

class ProgressFractionTest : public testing::TestWithParam<TFractionCase> {};

TEST_P(ProgressFractionTest, IsCurrentOverMaximumWithinZeroAndOne) {
    const TFractionCase& c = GetParam();
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which is what lets the 64-bit cases
    // below meet exact expectations.
    EXPECT_DOUBLE_EQ(ProgressFraction(c.Current, c.Maximum), c.Expected);
}

// MaxU64 - 1 over MaxU64 is about 1 - 5e-20 and 2^63 over 2^64 - 1 a hair above 0.5, both within
// that tolerance of 1.0 and 0.5.
INSTANTIATE_TEST_SUITE_P(
    Values, ProgressFractionTest,
    testing::Values(TFractionCase{1, 4, 0.25}, TFractionCase{2, 4, 0.5}, TFractionCase{3, 4, 0.75},
                    TFractionCase{4, 4, 1.0}, TFractionCase{1, 3, 1.0 / 3.0},
                    TFractionCase{1, 7, 1.0 / 7.0},
                    // the value a run leaves behind: an empty bar
                    TFractionCase{0, 2147483647, 0.0},
                    // more than the maximum is a full bar
                    TFractionCase{5, 4, 1.0}, TFractionCase{MaxU64, 1, 1.0},
                    // no maximum: nothing to divide by, an empty bar
                    TFractionCase{0, 0, 0.0}, TFractionCase{7, 0, 0.0},
                    // the whole unsigned 64-bit range, beyond what a double holds exactly
                    TFractionCase{MaxU64, MaxU64, 1.0}, TFractionCase{MaxU64 - 1, MaxU64, 1.0},
                    TFractionCase{std::uint64_t{1} << 63, MaxU64, 0.5}));

// A new state shows nothing: no progress, value 0, hidden.
TEST(TaskbarProgressState, StartsHiddenAndEmpty) {
    const TTaskbarProgressState state;
    EXPECT_EQ(state.State(), TTaskbarState::tbsNoProgress);
    EXPECT_EQ(state.Properties(), (TLauncherProperties{0.0, false}));
}

struct TStateCase {
    TTaskbarState State;
    bool Visible;
};

// Names each case by the state it switches to.
void PrintTo(const TStateCase& c, std::ostream* out) {
    *out << StateName(c.State);
}

class StateVisibilityTest : public testing::TestWithParam<TStateCase> {};

// A state changes whether the bar shows, never the value it shows.
TEST_P(StateVisibilityTest, ShowsOrHidesTheLastValue) {
    TTaskbarProgressState state;
    state.SetState(TTaskbarState::tbsNormal);
    state.SetValue(3, 4);
    state.SetState(GetParam().State);
    EXPECT_EQ(state.Properties(), (TLauncherProperties{0.75, GetParam().Visible}));
    // Back in the normal state the bar shows 0.75 again, so a hiding state kept the value rather
    // than clearing it.
    state.SetState(TTaskbarState::tbsNormal);
    EXPECT_EQ(state.Properties(), (TLauncherProperties{0.75, true}));
}

INSTANTIATE_TEST_SUITE_P(States, StateVisibilityTest,
                         testing::Values(TStateCase{TTaskbarState::tbsNoProgress, false},
                                         TStateCase{TTaskbarState::tbsIndeterminate, true},
                                         TStateCase{TTaskbarState::tbsNormal, true},
                                         TStateCase{TTaskbarState::tbsError, true},
                                         TStateCase{TTaskbarState::tbsPaused, true}));

struct TValueStateCase {
    TTaskbarState Before;
    TTaskbarState After;
};

// Names the case by Before only; After follows from it in the table.
void PrintTo(const TValueStateCase& c, std::ostream* out) {
    *out << StateName(c.Before);
}

class ValueStateTest : public testing::TestWithParam<TValueStateCase> {};

// A value makes a hidden or indeterminate bar a normal one; error and paused stay until changed.
TEST_P(ValueStateTest, ValueTurnsOnlyHiddenAndIndeterminateIntoNormal) {
    TTaskbarProgressState state;
    state.SetState(GetParam().Before);
    state.SetValue(1, 2);
    EXPECT_EQ(state.State(), GetParam().After);
    // Whatever state results, including error and paused, the bar shows the value and stays
    // visible.
    EXPECT_EQ(state.Properties(), (TLauncherProperties{0.5, true}));
}

INSTANTIATE_TEST_SUITE_P(
    States, ValueStateTest,
    testing::Values(TValueStateCase{TTaskbarState::tbsNoProgress, TTaskbarState::tbsNormal},
                    TValueStateCase{TTaskbarState::tbsIndeterminate, TTaskbarState::tbsNormal},
                    TValueStateCase{TTaskbarState::tbsNormal, TTaskbarState::tbsNormal},
                    TValueStateCase{TTaskbarState::tbsError, TTaskbarState::tbsError},
                    TValueStateCase{TTaskbarState::tbsPaused, TTaskbarState::tbsPaused}));

// A run of four commands, then its close: the bar stays shown, empty.
TEST(TaskbarProgressState, RunOfFourEndsAsAnEmptyShownBar) {
    TTaskbarProgressState state;
    state.SetState(TTaskbarState::tbsNormal);
    for (std::uint64_t done = 1; done <= 4; ++done) {
        state.SetValue(done, 4);
        // done / 4.0 gives 0.25, 0.5, 0.75 and 1.0 in turn.
        EXPECT_EQ(state.Properties(), (TLauncherProperties{done / 4.0, true})) << done;
    }
    // The closing value of 0 leaves the state normal, so the bar stays visible, empty.
    state.SetValue(0, 2147483647);
    EXPECT_EQ(state.State(), TTaskbarState::tbsNormal);
    EXPECT_EQ(state.Properties(), (TLauncherProperties{0.0, true}));
}

} // namespace
