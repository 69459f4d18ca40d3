#pragma once

#include <functional>
#include <string>
#include <string_view>

// Full path of the branding configuration file beside the executable.
std::string GetConfigFileName();

// Plain text of one scrambled line: pairs of hexadecimal digits, each XORed with the key byte of
// its position within the line. A last unpaired digit is ignored. Throws std::invalid_argument,
// quoting the pair, when a pair is not two hexadecimal digits.
std::string DescrambleLine(std::string_view line);
// The inverse, used by the tool that writes the branding file: upper-case hexadecimal pairs.
std::string ScrambleLine(std::string_view plain);

// The path with exactly one "/" at its end (an empty path stays empty).
std::string AddTrailingSlash(std::string path);

// Busy sections nest; the cursor shows busy from the first BeginBusy until the matching last
// EndBusy. The gui installs the hook that actually changes the cursor.
void BeginBusy();
void EndBusy();
int BusyCount();
void SetBusyCursorHook(std::function<void(bool busy)> hook);
