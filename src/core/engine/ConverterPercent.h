#pragma once

#include <optional>
#include <string_view>

// The percent a converter's console line reports: ebook-convert begins its progress lines with
// it ("34% Converting input to HTML..."). Blanks before it are allowed; anything else, or a
// number above 100, is no progress line.
std::optional<int> ConverterPercent(std::string_view line);
