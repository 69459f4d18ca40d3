/*
 * Checks the log line helpers. LogLine stamps a message with its time, unless it is a command line
 * or empty, and escapes control characters so a message stays on one line. ErrorBlock builds a
 * failed book's block behind two header lines, and FittingLines cuts a block to the log's line
 * limit with a note saying where the whole output is. LogFileBytes gives a log's saved form, and
 * LastErrorBlockOf finds a book's latest block again by its header lines.
 */
#include "core/diagnostics/LogLines.h"

#include <gtest/gtest.h>

struct LogLineCase {
    const char* Name;
    TLogKind Kind;
    const char* Text;
    const char* Line;
};

class LogLineTable : public ::testing::TestWithParam<LogLineCase> {};

TEST_P(LogLineTable, Forms) {
    // The same time text is passed for every case, so only the kind and the text decide the form
    // of the line.
    EXPECT_EQ(LogLine(GetParam().Kind, "12/12/26 16:42:01", GetParam().Text), GetParam().Line);
}

// Only lkCommand lines go without the bracketed stamp, and empty text gives an empty line whatever
// the kind. Newline, carriage return, tab, ESC and DEL become backslash escapes, while the UTF-8
// bytes of é pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LogLineTable,
    ::testing::Values(
        LogLineCase{"Program", lkProgram, "Finished converting.",
                    "[12/12/26 16:42:01] Finished converting."},
        LogLineCase{"FileAdd", lkFileAdd, "Unable to add /x",
                    "[12/12/26 16:42:01] Unable to add /x"},
        LogLineCase{"Error", lkError, "e", "[12/12/26 16:42:01] e"},
        LogLineCase{"CommandUnstamped", lkCommand, "Process 1 commands:", "Process 1 commands:"},
        LogLineCase{"EmptyProgram", lkProgram, "", ""},
        LogLineCase{"EmptyCommand", lkCommand, "", ""},
        LogLineCase{"NewlineInANameStaysOnTheLine", lkFileAdd, "Unable to add /a\nb.epub",
                    "[12/12/26 16:42:01] Unable to add /a\\nb.epub"},
        LogLineCase{"CommandWithControls", lkCommand, "   \"/x\ry\t\x1B\x7F\xC3\xA9\"",
                    "   \"/x\\ry\\t\\x1B\\x7F\xC3\xA9\""}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// The valid kinds are the integers 0 to 3, and the neighbours -1 and 4 are rejected.
TEST(LogLines, OnlyFourKinds) {
    EXPECT_FALSE(IsLogKind(-1));
    EXPECT_TRUE(IsLogKind(0));
    EXPECT_TRUE(IsLogKind(3));
    EXPECT_FALSE(IsLogKind(4));
}

TEST(LogLines, ErrorBlockHoldsTheWholeOutputAfterTwoHeaderLines) {
    // The block is the "Process N error log:" line, the "Problematic file is" line, and then every
    // output line unchanged, blank lines included.
    EXPECT_EQ(
        ErrorBlock(15, "Sci-Fi/a.epub", {"line 1", "", "line 3"}),
        (std::vector<std::string>{"Process 15 error log:", "Problematic file is Sci-Fi/a.epub",
                                  "line 1", "", "line 3"}));
}

TEST(LogLines, SavedFileHasMarkAndCrLfAfterEveryLine) {
    // The saved bytes start with the UTF-8 byte order mark and end every line with CRLF, even the
    // last and the empty ones. No lines give the mark alone.
    EXPECT_EQ(LogFileBytes({"a", "", "é"}), "\xEF\xBB\xBF"
                                            "a\r\n\r\né\r\n");
    EXPECT_EQ(LogFileBytes({}), "\xEF\xBB\xBF");
}

struct TFitCase {
    const char* Name;
    std::size_t Held;
    std::size_t BlockSize;
    std::size_t Shown; // lines of the block shown
    bool Note;         // followed by the line that says where the rest is
};

// The limit is 20. With 10 held, all 5 lines fit, and with 15 held they fill the log exactly. At
// 17 three slots remain, which hold two lines and the note. At 19 the one slot holds only the
// note, and at 20 nothing is added, not even the note.
const TFitCase kFitCases[] = {
    {"Fits", 10, 5, 5, false},        {"FillsTheLogExactly", 15, 5, 5, false},
    {"CutWithANote", 17, 5, 2, true}, {"OnlyTheNoteFits", 19, 5, 0, true},
    {"FullAlready", 20, 5, 0, false},
};

class FittingLinesTest : public ::testing::TestWithParam<TFitCase> {};

TEST_P(FittingLinesTest, KeepsTheLogWithinItsLimit) {
    const TFitCase& c = GetParam();
    std::vector<std::string> block;
    for (std::size_t i = 0; i < c.BlockSize; ++i)
        block.push_back("line " + std::to_string(i));
    // The expected result is the block's first Shown lines, then the note naming the folder when
    // Note is set.
    const auto lines = FittingLines(block, c.Held, 20, "/cache/out");
    std::vector<std::string> expected(block.begin(),
                                      block.begin() + static_cast<std::ptrdiff_t>(c.Shown));
    if (c.Note)
        expected.push_back(
            "The error log is full. The whole output of every failed conversion is in /cache/out");
    EXPECT_EQ(lines, expected);
    // Whatever the case, the held lines plus the returned ones never pass the limit.
    EXPECT_LE(c.Held + lines.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FittingLinesTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The error block of a book is found by the line that names it, under a block's first line; the
// last one counts, as a book converted again fails again below its earlier block.
TEST(LogLines, TheLastErrorBlockOfABookIsFoundByItsName) {
    // The log holds a.epub's block at 0 to 2, whose body line looks like b.epub's name line, then
    // b.epub's block at 3 to 5, then a.epub again at 6 to 8. The result is the index of the
    // block's first line.
    std::vector<std::string> log = ErrorBlock(1, "a.epub", {"Problematic file is b.epub"});
    const std::vector<std::string> b = ErrorBlock(2, "b.epub", {"boom"});
    log.insert(log.end(), b.begin(), b.end());
    const std::vector<std::string> again = ErrorBlock(1, "a.epub", {"boom again"});
    log.insert(log.end(), again.begin(), again.end());

    EXPECT_EQ(LastErrorBlockOf(log, "a.epub"), std::optional<std::size_t>(6));
    // A console line that looks like the name line, but under no block's first line, is not one.
    EXPECT_EQ(LastErrorBlockOf(log, "b.epub"), std::optional<std::size_t>(3));
    EXPECT_EQ(LastErrorBlockOf(log, "c.epub"), std::nullopt);
    EXPECT_EQ(LastErrorBlockOf({}, "a.epub"), std::nullopt);
    // A tab in the name does not stop the match, and an empty block still has its two header lines
    // to be found by.
    EXPECT_EQ(LastErrorBlockOf(ErrorBlock(1, "x\ty.epub", {}), "x\ty.epub"),
              std::optional<std::size_t>(0));
}
