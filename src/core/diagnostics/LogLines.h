#pragma once

#include "LogKind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// True for the numbers 0 to 3; other numbers name no log and are ignored.
bool IsLogKind(int id);

// The line a log gets for text: an empty text gives an empty line in every log; the command log
// takes the text as it is; the others put "[stamp] " before it. Control characters are escaped
// (EscapeControls), so that one entry stays one line.
std::string LogLine(TLogKind kind, const std::string& stamp, const std::string& text);

// The block that a failed conversion leaves in the error log; the file name's control
// characters escaped.
std::vector<std::string> ErrorBlock(int processId, const std::string& fileName,
                                    const std::vector<std::string>& consoleOutput);

// The first line of the last error block of fileName among lines, the error log's; nothing when
// the log holds none (it was cleared, or the block did not fit).
std::optional<std::size_t> LastErrorBlockOf(const std::vector<std::string>& lines,
                                            const std::string& fileName);

// The error log shows at most this many lines: a person reads no more, and each failed
// conversion's whole output is in a file of its own all the same.
constexpr std::size_t kErrorLogLimit = 100000;

// What of block a log that holds `held` lines still takes under limit: all of it; or the lines
// that fit and then one line saying where the rest is (restFolder); nothing once it is full.
std::vector<std::string> FittingLines(const std::vector<std::string>& block, std::size_t held,
                                      std::size_t limit, const std::string& restFolder);

// A saved log: UTF-8 with a byte-order mark, CR LF after every line, the last included.
std::string LogFileBytes(const std::vector<std::string>& lines);
