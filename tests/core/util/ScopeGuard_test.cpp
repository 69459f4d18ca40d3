/*
 * Checks that a TScopeGuard runs its function exactly once at scope end, also when an exception
 * leaves the scope, where it runs before the catch block, and that guards in one scope run in
 * reverse order of creation.
 */
#include "core/util/ScopeGuard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

TEST(ScopeGuard, RunsOnceWhenTheScopeEnds) {
    int runs = 0;
    {
        const TScopeGuard guard([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
}

TEST(ScopeGuard, RunsWhenAnExceptionEndsTheScope) {
    std::string order;
    try {
        const TScopeGuard guard([&] { order += "guard "; });
        throw std::runtime_error("thrown");
    } catch (const std::runtime_error& e) {
        order += e.what();
    }
    EXPECT_EQ(order, "guard thrown");
}

TEST(ScopeGuard, GuardsEndInReverseOrder) {
    std::string order;
    {
        const TScopeGuard first([&] { order += "1"; });
        const TScopeGuard second([&] { order += "2"; });
    }
    EXPECT_EQ(order, "21");
}
