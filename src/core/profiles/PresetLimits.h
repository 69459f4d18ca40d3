#pragma once

#include "Presets.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the device and format lists offer at most. A presets file is outside input: a list of
// millions of entries, or a name of megabytes, would hold the window for as long as it takes
// to lay them out, and no reader has such a device or format.
inline constexpr std::size_t MaxPresetEntries = 1000;
inline constexpr std::size_t MaxPresetNameBytes = 256;

// A list as offered: the first MaxPresetEntries entries whose names are at most
// MaxPresetNameBytes long, and a line for the program log when anything was left out.
template <typename T> struct TBoundedList {
    std::vector<T> Entries;
    std::optional<std::string> Note;
};

// The devices of a brand's presets.
TBoundedList<TDevicePreset> BoundDevices(std::vector<TDevicePreset> devices,
                                         std::string_view brand);
// The formats of a device's format list text (see SplitFormatList).
TBoundedList<std::string> BoundFormats(std::string_view formatList, std::string_view device);
