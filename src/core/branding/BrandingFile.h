#pragma once

#include <string>
#include <string_view>

// The branding file kolvar.dll: where it lies, and how each of its lines is scrambled.

// Full path of the branding configuration file beside the executable.
std::string GetConfigFileName();

// Plain text of one scrambled line: pairs of hexadecimal digits, each XORed with the key byte of
// its position within the line. A last unpaired digit is ignored. Throws std::invalid_argument,
// quoting the pair, when a pair is not two hexadecimal digits.
std::string DescrambleLine(std::string_view line);
// The inverse, used by the tool that writes the branding file: upper-case hexadecimal pairs.
std::string ScrambleLine(std::string_view plain);
