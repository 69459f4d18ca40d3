/*
 * Byte-level text helpers for UTF-8 text. Case mapping changes only ASCII letters, through two
 * small mappers that SameText, AsciiUpper and AsciiLower share. LastNonBlankLine trims each line
 * it checks with TrimBlanks.
 */
#include "Text.h"

#include <algorithm>

namespace {

char UpperLetter(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerLetter(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string MapBytes(std::string_view text, char (*map)(char)) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), map);
    return out;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    // The byte is cast to unsigned so that UTF-8 bytes of 128 and up, which are negative as signed
    // char, are not counted as blanks and trimmed away.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameText(std::string_view a, std::string_view b) {
    // Texts of different lengths are unequal. Otherwise each byte pair is compared after lowering,
    // so "Epub" and "EPUB" match, while non-ASCII bytes must match exactly.
    return std::ranges::equal(a, b,
                              [](char x, char y) { return LowerLetter(x) == LowerLetter(y); });
}

std::string AsciiUpper(std::string_view text) {
    return MapBytes(text, UpperLetter);
}

std::string AsciiLower(std::string_view text) {
    return MapBytes(text, LowerLetter);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Example: "a\r\nb\n" (size 5) gives "a" at i=1. The LF at 2 is skipped and start becomes 3.
    // "b" comes at i=4 and start becomes 5, which equals the size, so no empty last line is added.
    // "a\n\nb" keeps its empty middle line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string LastNonBlankLine(const std::vector<std::string>& lines) {
    // The scan runs from the end, so the first line that is not all blanks is the last one.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (const std::string_view text = TrimBlanks(*line); !text.empty())
            return std::string(text);
    return {};
}

std::string EscapeControls(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The reserve is only the least size, since each escape grows the text by one to three bytes.
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            out.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 0xF]);
        else
            out += c;
    }
    return out;
}
