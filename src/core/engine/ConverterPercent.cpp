/*
 * Parses the percent at the start of a converter console line, accepting only digits followed
 * directly by '%'.
 */
#include "ConverterPercent.h"

#include "core/util/Text.h"

#include <charconv>

std::optional<int> ConverterPercent(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt; // from_chars would take a sign
    int percent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
    // More than three digits fails even when the value parses, so "0050%" is rejected.
    if (error != std::errc() || end == text.data() || end - text.data() > 3)
        return std::nullopt;
    if (end == text.data() + text.size() || *end != '%' || percent > 100)
        return std::nullopt;
    return percent;
}
