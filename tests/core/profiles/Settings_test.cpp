#include "TempDir.h"
#include "core/profiles/IniFile.h"
#include "core/profiles/NumberText.h"
#include "core/profiles/SettingsStore.h"
#include "core/util/TextFile.h"

#include <filesystem>
#include <gtest/gtest.h>

struct NumberCase {
    const char* Text;
    std::optional<std::int32_t> Value;
};

class NumberTextTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTable, Parses) {
    EXPECT_EQ(ParseIntegerText(GetParam().Text), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NumberTextTable,
    ::testing::Values(
        NumberCase{"3", 3}, NumberCase{"-1", -1}, NumberCase{"+7", 7}, NumberCase{"$A", 10},
        NumberCase{"$a", 10}, NumberCase{"0x1", 1}, NumberCase{"0X1f", 31}, NumberCase{"-$10", -16},
        NumberCase{"  2", 2}, NumberCase{"2 ", std::nullopt}, NumberCase{"yes", std::nullopt},
        NumberCase{"", std::nullopt}, NumberCase{"$", std::nullopt}, NumberCase{"0x", std::nullopt},
        NumberCase{"1.5", std::nullopt}, NumberCase{"2147483647", 2147483647},
        NumberCase{"-2147483648", -2147483647 - 1}, NumberCase{"2147483648", std::nullopt},
        NumberCase{"$FFFFFFFF", -1}, NumberCase{"$100000000", std::nullopt}));

namespace {

std::string Read(const std::filesystem::path& path) {
    return ReadTextFile(path.string());
}

} // namespace

TEST(IniFile, WritesUpdateInPlaceAppendToSectionOrAddTheSection) {
    TTempDir dir;
    const auto path = dir.WriteFile(
        "s.ini", "[other]\r\nk=1\r\n\r\n[settings]\r\nOut=old\r\n\r\n[tail]\r\nz=9\r\n");
    TIniFile ini(path.string());
    ini.WriteString("settings", "out", "new");
    ini.WriteString("settings", "brand", "2");
    ini.WriteString("fresh", "a", "b");
    EXPECT_EQ(Read(path), "[other]\r\nk=1\r\n\r\n[settings]\r\nout=new\r\nbrand=2\r\n\r\n[tail]\r\n"
                          "z=9\r\n[fresh]\r\na=b\r\n");
}

TEST(IniFile, WritingCreatesAMissingFile) {
    TTempDir dir;
    TIniFile ini((dir.Path() / "new.ini").string());
    ini.WriteInteger("settings", "brand", -1);
    ini.WriteBool("settings", "folder", true);
    EXPECT_EQ(Read(dir.Path() / "new.ini"), "[settings]\r\nbrand=-1\r\nfolder=1\r\n");
}

struct ReadCase {
    const char* Name;
    std::string File;
    std::optional<std::string> Value;
};

class IniReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTable, ReadsValue) {
    TTempDir dir;
    const auto path = dir.WriteFile("s.ini", GetParam().File);
    EXPECT_EQ(TIniFile(path.string()).ReadValue("settings", "out"), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniReadTable,
    ::testing::Values(ReadCase{"Plain", "[settings]\nout=/x\n", "/x"},
                      ReadCase{"EmptyIsNotAbsent", "[settings]\nout=\n", ""},
                      ReadCase{"Trimmed", "[Settings]\n  OUT  =  /x y  \n", "/x y"},
                      ReadCase{"QuotesDropped", "[settings]\nout=\"/x \"\n", "/x "},
                      ReadCase{"OtherSection", "[x]\nout=/x\n", std::nullopt},
                      ReadCase{"MissingKey", "[settings]\nbrand=1\n", std::nullopt},
                      ReadCase{"Cut", "[settings]\nout=" + std::string(3000, 'a') + "\n",
                               std::string(2047, 'a')}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST(SettingsStore, FirstStartDefaults) {
    TTempDir dir;
    const TSettingsDefaults defaults{"/home/me/Documents", "Shelfshift", 4};
    const TSettings s = LoadSettingsFile((dir.Path() / "settings.ini").string(), defaults);
    EXPECT_EQ(s.OutputFolder, "/home/me/Documents/Shelfshift");
    EXPECT_EQ(s.Brand, 0);
    EXPECT_EQ(s.Device, 0);
    EXPECT_EQ(s.Format, 0);
    EXPECT_EQ(s.Process, 3);
    EXPECT_EQ(s.LastDir, "/home/me/Documents");
    EXPECT_FALSE(s.CreateParentFolder);
    EXPECT_TRUE(s.SkipSameFormat);
}

TEST(SettingsStore, ProcessDefaultFollowsTheProcessorsCappedAtSixteen) {
    EXPECT_EQ(DefaultProcessIndex(1), 0);
    EXPECT_EQ(DefaultProcessIndex(4), 3);
    EXPECT_EQ(DefaultProcessIndex(16), 15);
    EXPECT_EQ(DefaultProcessIndex(32), 15);
    EXPECT_EQ(DefaultProcessIndex(0), 0); // a count the system could not tell
}

TEST(SettingsStore, SavesEveryKeyInOrderAndReadsThemBack) {
    TTempDir dir;
    const std::string file = SettingsFileName(dir.Path().string());
    const TSettings saved{"/out dir", 3, 2, 1, 5, "/last", true, false};
    SaveSettingsFile(file, saved);
    EXPECT_EQ(ReadTextFile(file),
              "[settings]\r\nout=/out dir\r\nformat=1\r\nprocess=5\r\n"
              "lastdir=/last\r\nfolder=1\r\ndevice=2\r\nbrand=3\r\nSameFormat=0\r\n");
    const TSettings loaded = LoadSettingsFile(file, {"/docs", "T", 2});
    EXPECT_EQ(loaded.OutputFolder, saved.OutputFolder);
    EXPECT_EQ(loaded.Brand, 3);
    EXPECT_EQ(loaded.Device, 2);
    EXPECT_EQ(loaded.Format, 1);
    EXPECT_EQ(loaded.Process, 5);
    EXPECT_EQ(loaded.LastDir, "/last");
    EXPECT_TRUE(loaded.CreateParentFolder);
    EXPECT_FALSE(loaded.SkipSameFormat);
}

struct ValueFormCase {
    const char* Name;
    const char* File;
    int Brand;
    int Process;
    bool Folder;
    bool SameFormat;
};

class SettingsValueForms : public ::testing::TestWithParam<ValueFormCase> {};

TEST_P(SettingsValueForms, Read) {
    TTempDir dir;
    const auto path = dir.WriteFile("settings.ini", std::string("[settings]\n") + GetParam().File);
    const TSettings s = LoadSettingsFile(path.string(), {"/docs", "T", 4});
    EXPECT_EQ(s.Brand, GetParam().Brand);
    EXPECT_EQ(s.Process, GetParam().Process);
    EXPECT_EQ(s.CreateParentFolder, GetParam().Folder);
    EXPECT_EQ(s.SkipSameFormat, GetParam().SameFormat);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SettingsValueForms,
    ::testing::Values(ValueFormCase{"HexBoolean", "folder=0x1\n", 0, 3, true, true},
                      ValueFormCase{"WordBooleanReadsDefault", "SameFormat=yes\n", 0, 3, false,
                                    true},
                      ValueFormCase{"ZeroIsFalse", "SameFormat=0\n", 0, 3, false, false},
                      ValueFormCase{"AnyNonZeroIsTrue", "folder=-7\n", 0, 3, true, true},
                      ValueFormCase{"DollarHex", "brand=$B\n", 11, 3, false, true},
                      ValueFormCase{"BrandOutOfRangeKept", "brand=99\n", 99, 3, false, true},
                      ValueFormCase{"ProcessTooHigh", "process=16\n", 0, 3, false, true},
                      ValueFormCase{"ProcessNegative", "process=-1\n", 0, 3, false, true},
                      ValueFormCase{"ProcessHighest", "process=15\n", 0, 15, false, true},
                      ValueFormCase{"Unparsable", "brand=two\nprocess=x\n", 0, 3, false, true}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST(SettingsStore, EmptyOutputFolderStaysEmpty) {
    TTempDir dir;
    const auto path = dir.WriteFile("settings.ini", "[settings]\nout=\n");
    EXPECT_EQ(LoadSettingsFile(path.string(), {"/docs", "T", 4}).OutputFolder, "");
}

TEST(SettingsStore, UnwritableFileNamesItself) {
    TTempDir dir;
    // A folder where the file should be cannot be written, whoever runs the test.
    const auto path = dir.Path() / "settings.ini";
    std::filesystem::create_directory(path);
    try {
        SaveSettingsFile(path.string(), TSettings{});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string());
    }
}
