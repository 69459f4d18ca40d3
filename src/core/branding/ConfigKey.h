#pragma once

#include <array>
#include <cstdint>

// The key that scrambles the branding file; the writer tool and the reader share it.
inline constexpr std::array<std::uint8_t, 8> ConfigKey = {0x5A, 0xC3, 0x17, 0x8E,
                                                          0x3B, 0xD4, 0x61, 0xA9};
