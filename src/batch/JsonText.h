#pragma once

#include <string>
#include <string_view>

// bytes as a JSON string, quotes included. Paths are bytes, not always UTF-8: a byte that is
// not part of valid UTF-8 is written as the lone surrogate U+DC00 + byte ("\udcff" for 0xFF),
// as Python's "surrogateescape" reads and writes it, so that the path can be had back exactly.
std::string JsonString(std::string_view bytes);
