#include "TempDir.h"
#include "core/util/TextFile.h"

#include <gtest/gtest.h>
#include <string>

struct BomCase {
    const char* Name;
    std::string Bytes;
};

class BomTable : public ::testing::TestWithParam<BomCase> {};

TEST_P(BomTable, ReadsAsUtf8) {
    TTempDir dir;
    const auto path = dir.WriteFile("f.txt", GetParam().Bytes);
    EXPECT_EQ(ReadTextFile(path.string()), "A\xC3\xA9\n");
}

INSTANTIATE_TEST_SUITE_P(Encodings, BomTable,
                         ::testing::Values(BomCase{"NoMark", "A\xC3\xA9\n"},
                                           BomCase{"Utf8", "\xEF\xBB\xBF"
                                                           "A\xC3\xA9\n"},
                                           BomCase{"Utf16LE", std::string("\xFF\xFE"
                                                                          "A\0\xE9\0\n\0",
                                                                          8)},
                                           BomCase{"Utf16BE",
                                                   std::string("\xFE\xFF\0A\0\xE9\0\n", 8)}),
                         [](const auto& paramInfo) { return paramInfo.param.Name; });
