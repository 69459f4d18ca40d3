#pragma once

#include <string>

// The UTF-16 form of UTF-8 text, as Windows system calls take paths and arguments; a byte that
// is not UTF-8 becomes U+FFFD. Windows only.
std::wstring WideText(const std::string& text);
