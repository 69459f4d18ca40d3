/*
 * Turns a book's last result into the words its row shows: ResultText gives the kind's label, and
 * ResultTip builds the tip from the kind and its Detail, falling back to that label.
 */
#include "BookResult.h"

#include "core/util/Paths.h"

std::string ResultText(TResultKind kind) {
    switch (kind) {
    case rkNone:
        break;
    case rkConverted:
        return "Converted";
    case rkFailed:
        return "Failed";
    case rkSkipped:
        return "Skipped";
    case rkStopped:
        return "Stopped";
    case rkNotStarted:
        return "Not started";
    }
    // rkNone breaks out of the switch to here, so it yields an empty string.
    return {};
}

std::string ResultTip(const TBookResult& result, const std::string& source) {
    switch (result.Kind) {
    case rkConverted:
        return std::string(FileNameOf(result.Detail));
    case rkFailed:
        return result.Detail.empty() ? source : result.Detail;
    case rkSkipped:
        return "Skipped: " + result.Detail;
    default:
        return ResultText(result.Kind);
    }
}
