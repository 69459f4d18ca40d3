/*
 * Parses plain lines into an ordered list of sections, each holding its entries in order.
 * Duplicates are kept, so the first-match search of ReadString returns the earlier one. No map is
 * built: every lookup is a linear, case-insensitive scan.
 */
#include "IniText.h"

#include "core/util/Text.h"

#include <algorithm>

namespace {

bool IsSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

} // namespace

TIniDocument TIniDocument::Parse(const std::vector<std::string>& lines) {
    TIniDocument doc;
    for (const std::string& raw : lines) {
        const std::string_view line = TrimBlanks(raw);
        // After trimming, ";" marks a comment only as the first character left; a ";" later in a
        // line stays in the value.
        if (line.empty() || line.front() == ';')
            continue;
        if (IsSectionHeader(line)) {
            // "[ SYSTEM ]" is stored as "SYSTEM"; "[]" gives a section with an empty name.
            doc.FSections.push_back({std::string(TrimBlanks(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        const auto eq = line.find('=');
        // Entries before any section and lines without "=" are dropped; "a=b=c" gives key "a" and
        // value "b=c".
        if (doc.FSections.empty() || eq == std::string_view::npos)
            continue;
        doc.FSections.back().Entries.push_back({std::string(TrimBlanks(line.substr(0, eq))),
                                                std::string(TrimBlanks(line.substr(eq + 1)))});
    }
    return doc;
}

std::string TIniDocument::ReadString(std::string_view section, std::string_view key,
                                     const std::string& def) const {
    // Only the first section of a name counts, as with the key within it.
    const auto sec = std::ranges::find_if(
        FSections, [&](const TSection& s) { return SameText(s.Name, section); });
    if (sec == FSections.end())
        return def;
    const auto entry =
        std::ranges::find_if(sec->Entries, [&](const TEntry& e) { return SameText(e.Key, key); });
    return entry == sec->Entries.end() ? def : entry->Value;
}
