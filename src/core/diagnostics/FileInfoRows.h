#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a value holds, so that the window can write it for the reader.
enum TInfoKind {
    ikText,
    // The book's comments: text that may be HTML.
    ikComments,
    // A time stamp as the tool writes it, ISO 8601 ("2015-04-26T22:00:00+00:00").
    ikTime,
};

// One row of the file information table.
struct TInfoRow {
    std::string Key;
    std::string Value;
    TInfoKind Kind = ikText;
    bool operator==(const TInfoRow&) const = default;
};

// The row of one line of the metadata tool, "name : value": the line trimmed of blanks and
// control characters is split at its first ":" and both sides are trimmed the same way, so
// later colons stay in the value. None for a blank line, a line without a colon and a line
// that begins with one. "Comments" is ikComments; "Published" and "Timestamp" are ikTime when
// the value is an ISO 8601 time stamp.
std::optional<TInfoRow> InfoRowOf(std::string_view line);

// The rows of the tool's lines, in order; lines without a row are left out. The comments may
// run over several lines: the lines after them belong to them, up to the next line the tool
// writes as a row (its name padded to 20 columns, then ":").
std::vector<TInfoRow> InfoRows(const std::vector<std::string>& lines);

// Whether text is a time stamp "YYYY-MM-DDTHH:MM:SS", with optional fractions of a second and an
// optional "Z" or "+HH:MM" / "-HH:MM" zone.
bool IsIsoTimeStamp(std::string_view text);

// What the file information window shows of the tool's run.
struct TFileInfoReport {
    std::vector<TInfoRow> Rows;
    // Set when the tool failed (an exit code other than 0, or a Python traceback in its
    // output): the line that says why, and no rows, which would be guesses or traceback lines.
    std::optional<std::string> Failure;
};

// The window's words for a book the tool could not read.
inline constexpr std::string_view CannotReadMetadata = "Cannot read this book's metadata";

// The report of the tool's lines and exit code. The line that says why is the exception line of
// the last traceback (the first line after it that is not indented), or else the last line that
// holds more than blanks, or else "Exit code N".
TFileInfoReport ReadFileInfoReport(const std::vector<std::string>& lines, std::uint32_t exitCode);
