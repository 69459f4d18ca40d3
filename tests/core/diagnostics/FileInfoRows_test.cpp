// The rows that the lines of the metadata tool give in the file information table.
#include "core/diagnostics/FileInfoRows.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(const TInfoRow& row, std::ostream* out) {
    *out << "{\"" << row.Key << "\", \"" << row.Value << "\"}";
}

struct InfoLineCase {
    const char* Name;
    std::string Line;
    std::optional<TInfoRow> Row;
};

class InfoLineTable : public ::testing::TestWithParam<InfoLineCase> {};

TEST_P(InfoLineTable, SplitsAtTheFirstColon) {
    EXPECT_EQ(InfoRowOf(GetParam().Line), GetParam().Row);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InfoLineTable,
    ::testing::Values(
        InfoLineCase{"ToolColumns", "Title               : Quick Start Guide",
                     TInfoRow{"Title", "Quick Start Guide"}},
        InfoLineCase{"InnerColonStaysInValue", "Title               : Dune: Messiah",
                     TInfoRow{"Title", "Dune: Messiah"}},
        InfoLineCase{"TimeInValue", "Published : 2015-04-26T22:00:00+00:00",
                     TInfoRow{"Published", "2015-04-26T22:00:00+00:00"}},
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

TEST(InfoRows, KeepsTheOrderAndLeavesOutLinesWithoutARow) {
    const std::vector<std::string> lines = {"Title : A: B",    "",   "warning without key",
                                            "Languages : eng", ":x", "Comments :"};
    EXPECT_EQ(InfoRows(lines),
              (std::vector<TInfoRow>{{"Title", "A: B"}, {"Languages", "eng"}, {"Comments", ""}}));
    EXPECT_TRUE(InfoRows({}).empty());
}
