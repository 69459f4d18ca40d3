// The command line a Windows child splits back into its arguments (the Microsoft C runtime's
// rules); the round trip through a real child is in windows/runner_windows_test.cpp.
#include "core/process/ArgumentQuoting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One case: a test name, the arguments passed after the fixed program path, and the exact command
// line expected back.
struct TQuotingCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string CommandLine;
};

// The program path is quoted in every row. An argument without blanks stays bare, while a blank or
// tab makes it quoted and an empty argument becomes "". A quote gets a backslash before it.
// Backslashes are doubled only where a quote, or a closing quote added around the argument,
// follows them.
const TQuotingCase kCases[] = {
    {"NoArguments", {}, R"("C:\Calibre\ebook-convert.exe")"},
    {"PlainArgumentsStayBare",
     {"a.epub", "--title=x"},
     R"("C:\Calibre\ebook-convert.exe" a.epub --title=x)"},
    {"BlanksAreQuoted",
     {"My Book.epub", "tab\there"},
     "\"C:\\Calibre\\ebook-convert.exe\" \"My Book.epub\" \"tab\there\""},
    {"EmptyArgumentIsAPairOfQuotes", {""}, R"("C:\Calibre\ebook-convert.exe" "")"},
    {"QuoteIsEscaped", {"say \"hi\""}, R"("C:\Calibre\ebook-convert.exe" "say \"hi\"")"},
    {"BackslashesBeforeAQuoteDouble", {"a\\\"b"}, R"("C:\Calibre\ebook-convert.exe" "a\\\"b")"},
    {"BackslashesElsewhereStay",
     {"C:\\Books\\a b\\c.epub"},
     R"("C:\Calibre\ebook-convert.exe" "C:\Books\a b\c.epub")"},
    {"TrailingBackslashDoublesInsideQuotes",
     {"C:\\My Books\\"},
     R"("C:\Calibre\ebook-convert.exe" "C:\My Books\\")"},
    {"TrailingBackslashOfABareArgumentStays",
     {"C:\\Books\\"},
     R"("C:\Calibre\ebook-convert.exe" C:\Books\)"},
};

class TArgumentQuoting : public ::testing::TestWithParam<TQuotingCase> {};

TEST_P(TArgumentQuoting, FollowsTheRuntimesSplittingRules) {
    EXPECT_EQ(QuotedCommandLine("C:\\Calibre\\ebook-convert.exe", GetParam().Arguments),
              GetParam().CommandLine);
}

// Each instance is named after its row, so a failure names the rule it broke.
INSTANTIATE_TEST_SUITE_P(Cases, TArgumentQuoting, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
