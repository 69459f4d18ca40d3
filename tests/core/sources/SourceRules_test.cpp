/*
 * Tests the text helpers behind the source list. `SizeText` shows bytes as kilobytes with at most
 * three decimals and a given decimal separator. `FormatColumnText` shows a file's extension in
 * upper case without the dot. `HasSupportedExtension` compares against `SupportedExtensions`
 * without regard to case. `FileCountText` gives the counter text.
 */
#include "core/sources/SourceRules.h"
#include "core/util/Text.h"

#include <gtest/gtest.h>

struct SizeCase {
    std::uint64_t Bytes;
    const char* Separator;
    const char* Text;
};

class SizeTextTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTable, FormatsKilobytes) {
    EXPECT_EQ(SizeText(GetParam().Bytes, GetParam().Separator), GetParam().Text);
}

// Sizes are divided by 1024 and rounded at the third decimal, and trailing zeros are dropped: 1536
// gives 1.5, 100 gives 0.0977, shown as 0.098, and 5000000 gives 4882.8125, shown as 4882.813. An
// exact whole number such as 1024 shows no decimals. The separator argument replaces the dot.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTextTable,
    ::testing::Values(SizeCase{1, ".", "0.001 KB"}, SizeCase{100, ".", "0.098 KB"},
                      SizeCase{1023, ".", "0.999 KB"}, SizeCase{1024, ".", "1 KB"},
                      SizeCase{1536, ".", "1.5 KB"}, SizeCase{5000000, ".", "4882.813 KB"},
                      SizeCase{1536, ",", "1,5 KB"}, SizeCase{1024 * 1024 + 1, ".", "1024.001 KB"},
                      // 1048575 / 1024 = 1023.999; one byte less than 1 MiB still shows decimals
                      SizeCase{1048575, ".", "1023.999 KB"},
                      // 0.0004882 KB rounds to 0 at the third decimal
                      SizeCase{0, ".", "0 KB"}, SizeCase{1025, ".", "1.001 KB"},
                      // the largest size neither overflows nor loses its decimals
                      SizeCase{18446744073709551615ull, ".", "18014398509481983.999 KB"}));

// The name column shows FileNameOf, tested with the path helpers.
struct NameCase {
    const char* Path;
    const char* Format;
    bool Supported;
};

class NameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTable, FormatAndSupport) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatColumnText(c.Path), c.Format);
    EXPECT_EQ(HasSupportedExtension(c.Path), c.Supported);
}

// Upper-casing touches only ASCII: `Ünï.DjVu` gives `DJVU`, while `x.épub` keeps its `é` and is
// not supported. A dot in a folder name is not an extension, and a name ending in a dot has none.
INSTANTIATE_TEST_SUITE_P(Names, NameTable,
                         ::testing::Values(NameCase{"/books/Book.ePub", "EPUB", true},
                                           NameCase{"/books/READ.ME.Txt", "TXT", true},
                                           NameCase{"/books/NoDot", "", false},
                                           NameCase{"/bo.oks/NoDot", "", false},
                                           NameCase{"/books/a.b.epub", "EPUB", true},
                                           NameCase{"/books/x.doc", "DOC", false},
                                           NameCase{"/books/x.TXTZ", "TXTZ", true},
                                           NameCase{"/books/Ünï.DjVu", "DJVU", true},
                                           NameCase{"/books/x.épub", "éPUB", false},
                                           NameCase{"/books/trailing.", "", false},
                                           NameCase{"relative.pdf", "PDF", true}));

// The word stays `files` for every count, including 1.
TEST(SourceRules, CounterStaysPlural) {
    EXPECT_EQ(FileCountText(0), "0 files");
    EXPECT_EQ(FileCountText(1), "1 files");
    EXPECT_EQ(FileCountText(100000), "100000 files");
}

TEST(SourceRules, EveryTableExtensionIsSupportedInAnyCase) {
    // Each table entry is added straight after `book`, so each entry carries its own leading dot.
    // Each one is checked as written and fully upper-cased.
    for (std::string_view ext : SupportedExtensions) {
        EXPECT_TRUE(HasSupportedExtension("/x/book" + std::string(ext)));
        EXPECT_TRUE(HasSupportedExtension("/x/book" + AsciiUpper(ext)));
    }
}
