#pragma once

#include <vector>

// The row to select once the rows removed (indexes before the removal, in any order) are gone
// from a list of countBefore rows: the current row at its new place when it stayed, else the row
// that took the first removed one's place, else the last row. -1 when nothing was removed or
// nothing is left; currentRow -1 means there was no current row.
int RowAfterRemoval(const std::vector<int>& removed, int currentRow, int countBefore);
