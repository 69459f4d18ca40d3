/*
 * Table-driven checks of the ASCII text helpers: trimming and case change byte by byte, comparison
 * that ignores the case of A to Z only, splitting at CR, LF and CRLF, and picking the last line
 * with content.
 */
#include "core/util/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct CaseCase {
    const char* Name;
    std::string Text;
    std::string Trimmed;
    std::string Upper;
    std::string Lower;
};

class TextTable : public ::testing::TestWithParam<CaseCase> {};

// All three helpers run on the same input, so each row fixes the trimmed, upper and lower forms at
// once; trimming touches only the ends, while a case change keeps every blank in place.
TEST_P(TextTable, TrimsAndChangesCase) {
    const CaseCase& c = GetParam();
    EXPECT_EQ(TrimBlanks(c.Text), c.Trimmed);
    EXPECT_EQ(AsciiUpper(c.Text), c.Upper);
    EXPECT_EQ(AsciiLower(c.Text), c.Lower);
}

// ControlCodes passes 5 as the length because its first byte is NUL and would otherwise end the
// literal; Delete splits its literal so the hex escape stops before the letter a, which would
// otherwise be read as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTable,
    ::testing::Values(
        CaseCase{"Empty", "", "", "", ""},
        CaseCase{"OnlyBlanks", " \t\r\n ", "", " \t\r\n ", " \t\r\n "},
        CaseCase{"BlanksInsideStay", "  Mobi ePub\t", "Mobi ePub", "  MOBI EPUB\t",
                 "  mobi epub\t"},
        // codes 0 to 32 count as blanks, 127 does not
        CaseCase{"ControlCodes", std::string("\0\x01x\x1F\x20", 5), "x",
                 std::string("\0\x01X\x1F\x20", 5), std::string("\0\x01x\x1F\x20", 5)},
        CaseCase{"Delete",
                 "\x7F"
                 "a",
                 "\x7F"
                 "a",
                 "\x7F"
                 "A",
                 "\x7F"
                 "a"},
        CaseCase{"NonLettersKept", "[az]{AZ}@`09", "[az]{AZ}@`09", "[AZ]{AZ}@`09", "[az]{az}@`09"},
        // UTF-8 bytes above 127 are neither blanks nor letters
        CaseCase{"Utf8", " \xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9", " \xC3\xA9T\xC3\xA9 ",
                 " \xC3\xA9t\xC3\xA9 "}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

struct SameCase {
    const char* Name;
    const char* A;
    const char* B;
    bool Same;
};

class SameTextTable : public ::testing::TestWithParam<SameCase> {};

// Each pair is compared in both orders, so SameText must give the same answer whichever side comes
// first.
TEST_P(SameTextTable, IgnoresTheCaseOfAToZOnly) {
    EXPECT_EQ(SameText(GetParam().A, GetParam().B), GetParam().Same);
    EXPECT_EQ(SameText(GetParam().B, GetParam().A), GetParam().Same);
}

// Prefix shows that a shorter text never equals a longer one, even when all of its bytes match the
// start of the other.
INSTANTIATE_TEST_SUITE_P(Pairs, SameTextTable,
                         ::testing::Values(SameCase{"BothEmpty", "", "", true},
                                           SameCase{"Equal", "SYSTEM", "SYSTEM", true},
                                           SameCase{"OtherCase", "System", "sYSTEM", true},
                                           SameCase{"OtherLetter", "abc", "abd", false},
                                           SameCase{"Prefix", "abc", "ab", false},
                                           // 32 apart, but not letters
                                           SameCase{"Brackets", "[", "{", false},
                                           SameCase{"AtAndGrave", "@", "`", false},
                                           SameCase{"NonAscii", "\xC3\x89", "\xC3\xA9", false}),
                         [](const auto& paramInfo) { return paramInfo.param.Name; });

struct LinesCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
};

class SplitLinesTable : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTable, SplitsAtEveryLineBreakKind) {
    EXPECT_EQ(SplitLines(GetParam().Text), GetParam().Lines);
}

// A break ends a line rather than opening one, so a final break adds nothing and a lone CRLF gives
// one empty line; CR followed by LF is one break, LF followed by CR is two, and CR CR LF is two,
// the second being CRLF.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLinesTable,
    ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"NoBreak", "one line", {"one line"}},
                      LinesCase{"EveryKind", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      LinesCase{"FinalBreakOpensNoLine", "a\n\nb\n", {"a", "", "b"}},
                      LinesCase{"OnlyABreak", "\r\n", {""}},
                      LinesCase{"LfThenCrAreTwoBreaks", "\n\r", {"", ""}},
                      LinesCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
                      LinesCase{"BlanksKept", " a \t\n", {" a \t"}}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// Trailing lines made only of blanks are skipped and the chosen line is trimmed; with no such
// line, including for an empty list, the result is empty.
TEST(LastNonBlankLine, SkipsTrailingBlankLinesAndTrims) {
    EXPECT_EQ(LastNonBlankLine({"Converting", "  ValueError: bad zip  ", "", " \t"}),
              "ValueError: bad zip");
    EXPECT_EQ(LastNonBlankLine({"", "  "}), "");
    EXPECT_EQ(LastNonBlankLine({}), "");
}
