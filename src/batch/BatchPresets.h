#pragma once

#include <string>

// The output format of a run, as the window's brand, device and format lists give it:
// preset "BRAND/DEVICE" (names matched without case) selects the device's first format, or
// format when it is one of the device's; format alone is any format of the all-formats file
// or of the window's first list. The format comes back upper-cased. Throws TUsageError naming
// the option when the brand, device or format is unknown.
std::string ResolveFormat(const std::string& presetsFolder, const std::string& preset,
                          const std::string& format);

// Every device as "BRAND/DEVICE: FORMATS", one a line, for --list-presets.
std::string PresetListText(const std::string& presetsFolder);
