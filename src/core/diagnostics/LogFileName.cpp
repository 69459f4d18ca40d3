/*
 * Builds the save-as file name of a log from the application title and a suffix for each log kind.
 */
#include "LogFileName.h"

namespace {

const char* SuffixOf(TLogKind kind) {
    switch (kind) {
    case lkProgram:
        return "_Log.txt";
    case lkFileAdd:
        return "_FileAdd.txt";
    case lkCommand:
        return "_CMDLog.txt";
    // lkError, like any value outside the enum, leaves the switch and gets the error log suffix.
    case lkError:
        break;
    }
    return "_ErrorLog.txt";
}

} // namespace

std::string LogFileName(const std::string& title, TLogKind kind) {
    return title + SuffixOf(kind);
}
