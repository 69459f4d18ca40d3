#pragma once

#include <string>
#include <string_view>
#include <vector>

// The order a file manager shows names in: letters compared without case, runs of digits by
// their number ("Book 2" before "Book 10"). Names that this calls equal ("a" and "A", "7" and
// "07") are ordered by their bytes, so that the order is total and a sort is repeatable.
bool NaturalLess(std::string_view a, std::string_view b);

// Sorts names into that order.
void SortNaturally(std::vector<std::string>& names);
