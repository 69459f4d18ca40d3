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

// The name after the last "/".
std::string_view FileNameOf(std::string_view path);
// The folder before the last "/", without it, except that a file in "/" gives "/".
std::string FolderOf(std::string_view path);
// The text from the last "." of the file name on, dot included; empty when the name has none.
std::string_view ExtensionOf(std::string_view path);
// Letters a-z turned into A-Z, every other byte kept.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// True when the path's extension, lower-cased, is one of the supported extensions.
bool HasSupportedExtension(std::string_view path);
// The "Format" column: the extension without its dot, upper-cased.
std::string FormatColumnText(std::string_view path);
// The "Size" column: the size in KB with at most three decimals (halves rounded away from
// zero, trailing zeros dropped) and the locale's decimal separator, then " KB".
std::string SizeText(std::uint64_t bytes, std::string_view decimalSeparator);
// The file counter's caption.
std::string FileCountText(std::size_t rows);
