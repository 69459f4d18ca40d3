/*
 * Reads and writes single keys of an initialisation file, loading the file as lines on every call.
 * A section is found by its first header and ends at the next header. Reads take the first
 * matching key line and clean its value. Writes turn each value into a stored form that cleans
 * back to itself, replace or insert its line, and replace the whole file in one step.
 */
#include "IniFile.h"

#include "NumberText.h"
#include "core/util/AtomicFile.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <filesystem>
#include <stdexcept>

namespace {

constexpr std::size_t MaxValueLength = TIniFile::MaxValueLength;

bool IsCommentOrNothing(std::string_view text) {
    text = TrimBlanks(text);
    return text.empty() || text.front() == ';' || text.front() == '#';
}

// "[name]", with blanks around it and a comment after it allowed. The name ends at the first "]"
// that only blanks or a comment follow, so "[a]]" still names "a]".
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // A line like "[a] x" has no "]" followed only by blanks or a comment, so it is no header and
    // belongs to the section above it.
    for (auto close = line.find(']'); close != std::string_view::npos;
         close = line.find(']', close + 1))
        if (IsCommentOrNothing(line.substr(close + 1)))
            return TrimBlanks(line.substr(1, close - 1));
    return std::nullopt;
}

bool IsKeyLine(std::string_view line, std::string_view key) {
    const auto eq = line.find('=');
    return eq != std::string_view::npos && SameText(TrimBlanks(line.substr(0, eq)), key);
}

// Index of the first line of the first section of that name, or npos.
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
    // Only the first section of a name is ever read or written; a later one of the same name is
    // ignored.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (name && SameText(*name, section))
            return i;
    }
    return std::string::npos;
}

// One past the last line that belongs to the section starting at header.
std::size_t SectionEnd(const std::vector<std::string>& lines, std::size_t header) {
    // The section ends at the next header of any name, so blank and comment lines before it belong
    // to this section.
    std::size_t end = header + 1;
    while (end < lines.size() && !SectionName(lines[end]))
        ++end;
    return end;
}

std::string CleanValue(std::string_view raw) {
    std::string_view value = TrimBlanks(raw);
    // Quotes are dropped only when both ends match: "ab" in double quotes gives ab, while 'ab" is
    // kept whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, MaxValueLength));
}

// What goes after "key=" so that CleanValue gives value back; nothing when no line can hold it.
std::optional<std::string> StoredForm(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos || value.size() > MaxValueLength)
        return std::nullopt;
    // A value with blanks at an end, or one already in matching quotes, needs a pair of quotes of
    // its own; CleanValue drops exactly that pair, so "x" written with its quotes reads back with
    // them.
    if (CleanValue(value) == value)
        return std::string(value); // as before: plain values stay unquoted
    return "\"" + std::string(value) + "\"";
}

void Insert(std::vector<std::string>& lines, std::string_view section, std::string line) {
    const std::size_t header = FindSection(lines, section);
    if (header == std::string::npos) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::move(line));
        return;
    }
    std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (IsKeyLine(lines[i], TrimBlanks(line.substr(0, line.find('='))))) {
            lines[i] = std::move(line);
            return;
        }
    // The line goes after the section's last non-blank line; a section of only blank lines gets it
    // right after its header.
    while (end > header + 1 && TrimBlanks(lines[end - 1]).empty())
        --end; // keep a blank line that separates the next section
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), std::move(line));
}

} // namespace

std::vector<std::string> TIniFile::ReadLines() const {
    std::error_code ec;
    // The error_code form does not throw, so a path whose existence cannot be checked reads as a
    // missing file.
    if (!std::filesystem::exists(FPath, ec))
        return {};
    return SplitLines(ReadTextFile(FPath));
}

std::optional<std::string> TIniFile::ReadValue(std::string_view section,
                                               std::string_view key) const {
    std::vector<std::string> lines;
    try {
        lines = ReadLines();
    } catch (const std::runtime_error&) {
        return std::nullopt; // an unreadable file reads like a missing one
    }
    const std::size_t header = FindSection(lines, section);
    if (header == std::string::npos)
        return std::nullopt;
    const std::size_t end = SectionEnd(lines, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (IsKeyLine(lines[i], key))
            return CleanValue(std::string_view(lines[i]).substr(lines[i].find('=') + 1));
    return std::nullopt;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& def) const {
    return ReadValue(section, key).value_or(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const auto text = ReadValue(section, key);
    if (!text)
        return def;
    // A key that is present but does not parse, such as "yes", also gives def.
    return ParseIntegerText(*text).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // def becomes 1 or 0, so an absent or unparsable value gives def back.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteValues(std::string_view section,
                           const std::vector<std::pair<std::string_view, std::string>>& values) {
    const std::runtime_error failure("Unable to write to " + FPath);
    std::vector<std::string> lines;
    try {
        lines = ReadLines();
    } catch (const std::runtime_error&) {
        throw failure;
    }
    // Each pair is inserted into the lines the earlier ones left; a refused value throws before
    // the file is written, so none of the batch is stored.
    for (const auto& [key, value] : values) {
        const auto stored = StoredForm(value);
        if (!stored)
            throw failure;
        Insert(lines, section, std::string(key) + "=" + *stored);
    }
    std::string text;
    // Every line, the last included, ends in CR LF.
    for (const std::string& line : lines)
        text += line + "\r\n";
    if (!ReplaceFileAtomically(FPath, text))
        throw failure;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteValues(section, {{key, std::string(value)}});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, IntegerText(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, BoolText(value));
}
