// The rows that the lines of the metadata tool give in the file information table.
#include "core/diagnostics/FileInfoRows.h"
#include "core/util/Text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Lets gtest print a TInfoRow as key, value and kind in failure messages, instead of as raw bytes.
void PrintTo(const TInfoRow& row, std::ostream* out) {
    *out << "{\"" << row.Key << "\", \"" << row.Value << "\", " << row.Kind << "}";
}

// One row of the line table. Name becomes the test's suffix, and Row is the expected parse, or
// nullopt when the line gives no row.
struct InfoLineCase {
    const char* Name;
    std::string Line;
    std::optional<TInfoRow> Row;
};

class InfoLineTable : public ::testing::TestWithParam<InfoLineCase> {};

// InfoRowOf splits only at the first colon, so "Dune: Messiah" keeps its colon in the value. Key
// and value are trimmed of blanks, tabs and a carriage return, while inner runs of blanks survive.
TEST_P(InfoLineTable, SplitsAtTheFirstColon) {
    EXPECT_EQ(InfoRowOf(GetParam().Line), GetParam().Row);
}

// Rows built with two fields take TInfoRow's default kind. An ISO timestamp is ikTime under
// Published and Timestamp but stays plain under Identifiers, and "spring 2015" under Published
// stays plain. Comments is ikComments. A key that is empty after trimming, or a line without a
// colon, gives no row, while "X:y" shows that one character is enough for a key.
INSTANTIATE_TEST_SUITE_P(
    Lines, InfoLineTable,
    ::testing::Values(
        InfoLineCase{"ToolColumns", "Title               : Quick Start Guide",
                     TInfoRow{"Title", "Quick Start Guide"}},
        InfoLineCase{"InnerColonStaysInValue", "Title               : Dune: Messiah",
                     TInfoRow{"Title", "Dune: Messiah"}},
        InfoLineCase{"TimeInValue", "Published : 2015-04-26T22:00:00+00:00",
                     TInfoRow{"Published", "2015-04-26T22:00:00+00:00", ikTime}},
        InfoLineCase{"TimeStampKey", "Timestamp           : 2024-01-02T03:04:05.123456+00:00",
                     TInfoRow{"Timestamp", "2024-01-02T03:04:05.123456+00:00", ikTime}},
        InfoLineCase{"DateThatIsNoTimeStamp", "Published : spring 2015",
                     TInfoRow{"Published", "spring 2015"}},
        InfoLineCase{"TimeStampUnderAnotherKey", "Identifiers : 2015-04-26T22:00:00+00:00",
                     TInfoRow{"Identifiers", "2015-04-26T22:00:00+00:00"}},
        InfoLineCase{"Comments", "Comments            : <p>Hi</p>",
                     TInfoRow{"Comments", "<p>Hi</p>", ikComments}},
        InfoLineCase{"EmptyValue", "Publisher           :", TInfoRow{"Publisher", ""}},
        InfoLineCase{"KeyOfOneCharacter", "X:y", TInfoRow{"X", "y"}},
        InfoLineCase{"Tabs", "\tAuthor(s)\t:\tJane Doe\t", TInfoRow{"Author(s)", "Jane Doe"}},
        InfoLineCase{"BlanksAndCarriageReturn", "  Tags :  a, b  \r", TInfoRow{"Tags", "a, b"}},
        InfoLineCase{"InnerBlanksKept", "Title sort : Guide,  Quick",
                     TInfoRow{"Title sort", "Guide,  Quick"}},
        InfoLineCase{"LeadingColon", ": no key", std::nullopt},
        InfoLineCase{"LeadingBlanksThenColon", "   : no key", std::nullopt},
        InfoLineCase{"NoColon", "Reading metadata", std::nullopt},
        InfoLineCase{"Blanks", "    ", std::nullopt}, InfoLineCase{"Empty", "", std::nullopt}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// InfoRows maps InfoRowOf over the lines and drops the nullopt results. Of these six, the empty
// line, the keyless warning and ":x" go, which leaves three rows in input order. "Comments :"
// still gives an empty ikComments row.
TEST(InfoRows, KeepsTheOrderAndLeavesOutLinesWithoutARow) {
    const std::vector<std::string> lines = {"Title : A: B",    "",   "warning without key",
                                            "Languages : eng", ":x", "Comments :"};
    EXPECT_EQ(InfoRows(lines),
              (std::vector<TInfoRow>{
                  {"Title", "A: B"}, {"Languages", "eng"}, {"Comments", "", ikComments}}));
    // No lines give no rows.
    EXPECT_TRUE(InfoRows({}).empty());
}

// One input to IsIsoTimeStamp and whether it should be accepted.
struct TimeStampCase {
    const char* Text;
    bool Expected;
};

class TimeStampTable : public ::testing::TestWithParam<TimeStampCase> {};

TEST_P(TimeStampTable, KnowsTheToolsTimeStamps) {
    EXPECT_EQ(IsIsoTimeStamp(GetParam().Text), GetParam().Expected) << GetParam().Text;
}

// Accepted forms are a date, a T, a time, an optional fraction with at least one digit, and an
// optional Z or ±hh:mm offset. A date alone, a space for the T, a bare dot, an offset without its
// colon, trailing text and the empty string are all rejected.
INSTANTIATE_TEST_SUITE_P(Texts, TimeStampTable,
                         ::testing::Values(TimeStampCase{"2015-04-26T22:00:00+00:00", true},
                                           TimeStampCase{"2015-04-26T22:00:00-05:30", true},
                                           TimeStampCase{"2015-04-26T22:00:00.5+01:00", true},
                                           TimeStampCase{"2015-04-26T22:00:00Z", true},
                                           TimeStampCase{"2015-04-26T22:00:00", true},
                                           TimeStampCase{"2015-04-26", false},
                                           TimeStampCase{"2015-04-26 22:00:00", false},
                                           TimeStampCase{"2015-04-26T22:00:00.+00:00", false},
                                           TimeStampCase{"2015-04-26T22:00:00+0000", false},
                                           TimeStampCase{"2015-04-26T22:00:00+00:00x", false},
                                           TimeStampCase{"", false}));

// --- Recorded output of the real ebook-meta (calibre 6.13, Debian 12) ---------------------------

namespace {

// Reads a recorded output file whole under the test data folder named by
// SHELFSHIFT_CORE_TEST_DATA, opened in binary so the bytes reach SplitLines as recorded.
std::vector<std::string> RecordedLines(const std::string& name) {
    std::ifstream in(std::string(SHELFSHIFT_CORE_TEST_DATA) + "/diagnostics/ebook_meta/" + name,
                     std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty read, such as a missing data file, fails the calling test but still returns, so the
    // test goes on to report its own mismatches.
    EXPECT_FALSE(text.empty()) << name;
    return SplitLines(text);
}

} // namespace

TEST(FileInfoReport, GoodBookGivesItsRowsWithTimeAndComments) {
    // Exit code 0 and no traceback give no Failure. The rows come in the tool's order, Published
    // as ikTime and Comments as ikComments, with the HTML entities left as written.
    const TFileInfoReport report = ReadFileInfoReport(RecordedLines("good.txt"), 0);
    EXPECT_FALSE(report.Failure);
    EXPECT_EQ(report.Rows,
              (std::vector<TInfoRow>{
                  {"Title", "Quick Start Guide"},
                  {"Title sort", "Quick Start Guide"},
                  {"Author(s)", "John Schember [Schember, John]"},
                  {"Publisher", "Kovid & Co"},
                  {"Series", "Guides #2"},
                  {"Languages", "eng"},
                  {"Published", "2015-04-26T22:00:00+00:00", ikTime},
                  {"Comments",
                   "<div><p>A guide to <b>calibre</b> &amp; its tools.</p><p>Second&nbsp;paragraph "
                   "&lt;here&gt;.</p></div>",
                   ikComments}}));
}

// Comments written over several lines stay one value; a colon in them starts no row.
TEST(FileInfoReport, CommentsOverSeveralLinesStayOneValue) {
    // ASSERT rather than EXPECT, because back() on an empty vector would be undefined.
    const TFileInfoReport report = ReadFileInfoReport(RecordedLines("comments-lines.txt"), 0);
    ASSERT_FALSE(report.Rows.empty());
    // The Comments value keeps its line breaks, the blank line included, and "two: three" on a
    // later line does not start a row. That gives eight rows, with Comments last.
    EXPECT_EQ(report.Rows.back(),
              (TInfoRow{"Comments", "<p>one</p>\n\n<p>two: three</p>", ikComments}));
    EXPECT_EQ(report.Rows.size(), 8u);
}

// The tool reads a broken book with a traceback, and still exits with 0 and prints a title it
// guessed from the file name: the window says it cannot read the book, and why.
TEST(FileInfoReport, BrokenBookGivesTheExceptionLineAndNoRows) {
    // A traceback makes a Failure even with exit code 0. Its text is the final exception line, and
    // the title printed after the traceback is dropped, because a Failure leaves Rows empty.
    const TFileInfoReport report = ReadFileInfoReport(RecordedLines("broken.txt"), 0);
    EXPECT_EQ(report.Failure, std::optional<std::string>("ValueError: Not a ZIP file"));
    EXPECT_TRUE(report.Rows.empty());
}

TEST(FileInfoReport, MissingBookExitsWithOne) {
    // With a non-zero exit and a traceback, the exception line is still the reason, not the
    // generic exit-code text.
    const TFileInfoReport report = ReadFileInfoReport(RecordedLines("missing.txt"), 1);
    EXPECT_EQ(
        report.Failure,
        std::optional<std::string>(
            "FileNotFoundError: [Errno 2] No such file or directory: '/books/nonexist.epub'"));
    EXPECT_TRUE(report.Rows.empty());
}

// One failure case: the tool's lines, its exit code, and the expected Failure text, or nullopt.
struct FailureCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::uint32_t ExitCode;
    std::optional<std::string> Failure;
};

class FailureTable : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTable, SaysWhyTheToolFailed) {
    const TFileInfoReport report = ReadFileInfoReport(GetParam().Lines, GetParam().ExitCode);
    EXPECT_EQ(report.Failure, GetParam().Failure);
    // Whenever there is a Failure the rows are discarded, so a partial table never comes with an
    // error.
    if (report.Failure) {
        EXPECT_TRUE(report.Rows.empty());
    }
}

// A non-zero exit takes the last non-blank line as its reason, or "Exit code N" when there is no
// output. Of chained tracebacks the last exception line wins. A traceback cut off before its
// exception line reports the Traceback header itself, and a Warning line under exit 0 is no
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTable,
    ::testing::Values(
        FailureCase{"ExitCodeWithLastLine",
                    {"Title : A", "Unsupported format", "  "},
                    2,
                    "Unsupported format"},
        FailureCase{"ExitCodeWithoutOutput", {}, 2, "Exit code 2"},
        FailureCase{"LastOfTwoTracebacks",
                    {"Traceback (most recent call last):", "  File \"a.py\", line 1", "KeyError: 1",
                     "", "During handling of the above exception, another exception occurred:", "",
                     "Traceback (most recent call last):", "  File \"b.py\", line 2", "    raise X",
                     "OSError: disk gone", "Title : guessed"},
                    0,
                    "OSError: disk gone"},
        FailureCase{"TracebackCutShort",
                    {"Traceback (most recent call last):", "  File \"a.py\""},
                    0,
                    "Traceback (most recent call last):"},
        FailureCase{"WarningIsNoFailure", {"Warning: no cover", "Title : A"}, 0, std::nullopt}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });
