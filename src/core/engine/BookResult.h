#pragma once

#include <string>

// What the last run did with one listed book, as its row in the source list shows it.
enum TResultKind { rkNone, rkConverted, rkFailed, rkSkipped, rkStopped, rkNotStarted };

struct TBookResult {
    TResultKind Kind = rkNone;
    // Converted: the output's path; failed: why (the converter's last line, or why it could not
    // run); skipped: why it was left alone.
    std::string Detail;
    // The name the book's progress row and error block show it by.
    std::string Caption;
};

// One word or two for the kind: "Converted", "Failed", "Skipped", "Stopped", "Not started";
// empty for rkNone.
std::string ResultText(TResultKind kind);
// The row's tip: the output's file name, the reason of a failure (the source's path when there is
// none), "Skipped: " and why; for the others their text.
std::string ResultTip(const TBookResult& result, const std::string& source);
