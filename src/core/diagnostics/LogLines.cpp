/*
 * Formats the lines of the four logs and the error blocks of failed conversions, and writes a log
 * as UTF-8 bytes with CRLF line ends. LastErrorBlockOf finds a block by rebuilding the
 * "Problematic file" line that ErrorBlock writes, so both rely on the same wording. FittingLines
 * cuts a block down to the room left in a capped log.
 */
#include "LogLines.h"

#include "core/util/Text.h"

bool IsLogKind(int id) {
    return id >= lkProgram && id <= lkError;
}

std::string LogLine(TLogKind kind, const std::string& stamp, const std::string& text) {
    // Empty texts and command-log lines carry no time stamp.
    if (text.empty() || kind == lkCommand)
        return EscapeControls(text);
    return "[" + stamp + "] " + EscapeControls(text);
}

std::vector<std::string> ErrorBlock(int processId, const std::string& fileName,
                                    const std::vector<std::string>& consoleOutput) {
    std::vector<std::string> block;
    block.reserve(consoleOutput.size() + 2);
    block.push_back("Process " + std::to_string(processId) + " error log:");
    block.push_back("Problematic file is " + EscapeControls(fileName));
    // The console output is added as it is, without escaping.
    block.insert(block.end(), consoleOutput.begin(), consoleOutput.end());
    return block;
}

std::optional<std::size_t> LastErrorBlockOf(const std::vector<std::string>& lines,
                                            const std::string& fileName) {
    // The process id does not matter here: only the file line is compared exactly, and the line
    // before it only has to have the header's shape.
    const std::string named = ErrorBlock(0, fileName, {}).back();
    // Walks back from the end and stops at index 1, so line - 1 stays valid; the latest block for
    // the file wins.
    for (std::size_t line = lines.size(); line-- > 1;)
        if (lines[line] == named && lines[line - 1].starts_with("Process ") &&
            lines[line - 1].ends_with(" error log:"))
            return line - 1;
    return std::nullopt;
}

std::vector<std::string> FittingLines(const std::vector<std::string>& block, std::size_t held,
                                      std::size_t limit, const std::string& restFolder) {
    if (held >= limit)
        return {};
    // With limit 10 and held 7, a block of 3 lines is returned whole.
    if (block.size() <= limit - held)
        return block;
    // One place is kept for the line that says where the rest is.
    std::vector<std::string> lines(block.begin(),
                                   block.begin() + static_cast<std::ptrdiff_t>(limit - held - 1));
    lines.push_back("The error log is full. The whole output of every failed conversion is in " +
                    restFolder);
    return lines;
}

std::string LogFileBytes(const std::vector<std::string>& lines) {
    // A UTF-8 byte order mark comes first, then each line with a CRLF end, the last line included.
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}
