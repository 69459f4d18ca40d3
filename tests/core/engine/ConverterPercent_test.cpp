/*
 * Tests ConverterPercent, which reads the progress percentage at the start of an ebook-convert
 * output line and gives nothing for any other line. The table fixes which forms count: leading
 * blanks and a trailing carriage return are allowed, a bare number with its percent sign is
 * enough, and a sign, a decimal point, a value above 100, four digits, an overflowing number or a
 * percent that is not at the start all give nothing. A recorded run then checks that only its
 * three progress lines are picked out among the plugin and structure lines.
 */
#include "core/engine/ConverterPercent.h"
#include "core/util/Text.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// An empty Percent means the line is not a progress line.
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

// What ebook-convert 6.13 printed converting Calibre's English quick-start book to MOBI.
constexpr const char* RecordedConversion = R"(1% Converting input to HTML...
InputFormatPlugin: EPUB Input running
on /usr/share/calibre/quick_start/eng.epub
Found HTML cover text/titlepage.xhtml
Parsing all content...
34% Running transforms on e-book...
Merging user specified metadata...
Detecting structure...
	Detected chapter: Task 3: The e-book editor
	Detected chapter: Task 5: Interacting with e-book readers
	Detected chapter: Task 6: The e-book viewer
Flattening CSS and remapping font sizes...
Source base font size is 12.00000pt
Removing fake margins...
Cleaning up manifest...
Trimming unused files from manifest...
Trimming 'text/titlepage.xhtml' from manifest
Creating MOBI Output...
67% Running MOBI Output plugin
Serializing resources...
Creating MOBI 6 output
Generating in-line TOC...
Applying case-transforming CSS...
QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'
Rasterizing SVG images...
Converting XHTML to Mobipocket markup...
Serializing markup content...
  Compressing markup content...
Generating MOBI index for a book
MOBI output written to /tmp/books/out.mobi
Output saved to   /tmp/books/out.mobi
)";

// Lines such as "Detected chapter: Task 3" or "12.00000pt" hold digits but do not open with a
// percent. "Creating MOBI Output..." has no percent at all here, so only 1, 34 and 67 are found.
TEST(ConverterPercent, FindsEachProgressLineOfARealConversion) {
    std::vector<int> percents;
    for (const std::string& line : SplitLines(RecordedConversion))
        if (const auto percent = ConverterPercent(line))
            percents.push_back(*percent);
    EXPECT_EQ(percents, (std::vector<int>{1, 34, 67}));
}

} // namespace
