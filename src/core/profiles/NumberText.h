#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A whole number as the settings and the version file write it: blanks before it allowed,
// an optional "-", then decimal digits, or hexadecimal digits after "$" or "0x"; nothing may
// follow. Hexadecimal takes up to 8 digits and wraps to 32 bits; decimal must fit in 32 bits.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);
