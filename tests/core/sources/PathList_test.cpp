/*
 * Tests `SplitPathList` and `PathListText`. A list is either lines (LF or CRLF, blank lines
 * skipped, blanks inside names kept) or, when a NUL byte appears, NUL-separated entries in which
 * line feeds and carriage returns belong to the names. Bytes are passed through whether or not
 * they are valid UTF-8.
 */
#include "core/sources/PathList.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TListCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Paths;
};

class PathListSplit : public testing::TestWithParam<TListCase> {};

TEST_P(PathListSplit, ReadsThePaths) {
    EXPECT_EQ(SplitPathList(GetParam().Bytes), GetParam().Paths);
}

using namespace std::string_literals;

// Once the bytes hold a NUL, the `\n` in `a\nb.epub` is part of a name and the `\r` is not
// stripped. Test names come from each case's `Name` field.
INSTANTIATE_TEST_SUITE_P(
    Lists, PathListSplit,
    testing::Values(
        TListCase{"Empty", "", {}},
        TListCase{"Lines", "a.epub\nb c.mobi\n", {"a.epub", "b c.mobi"}},
        TListCase{"NoFinalLineFeed", "a.epub\nb.epub", {"a.epub", "b.epub"}},
        TListCase{"CrLf", "a.epub\r\nb.epub\r\n", {"a.epub", "b.epub"}},
        TListCase{"BlankLinesSkipped", "\n\na.epub\n\n", {"a.epub"}},
        TListCase{"BlanksKept", " a.epub \n", {" a.epub "}},
        TListCase{"NulSeparated", "a\nb.epub\0c.epub\0"s, {"a\nb.epub", "c.epub"}},
        TListCase{"NulKeepsCarriageReturn", "a.epub\r\0"s, {"a.epub\r"}},
        TListCase{"NotUtf8", "caf\xe9.epub\n\xff\xfe.txt\n", {"caf\xe9.epub", "\xff\xfe.txt"}}),
    [](const testing::TestParamInfo<TListCase>& param) { return param.param.Name; });

// Names with a line feed or a final carriage return cannot survive the line form, so they force
// the NUL form. The empty list must also come back empty.
TEST(PathListText, ReadsBackAsWritten) {
    const std::vector<std::vector<std::string>> lists = {
        {"a.epub", "b/c.mobi"}, {"line\nbreak.epub", "d.epub"}, {"ends in cr\r"}, {}};
    for (const auto& paths : lists)
        EXPECT_EQ(SplitPathList(PathListText(paths)), paths);
}

TEST(PathListText, OneLineEachWhenNoNameNeedsMore) {
    // Names that need nothing more get the line form, each one ending in a line feed.
    EXPECT_EQ(PathListText({"a.epub", "b.epub"}), "a.epub\nb.epub\n");
}

} // namespace
