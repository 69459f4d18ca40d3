#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits text into lines at CR LF, LF or CR. A final line break opens no further line.
std::vector<std::string> SplitLines(std::string_view text);

// Bytes as UTF-8 text: a UTF-8 or UTF-16 (LE, BE) byte-order mark selects the encoding and is
// dropped; without one the bytes are taken as UTF-8.
std::string DecodeText(std::string bytes);

// The text of a file as UTF-8, decoded as DecodeText does. Throws std::runtime_error naming the
// file when it cannot be opened or read.
std::string ReadTextFile(const std::string& path);

// Removes blanks and control characters (codes 0 to 32) at both ends.
std::string_view TrimBlanks(std::string_view text);

// Equal but for the letter case of A-Z.
bool SameText(std::string_view a, std::string_view b);

// The path without "/" at its end; "/" itself stays.
std::string WithoutTrailingSlash(std::string path);
