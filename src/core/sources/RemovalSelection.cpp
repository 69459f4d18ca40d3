/*
 * Finds the row to select after a removal by counting the valid removed rows, held in a sorted
 * set, that lie below the current row.
 */
#include "RemovalSelection.h"

#include <algorithm>
#include <set>

int RowAfterRemoval(const std::vector<int>& removed, int currentRow, int countBefore) {
    std::set<int> gone;
    for (const int row : removed)
        if (row >= 0 && row < countBefore)
            gone.insert(row);
    const int countAfter = countBefore - static_cast<int>(gone.size());
    if (gone.empty() || countAfter <= 0)
        return -1;
    if (currentRow >= 0 && currentRow < countBefore && !gone.contains(currentRow))
        return currentRow -
               static_cast<int>(std::distance(gone.begin(), gone.lower_bound(currentRow)));
    // For example, with 5 rows, rows 3 and 4 removed and current row 4: min(3, 2) gives 2, the new
    // last row.
    return std::min(*gone.begin(), countAfter - 1);
}
