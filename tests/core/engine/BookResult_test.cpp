/*
 * Checks ResultText, the word shown for a result kind, and ResultTip, which makes a tip from a
 * TBookResult's kind and detail together with the book's path.
 */
#include "core/engine/BookResult.h"

#include <gtest/gtest.h>

namespace {

struct TTipCase {
    const char* Name;
    TBookResult Result;
    const char* Text;
    const char* Tip;
};

class BookResultTable : public ::testing::TestWithParam<TTipCase> {};

TEST_P(BookResultTable, EachKindSaysWhatBecameOfTheBook) {
    EXPECT_EQ(ResultText(GetParam().Result.Kind), GetParam().Text);
    EXPECT_EQ(ResultTip(GetParam().Result, "/books/a.epub"), GetParam().Tip);
}

// The tip is the output file's name for a converted book, and the error text for a failure, or the
// book's path when that text is empty. A skip gives "Skipped: " with its reason, and the other
// kinds give their bare word. rkNone gives empty text and an empty tip.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BookResultTable,
    ::testing::Values(
        TTipCase{"Converted", {rkConverted, "/out/Sci-Fi/a.mobi", "a.epub"}, "Converted", "a.mobi"},
        TTipCase{"Failed", {rkFailed, "ValueError: bad", "a.epub"}, "Failed", "ValueError: bad"},
        TTipCase{"FailedSilently", {rkFailed, "", "a.epub"}, "Failed", "/books/a.epub"},
        TTipCase{"Skipped",
                 {rkSkipped, "same format as the output", "a.epub"},
                 "Skipped",
                 "Skipped: same format as the output"},
        TTipCase{"Stopped", {rkStopped, "", "a.epub"}, "Stopped", "Stopped"},
        TTipCase{"NotStarted", {rkNotStarted, "", "a.epub"}, "Not started", "Not started"},
        TTipCase{"None", {rkNone, "", ""}, "", ""}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
