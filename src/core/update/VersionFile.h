#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The release announcement: a file "version.txt" in the web folder of the home page, holding
// one line with a whole number; a number above 1 announces a newer release.

// The most the check reads of the file: the announcement is one short line, so anything longer
// is not one and need not be held in memory.
constexpr std::size_t MaxVersionFileSize = 64 * 1024;

// The address of the version file beside the home page: the link, a "/" unless it already ends
// in "/" or "\", then "version.txt". No address (no check) for an empty link.
std::optional<std::string> VersionFileAddress(std::string_view homePageLink);

// Whether the fetched file announces a newer release: at most MaxVersionFileSize bytes, a
// byte-order mark skipped, exactly one line (one line break after it allowed), which reads as a
// 32-bit whole number greater than 1 (blanks before, "$" or "0x" hexadecimal, nothing after).
bool AnnouncesNewRelease(std::string_view body);
