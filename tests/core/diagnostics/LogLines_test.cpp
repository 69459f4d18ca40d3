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
    EXPECT_EQ(LogLine(GetParam().Kind, "12/12/26 16:42:01", GetParam().Text), GetParam().Line);
}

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

TEST(LogLines, OnlyFourKinds) {
    EXPECT_FALSE(IsLogKind(-1));
    EXPECT_TRUE(IsLogKind(0));
    EXPECT_TRUE(IsLogKind(3));
    EXPECT_FALSE(IsLogKind(4));
}

TEST(LogLines, ErrorBlockHoldsTheWholeOutputAfterTwoHeaderLines) {
    EXPECT_EQ(
        ErrorBlock(15, "Sci-Fi/a.epub", {"line 1", "", "line 3"}),
        (std::vector<std::string>{"Process 15 error log:", "Problematic file is Sci-Fi/a.epub",
                                  "line 1", "", "line 3"}));
}

TEST(LogLines, SavedFileHasMarkAndCrLfAfterEveryLine) {
    EXPECT_EQ(LogFileBytes({"a", "", "é"}), "\xEF\xBB\xBF"
                                            "a\r\n\r\né\r\n");
    EXPECT_EQ(LogFileBytes({}), "\xEF\xBB\xBF");
}
