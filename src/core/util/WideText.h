#pragma once

#include <string>

// Text between the program's UTF-8 and the UTF-16 of Windows system calls (paths, arguments,
// names in a folder). What is not valid in one becomes U+FFFD in the other. Windows only.
std::wstring WideText(const std::string& text);
std::string NarrowText(const std::wstring& text);
