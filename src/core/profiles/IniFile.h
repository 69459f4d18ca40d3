#pragma once

#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An initialisation file, each call going to the file at once: a missing file or key reads as
// absent; a write updates the key in place, adds it at the end of its section, or adds the
// section at the end of the file. A section line may carry a comment after its "]":
// "[settings] ; mine".
class TIniFile {
public:
    // Values are read up to this many bytes: any path Linux takes fits (PATH_MAX counts the
    // closing zero byte too).
    static constexpr std::size_t MaxValueLength = PATH_MAX;

    explicit TIniFile(std::string path) : FPath(std::move(path)) {}
    const std::string& FileName() const { return FPath; }

    // Values are trimmed, one pair of enclosing quotes dropped, and cut at MaxValueLength bytes.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& def) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else reads as def.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // Read as an integer; any value but 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Every value reads back as written, byte for byte: one that trimming or dropping quotes
    // would change is written inside double quotes. A value that no line can hold (a line
    // break, more than MaxValueLength bytes) is refused like a file that cannot be written.
    // Each write replaces the whole file at once (see ReplaceFileAtomically), so a failure
    // leaves it as it was. Throw std::runtime_error("Unable to write to <path>") on failure.
    void WriteValues(std::string_view section,
                     const std::vector<std::pair<std::string_view, std::string>>& values);
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // The forms WriteInteger and WriteBool write, for WriteValues.
    static std::string IntegerText(int value) { return std::to_string(value); }
    static std::string BoolText(bool value) { return value ? "1" : "0"; }
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::vector<std::string> ReadLines() const;

    std::string FPath;
};
