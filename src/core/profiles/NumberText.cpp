/*
 * Parses the settings' whole numbers: the sign and any hex prefix are stripped first, the digits
 * are parsed as unsigned, and the sign is applied after the 32-bit checks.
 */
#include "NumberText.h"

#include <charconv>
#include <limits>

namespace {

std::optional<std::int64_t> ParseDigits(std::string_view digits, int base) {
    std::uint64_t value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    // Up to 8 hex digits are read as 32 bits: "FFFFFFFF" gives -1, while "000000001", with 9
    // digits, is refused.
    if (base == 16 && digits.size() <= 8)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // One past the int32 maximum is let through so that "-2147483648" parses; "2147483648" is then
    // refused below.
    if (base == 10 &&
        value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
        return static_cast<std::int64_t>(value);
    return std::nullopt;
}

} // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+'))
        text.remove_prefix(1);
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    const auto value = ParseDigits(text, base);
    if (!value)
        return std::nullopt;
    // A sign on hex applies after the wrap: "-$FFFFFFFF" gives 1.
    const std::int64_t signedValue = negative ? -*value : *value;
    if (signedValue > std::numeric_limits<std::int32_t>::max() ||
        signedValue < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}
