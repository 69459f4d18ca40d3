#include "TempDir.h"
#include "core/branding/Branding.h"
#include "core/branding/ConfigKey.h"
#include "core/branding/IniText.h"
#include "core/branding/UtilFuncs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

std::string Hex(unsigned v) {
    static const char* d = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// Scrambled form of "A" repeated, written by hand from the key so the reader is not checked
// against its own writer.
std::string HandScrambledAs(std::size_t count) {
    std::string line;
    for (std::size_t i = 0; i < count; ++i)
        line += Hex('A' ^ ConfigKey[i % 8]);
    return line;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

struct DescrambleCase {
    const char* Name;
    std::string Line;
    std::string Plain;
};

class DescrambleTable : public ::testing::TestWithParam<DescrambleCase> {};

TEST_P(DescrambleTable, DecodesLine) {
    EXPECT_EQ(DescrambleLine(GetParam().Line), GetParam().Plain);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DescrambleTable,
    ::testing::Values(DescrambleCase{"Empty", "", ""}, DescrambleCase{"OneDigit", "7", ""},
                      DescrambleCase{"NineCharsKeyWraps", HandScrambledAs(9), "AAAAAAAAA"},
                      DescrambleCase{"LowerCaseDigits", Lower(HandScrambledAs(9)), "AAAAAAAAA"},
                      DescrambleCase{"OddLengthDropsLastDigit", HandScrambledAs(3) + "F", "AAA"},
                      DescrambleCase{"ByteAboveAscii", Hex(0xE9 ^ ConfigKey[0]), "\xE9"}),
    [](const auto& info) { return info.param.Name; });

TEST(Descramble, KeyPositionRestartsOnEveryLineAndRepeatsAfterEight) {
    const std::string line = HandScrambledAs(9);
    EXPECT_EQ(line.substr(0, 2), line.substr(16, 2));
    EXPECT_EQ(ScrambleLine("A"), line.substr(0, 2));
}

TEST(Descramble, NonHexPairThrowsQuotingThePair) {
    try {
        DescrambleLine(HandScrambledAs(2) + "G1");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'G1'"), std::string::npos) << e.what();
    }
}

TEST(Descramble, ScrambleRoundTripsEveryByte) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(DescrambleLine(ScrambleLine(all)), all);
}

struct IniCase {
    const char* Name;
    std::vector<std::string> Lines;
    const char* Section;
    const char* Key;
    std::string Expected;
};

class IniTable : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniTable, ReadsValue) {
    const auto& c = GetParam();
    EXPECT_EQ(TIniDocument::Parse(c.Lines).ReadString(c.Section, c.Key, "<none>"), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IniTable,
    ::testing::Values(
        IniCase{"PaddedEntry",
                {"[SYSTEM]", "  Skin   =   Zest (internal)  "},
                "SYSTEM",
                "Skin",
                "Zest (internal)"},
        IniCase{"TabsAndControlCharsTrimmed",
                {"\t[SYSTEM]\r", "\tName\t=\tX\x01"},
                "SYSTEM",
                "Name",
                "X"},
        IniCase{"LowerCaseHeader", {"[system]", "Name=Shelfshift"}, "SYSTEM", "Name", "Shelfshift"},
        IniCase{"KeyCaseIgnored", {"[SYSTEM]", "NAME=Shelfshift"}, "SYSTEM", "name", "Shelfshift"},
        IniCase{
            "FirstOfTwoKeysWins", {"[SYSTEM]", "Name=One", "Name=Two"}, "SYSTEM", "Name", "One"},
        IniCase{"FirstOfTwoSectionsWins",
                {"[SYSTEM]", "[SYSTEM]", "Name=Late"},
                "SYSTEM",
                "Name",
                "<none>"},
        IniCase{"EntryBeforeFirstSectionIgnored",
                {"Name=Above", "[SYSTEM]"},
                "SYSTEM",
                "Name",
                "<none>"},
        IniCase{"LineWithoutEqualsDefinesNoKey",
                {"[SYSTEM]", "Name", "Name=Real"},
                "SYSTEM",
                "Name",
                "Real"},
        IniCase{"CommentSkipped",
                {"[SYSTEM]", ";Name=Commented", "Name=Real"},
                "SYSTEM",
                "Name",
                "Real"},
        IniCase{"SplitAtFirstEquals", {"[SYSTEM]", "Link = a=b = c"}, "SYSTEM", "Link", "a=b = c"},
        IniCase{"EmptyValue", {"[SYSTEM]", "Name="}, "SYSTEM", "Name", ""},
        IniCase{"SectionNameTrimmed", {"[  SYSTEM ]", "Name=X"}, "SYSTEM", "Name", "X"},
        IniCase{
            "OtherSectionNotRead", {"[OTHER]", "Name=X", "[SYSTEM]"}, "SYSTEM", "Name", "<none>"},
        IniCase{"MissingSection", {"[OTHER]", "Name=X"}, "SYSTEM", "Name", "<none>"}),
    [](const auto& info) { return info.param.Name; });

TEST(Branding, ReadsTheNineValuesAndTitleOfScrambledFile) {
    TTempDir dir;
    std::string file;
    for (const char* line : {"; comment", "[System]", "Name = Shelfshift", "Version=1.0.0",
                             "Copyright=the Shelfshift developers", "Skin=Zest (internal)",
                             "HelpHomePageLink=https://shelfshift.example.org/",
                             "HelpSupportLink=https://shelfshift.example.org/support/"})
        file += ScrambleLine(line) + "\r\n";
    const auto path = dir.WriteFile("kolvar.dll", file);

    const TBranding b = ReadBranding(path.string());
    EXPECT_EQ(b.Title, "Shelfshift");
    EXPECT_EQ(b.Vars.Version, "1.0.0");
    EXPECT_EQ(b.Vars.CopyRight, "the Shelfshift developers");
    EXPECT_EQ(b.Vars.SkinName, "Zest (internal)");
    EXPECT_EQ(b.Vars.HelpHomePageLink, "https://shelfshift.example.org/");
    EXPECT_EQ(b.Vars.HelpSupportLink, "https://shelfshift.example.org/support/");
    EXPECT_EQ(b.Vars.HelpContectLink, "");
}

TEST(Branding, MissingFileThrowsNamingIt) {
    TTempDir dir;
    const std::string path = (dir.Path() / "kolvar.dll").string();
    try {
        ReadBranding(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(Branding, BottomBarSectionFollowsTheDarkSkinOnly) {
    EXPECT_EQ(BottomBarSkinSection("canvas dark (cs) (internal)"), "FORM");
    EXPECT_EQ(BottomBarSkinSection("Zest (internal)"), "PANEL");
    EXPECT_EQ(BottomBarSkinSection("Canvas Dark (cs) (internal)"), "PANEL");
    EXPECT_EQ(BottomBarSkinSection(""), "PANEL");
}
