/*
 * Builds column texts and extension checks for the source list. Extensions come from ExtensionOf,
 * so only the part from the file name's last dot counts.
 */
#include "SourceRules.h"

#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <algorithm>

bool HasSupportedExtension(std::string_view path) {
    // For example, "a/Book.EPUB" gives ".epub", which is found. A name without a dot gives an
    // empty extension, which is never in the list.
    const std::string ext = AsciiLower(ExtensionOf(path));
    return std::ranges::find(SupportedExtensions, ext) != SupportedExtensions.end();
}

std::string FormatColumnText(std::string_view path) {
    const std::string_view ext = ExtensionOf(path);
    return ext.empty() ? std::string{} : AsciiUpper(ext.substr(1));
}

std::string SizeText(std::uint64_t bytes, std::string_view decimalSeparator) {
    // KB = bytes / 1024 is exact in binary, so integer thousandths round exactly like the
    // floating-point formatting would.
    std::uint64_t whole = bytes / 1024;
    // Adding 512 rounds halves up. For example, 1536 bytes give whole 1 and (512*1000+512)/1024 =
    // 500 thousandths, shown as "1.5 KB".
    std::uint64_t thousandths = ((bytes % 1024) * 1000 + 512) / 1024;
    if (thousandths == 1000) {
        ++whole;
        thousandths = 0;
    }
    std::string text = std::to_string(whole);
    if (thousandths != 0) {
        std::string decimals = std::to_string(thousandths);
        // Pads to three digits: 100 bytes give 98 thousandths, padded to "098", so the result is
        // "0.098 KB".
        decimals.insert(0, 3 - decimals.size(), '0');
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += std::string(decimalSeparator) + decimals;
    }
    return text + " KB";
}

std::string FileCountText(std::size_t rows) {
    return std::to_string(rows) + " files";
}
