#include "Presets.h"

#include "core/util/Paths.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <algorithm>

namespace {

constexpr char Delimiter = ',';
constexpr char Quote = '"';

// Length of UTF-8 text in UTF-16 code units: what the quote rule below counts in.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Reads the quoted piece that starts at pos and leaves pos just after its closing quote, or at
// the end of the text when the quote is never closed.
std::string ReadQuoted(std::string_view text, std::size_t& pos) {
    std::string name;
    std::size_t from = pos + 1;
    for (;;) {
        const std::size_t quote = text.find(Quote, from);
        if (quote == std::string_view::npos) {
            name.append(text.substr(from));
            pos = text.size();
            // An unclosed name of exactly two units is empty (see SplitFormatList); presets
            // files have always been read by this rule.
            return Utf16Length(name) == 2 ? std::string() : name;
        }
        name.append(text.substr(from, quote - from));
        if (quote + 1 < text.size() && text[quote + 1] == Quote) {
            name.push_back(Quote);
            from = quote + 2;
            continue;
        }
        pos = quote + 1;
        return name;
    }
}

std::string ReadPlain(std::string_view text, std::size_t& pos) {
    const std::size_t end = std::min(text.find(Delimiter, pos), text.size());
    std::string name(text.substr(pos, end - pos));
    pos = end;
    return name;
}

} // namespace

std::vector<std::string> SplitFormatList(std::string_view text, std::size_t maxNames) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size() && names.size() < maxNames) {
        names.push_back(text[pos] == Quote ? ReadQuoted(text, pos) : ReadPlain(text, pos));
        if (pos < text.size() && text[pos] == Delimiter) {
            ++pos;
            if (pos == text.size() && names.size() < maxNames)
                names.emplace_back();
        }
    }
    return names;
}

std::optional<TDevicePreset> ParseDeviceLine(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos)
        return std::nullopt;
    return TDevicePreset{std::string(line.substr(0, semicolon)),
                         AsciiUpper(line.substr(semicolon + 1))};
}

std::vector<TDevicePreset> ParseBrandFile(std::string_view text) {
    std::vector<TDevicePreset> devices;
    for (const std::string& line : SplitLines(text))
        if (auto device = ParseDeviceLine(line))
            devices.push_back(std::move(*device));
    return devices;
}

std::vector<TDevicePreset> ParseAllFormatsFile(std::string_view text) {
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return {};
    return {TDevicePreset{std::string(AllFormatsDevice), lines.front()}};
}

std::vector<TDevicePreset> ReadPresets(const std::string& presetsFolder, int brandIndex,
                                       const std::string& brandText) {
    if (brandIndex < 0)
        return {};
    const bool allFormats = brandIndex == 0;
    const std::string path = AddTrailingSlash(presetsFolder) +
                             (allFormats ? std::string(AllFormatsFile) : brandText + ".txt");
    // Anything but a folder counts as the file: one that cannot be opened is reported, not
    // skipped.
    if (!IsExistingNonFolder(path))
        return {};
    const std::string text = ReadTextFile(path);
    return allFormats ? ParseAllFormatsFile(text) : ParseBrandFile(text);
}
