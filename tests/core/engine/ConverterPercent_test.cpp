#include "core/engine/ConverterPercent.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct PercentCase {
    const char* Name;
    const char* Line;
    std::optional<int> Percent;
};

class ConverterPercentTable : public ::testing::TestWithParam<PercentCase> {};

TEST_P(ConverterPercentTable, ReadsOnlyALeadingPercent) {
    EXPECT_EQ(ConverterPercent(GetParam().Line), GetParam().Percent);
}

// The progress lines as ebook-convert 6 prints them, and lines that only look alike.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConverterPercentTable,
    ::testing::Values(
        PercentCase{"Start", "1% Converting input to HTML...", 1},
        PercentCase{"Middle", "34% Running transforms on e-book...", 34},
        PercentCase{"End", "100% Creating MOBI Output...", 100},
        PercentCase{"Zero", "0% Parsing", 0},
        PercentCase{"BlanksAndCarriageReturn", "  55% x\r", 55},
        PercentCase{"BareNumber", "55%", 55}, PercentCase{"AboveHundred", "101% x", std::nullopt},
        PercentCase{"FourDigits", "0055% x", std::nullopt},
        PercentCase{"Negative", "-5% x", std::nullopt}, PercentCase{"Plus", "+5% x", std::nullopt},
        PercentCase{"NoPercentSign", "55 x", std::nullopt},
        PercentCase{"PercentLater", "Done: 55%", std::nullopt},
        PercentCase{"Decimal", "5.5% x", std::nullopt}, PercentCase{"Empty", "", std::nullopt},
        PercentCase{"Huge", "99999999999999999999% x", std::nullopt}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
