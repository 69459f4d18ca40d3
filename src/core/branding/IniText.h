#pragma once

#include <string>
#include <string_view>
#include <vector>

// An INI document read with the branding rules: lines trimmed of blanks and control characters,
// ";" comments and empty lines skipped, "[name]" opens a section, "key = value" entries split at
// the first "=", lines before the first section ignored, names matched without regard to case,
// the first matching section and key win.
class TIniDocument {
public:
    static TIniDocument Parse(const std::vector<std::string>& lines);
    // The value, or def when the section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& def = {}) const;

private:
    struct TEntry {
        std::string Key;
        std::string Value;
    };
    struct TSection {
        std::string Name;
        std::vector<TEntry> Entries;
    };
    std::vector<TSection> FSections;
};
