#include "LogLines.h"

#include "core/util/Text.h"

bool IsLogKind(int id) {
    return id >= lkProgram && id <= lkError;
}

std::string LogLine(TLogKind kind, const std::string& stamp, const std::string& text) {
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
    block.insert(block.end(), consoleOutput.begin(), consoleOutput.end());
    return block;
}

std::string LogFileBytes(const std::vector<std::string>& lines) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}
