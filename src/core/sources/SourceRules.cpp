#include "SourceRules.h"

#include <algorithm>

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HasSupportedExtension(std::string_view path) {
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
    std::uint64_t thousandths = ((bytes % 1024) * 1000 + 512) / 1024;
    if (thousandths == 1000) {
        ++whole;
        thousandths = 0;
    }
    std::string text = std::to_string(whole);
    if (thousandths != 0) {
        std::string decimals = std::to_string(thousandths);
        decimals.insert(0, 3 - decimals.size(), '0');
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += std::string(decimalSeparator) + decimals;
    }
    return text + " KB";
}

std::string FileCountText(std::size_t rows) {
    return std::to_string(rows) + " files";
}
