/*
 * Turns the metadata tool's console lines into the rows of the file information table or, when the
 * run failed, into the one line that says why. ReadFileInfoReport first checks for a traceback and
 * the exit code, and only a clean run is split into rows. InfoRows reads each line with InfoRowOf
 * and joins the lines after the comments row to that row. Time stamps are recognised by a small
 * fixed-pattern matcher, so that the window can write them for the reader.
 */
#include "FileInfoRows.h"

#include "core/util/Text.h"

#include <algorithm>

namespace {

// ebook-meta writes each row as "%-20s: %s".
constexpr std::size_t ToolKeyWidth = 20;
constexpr std::string_view TracebackStart = "Traceback (most recent call last):";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text at pos holds the digits and separators of pattern ("d" a digit, others as they are).
bool Matches(std::string_view text, std::size_t pos, std::string_view pattern) {
    // Checked first so that a pattern reaching past the end of text fails instead of reading
    // beyond it.
    if (text.size() < pos + pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == 'd' ? !IsDigit(text[pos + i]) : text[pos + i] != pattern[i])
            return false;
    return true;
}

TInfoKind KindOf(std::string_view key, std::string_view value) {
    if (key == "Comments")
        return ikComments;
    if ((key == "Published" || key == "Timestamp") && IsIsoTimeStamp(value))
        return ikTime;
    return ikText;
}

// A line the tool writes as a row of its own, as against a further line of the comments.
bool IsToolRow(std::string_view line) {
    // Because names are padded to 20, a row the tool writes has ":" at index 20, as in "Title"
    // plus 15 blanks and then ":". A comments line with a colon anywhere else, or an indented one,
    // stays comments text.
    return line.size() > ToolKeyWidth && line[ToolKeyWidth] == ':' && line.front() != ' ' &&
           line.front() != '\t';
}

bool IsIndented(std::string_view line) {
    return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// The exception line of the last traceback; none without a traceback.
std::optional<std::string> TracebackReason(const std::vector<std::string>& lines) {
    // Searching from the end finds the last traceback when the output holds several.
    const auto start = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return TrimBlanks(line) == TracebackStart;
    });
    if (start == lines.rend())
        return std::nullopt;
    // start.base() is the line just after the header; the indented frame lines are skipped, and
    // the first unindented, non-blank line is the exception line.
    for (auto line = start.base(); line != lines.end(); ++line)
        if (!IsIndented(*line) && !TrimBlanks(*line).empty())
            return std::string(TrimBlanks(*line));
    // A traceback cut off before its exception line still counts as a failure, with the header as
    // the reason.
    return std::string(TracebackStart);
}

} // namespace

bool IsIsoTimeStamp(std::string_view text) {
    if (!Matches(text, 0, "dddd-dd-ddTdd:dd:dd"))
        return false;
    // 19 is the length of "YYYY-MM-DDTHH:MM:SS"; an optional fraction and then the zone may
    // follow.
    std::size_t pos = 19;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t digits = pos + 1;
        for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
        }
        // A "." with no digits after it is not a time stamp.
        if (pos == digits)
            return false;
    }
    if (pos == text.size())
        return true;
    if (text.substr(pos) == "Z")
        return true;
    // The zone must run exactly to the end as a sign and "HH:MM", six characters such as "+00:00";
    // anything else after the seconds fails.
    return (text[pos] == '+' || text[pos] == '-') && text.size() == pos + 6 &&
           Matches(text, pos + 1, "dd:dd");
}

std::optional<TInfoRow> InfoRowOf(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t colon = line.find(':');
    // A colon at index 0 would give an empty key, so such lines give no row.
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::string_view key = TrimBlanks(line.substr(0, colon));
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    return TInfoRow{std::string(key), std::string(value), KindOf(key, value)};
}

std::vector<TInfoRow> InfoRows(const std::vector<std::string>& lines) {
    std::vector<TInfoRow> rows;
    bool inComments = false;
    for (const std::string& line : lines) {
        if (inComments && !IsToolRow(line)) {
            // rows is never empty here: inComments is only set right after a comments row was
            // pushed. A blank line inside the comments adds an empty line to them.
            rows.back().Value += "\n" + std::string(TrimBlanks(line));
            continue;
        }
        std::optional<TInfoRow> row = InfoRowOf(line);
        // Any other row, and any line without a row, ends the comments.
        inComments = row && row->Kind == ikComments;
        if (row)
            rows.push_back(std::move(*row));
    }
    // Lines that only ended the comments' text add nothing to it.
    for (TInfoRow& row : rows)
        if (row.Kind == ikComments)
            row.Value = std::string(TrimBlanks(row.Value));
    return rows;
}

TFileInfoReport ReadFileInfoReport(const std::vector<std::string>& lines, std::uint32_t exitCode) {
    std::optional<std::string> reason = TracebackReason(lines);
    // A traceback counts as a failure even with exit code 0; with exit code 0 and no traceback,
    // the rows are read.
    if (!reason && exitCode != 0) {
        reason = LastNonBlankLine(lines);
        // When the output has no line to quote, the reason falls back to the exit code, for
        // example "Exit code 1".
        if (reason->empty())
            reason = "Exit code " + std::to_string(exitCode);
    }
    if (reason)
        return {{}, std::move(reason)};
    return {InfoRows(lines), std::nullopt};
}
