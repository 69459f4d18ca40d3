#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Line index of the flood that the console child writes: its number and a pattern that shifts
// with it, so that a lost, doubled or reordered piece shows. Without the line feed.
inline std::string FloodLine(std::size_t index) {
    constexpr std::size_t kPatternLength = 91;
    char number[16];
    std::snprintf(number, sizeof number, "%08zu ", index % 100000000);
    std::string line(number);
    for (std::size_t i = 0; i < kPatternLength; ++i)
        line += static_cast<char>('a' + (index + i) % 26);
    return line;
}
