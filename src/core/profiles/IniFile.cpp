#include "IniFile.h"

#include "NumberText.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::size_t MaxValueLength = 2047;

std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return TrimBlanks(line.substr(1, line.size() - 2));
}

bool IsKeyLine(std::string_view line, std::string_view key) {
    const auto eq = line.find('=');
    return eq != std::string_view::npos && SameText(TrimBlanks(line.substr(0, eq)), key);
}

// Index of the first line of the first section of that name, or npos.
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (name && SameText(*name, section))
            return i;
    }
    return std::string::npos;
}

// One past the last line that belongs to the section starting at header.
std::size_t SectionEnd(const std::vector<std::string>& lines, std::size_t header) {
    std::size_t end = header + 1;
    while (end < lines.size() && !SectionName(lines[end]))
        ++end;
    return end;
}

std::string CleanValue(std::string_view raw) {
    std::string_view value = TrimBlanks(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, MaxValueLength));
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
    while (end > header + 1 && TrimBlanks(lines[end - 1]).empty())
        --end; // keep a blank line that separates the next section
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), std::move(line));
}

} // namespace

std::vector<std::string> TIniFile::ReadLines() const {
    std::error_code ec;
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
    return ParseIntegerText(*text).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::vector<std::string> lines;
    try {
        lines = ReadLines();
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Unable to write to " + FPath);
    }
    Insert(lines, section, std::string(key) + "=" + std::string(value));
    std::ofstream out(FPath, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
    out.close();
    if (!out)
        throw std::runtime_error("Unable to write to " + FPath);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
