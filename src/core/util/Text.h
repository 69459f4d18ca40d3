#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers for UTF-8 text: only the ASCII bytes named below are looked at, every other byte
// is kept as it is.

// Removes blanks and control characters (codes 0 to 32) at both ends.
std::string_view TrimBlanks(std::string_view text);

// Equal but for the letter case of A-Z.
bool SameText(std::string_view a, std::string_view b);

// Letters a-z turned into A-Z (AsciiUpper), or A-Z into a-z (AsciiLower).
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Splits text into lines at CR LF, LF or CR. A final line break opens no further line.
std::vector<std::string> SplitLines(std::string_view text);

// The last line that holds more than blanks, without the blanks at its ends; empty if none.
std::string LastNonBlankLine(const std::vector<std::string>& lines);

// The text with its control characters (codes 0 to 31 and 127) written out: "\n", "\r", "\t",
// "\xHH" for the others, so that the text stays on one line and a line break in a file name
// cannot pass for the start of another entry. Every other byte is kept.
std::string EscapeControls(std::string_view text);
