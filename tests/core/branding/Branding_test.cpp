#include "TempDir.h"
#include "core/branding/Branding.h"
#include "core/branding/BrandingFile.h"
#include "core/branding/IniText.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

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

// Section and key names match in any case, and spaces, tabs and control characters around names
// and values are trimmed. The first match wins for both keys and sections, so a key under a second
// SYSTEM header is not found. Lines before any section, lines without =, and lines starting with ;
// define nothing. A value is split at its first = only.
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
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST(Branding, ReadsTheNineValuesAndTitleOfScrambledFile) {
    TTempDir dir;
    std::string file;
    // Each line is scrambled on its own and ended with CRLF. The comment line must be skipped, and
    // the [System] header must match despite its case.
    for (const char* line : {"; comment", "[System]", "Name = Shelfshift", "Version=1.0.0",
                             "Copyright=the Shelfshift developers", "Skin=Zest (internal)",
                             "HelpHomePageLink=https://shelfshift.example.org/",
                             "HelpSupportLink=https://shelfshift.example.org/support/"})
        file += ScrambleLine(line) + "\r\n";
    const auto path = dir.WriteFile("kolvar.dll", file);

    // Title comes from the Name entry. HelpContectLink has no line in the file and comes back
    // empty.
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
    // The file is never written, so the error message is expected to hold the full path.
    const std::string path = (dir.Path() / "kolvar.dll").string();
    try {
        ReadBranding(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(Branding, BottomBarSectionFollowsTheDarkSkinOnly) {
    // Only the exact lower-case dark skin name gives FORM. The same name in other case, and an
    // empty name, give PANEL.
    EXPECT_EQ(BottomBarSkinSection("canvas dark (cs) (internal)"), "FORM");
    EXPECT_EQ(BottomBarSkinSection("Zest (internal)"), "PANEL");
    EXPECT_EQ(BottomBarSkinSection("Canvas Dark (cs) (internal)"), "PANEL");
    EXPECT_EQ(BottomBarSkinSection(""), "PANEL");
}
