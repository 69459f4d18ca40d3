#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bound of the folder that keeps the whole console output of failed conversions: the newest
// files, at most this many and this many bytes in all.
constexpr std::size_t kConsoleFolderFiles = 500;
constexpr std::uintmax_t kConsoleFolderBytes = 256ull * 1024 * 1024;

// Removes the older output files of folder (newest first, by the time they were last written)
// beyond the first maxFiles, and from the first whose size would take the kept files' sizes past
// maxBytes on. Only regular files named "*.txt" are counted or removed; a folder that cannot be
// read is left alone.
void PruneConsoleFolder(const std::string& folder, std::size_t maxFiles = kConsoleFolderFiles,
                        std::uintmax_t maxBytes = kConsoleFolderBytes);
