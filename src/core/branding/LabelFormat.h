#pragma once

#include <string>
#include <string_view>
#include <vector>

// A label's own text used as a format: each "%s" or "%d" takes the next value in order ("%d"
// for a number given as text), "%%" is a percent sign. A placeholder without a value shows
// nothing; any other "%" stays as it is.
std::string FormatLabel(std::string_view format, const std::vector<std::string>& values);
