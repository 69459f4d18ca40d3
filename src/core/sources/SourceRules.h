#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The source extensions every intake path accepts, in the order of the open dialog's filter.
inline constexpr std::array<std::string_view, 24> SupportedExtensions = {
    ".cbz",  ".cbr",   ".cbc", ".chm", ".djvu", ".docx", ".epub", ".fb2",
    ".html", ".htmlz", ".lit", ".lrf", ".mobi", ".odt",  ".pdf",  ".prc",
    ".pdb",  ".pml",   ".rb",  ".rtf", ".snb",  ".tcr",  ".txt",  ".txtz"};

// True when the path's extension, lower-cased, is one of the supported extensions.
bool HasSupportedExtension(std::string_view path);
// The "Format" column: the extension without its dot, upper-cased.
std::string FormatColumnText(std::string_view path);
// The "Size" column: the size in KB with at most three decimals (halves rounded away from
// zero, trailing zeros dropped) and the locale's decimal separator, then " KB".
std::string SizeText(std::uint64_t bytes, std::string_view decimalSeparator);
// The file counter's caption.
std::string FileCountText(std::size_t rows);
