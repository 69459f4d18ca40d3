#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An initialisation file read and written key by key, each call going to the file at once:
// a missing file or key reads as absent; a write updates the key in place, adds it at the end
// of its section, or adds the section at the end of the file.
class TIniFile {
public:
    explicit TIniFile(std::string path) : FPath(std::move(path)) {}
    const std::string& FileName() const { return FPath; }

    // Values are trimmed, one pair of enclosing quotes dropped, and cut at 2047 characters.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& def) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else reads as def.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // Read as an integer; any value but 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Throw std::runtime_error("Unable to write to <path>") when the file cannot be written.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::vector<std::string> ReadLines() const;

    std::string FPath;
};
