#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of the file information table.
struct TInfoRow {
    std::string Key;
    std::string Value;
    bool operator==(const TInfoRow&) const = default;
};

// The row of one line of the metadata tool, "name : value": the line trimmed of blanks and
// control characters is split at its first ":" and both sides are trimmed the same way, so
// later colons stay in the value. None for a blank line, a line without a colon and a line
// that begins with one.
std::optional<TInfoRow> InfoRowOf(std::string_view line);

// The rows of the tool's lines, in order; lines without a row are left out.
std::vector<TInfoRow> InfoRows(const std::vector<std::string>& lines);
