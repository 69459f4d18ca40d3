// Which row stays selected after rows are removed from the source list.
#include "core/sources/RemovalSelection.h"

#include <gtest/gtest.h>

namespace {

// `Removed` may be unsorted and may repeat rows. `Current` is the selected row before removal, or
// -1 for none. `Expected` is the row to select in the shortened list, or -1.
struct RemovalCase {
    const char* Name;
    std::vector<int> Removed;
    int Current;
    int CountBefore;
    int Expected;
};

class RowAfterRemovalTable : public testing::TestWithParam<RemovalCase> {};

TEST_P(RowAfterRemovalTable, PicksTheRowToSelect) {
    const RemovalCase& c = GetParam();
    // `RowAfterRemoval` works from the removed rows, the current row and the count before removal.
    EXPECT_EQ(RowAfterRemoval(c.Removed, c.Current, c.CountBefore), c.Expected);
}

// `CurrentStaysAtItsNewPlace`: rows 0 and 10 lie below row 15, so it moves to 13. With no current
// row, or with the current row removed, the lowest removed position is kept, limited to the new
// last row: `{3,4}` out of 5 gives 2. Removing nothing gives -1. A row listed twice counts once:
// `{4,4,3}` leaves 3 rows, so the answer is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowAfterRemovalTable,
    testing::Values(RemovalCase{"CurrentRemovedTakesTheNext", {2}, 2, 5, 2},
                    RemovalCase{"LastRowRemovedTakesTheNewLast", {4}, 4, 5, 3},
                    RemovalCase{"SeveralFromTheFirstRemoved", {3, 1}, 3, 5, 1},
                    RemovalCase{"TheLastTwo", {3, 4}, 4, 5, 2},
                    RemovalCase{"CurrentStaysAtItsNewPlace", {0, 10, 20}, 15, 30, 13},
                    RemovalCase{"CurrentBeforeTheRemovedKeepsItsRow", {7}, 2, 9, 2},
                    RemovalCase{"NoCurrentRow", {1}, -1, 3, 1},
                    RemovalCase{"EverythingRemoved", {0, 1, 2}, 1, 3, -1},
                    RemovalCase{"NothingRemoved", {}, 1, 3, -1},
                    RemovalCase{"RowsListedTwiceCountOnce", {4, 4, 3}, 3, 5, 2}),
    [](const testing::TestParamInfo<RemovalCase>& param) { return std::string(param.param.Name); });

} // namespace
