/*
 * Tests the settings layer from the bottom up: ParseIntegerText for number text, TIniFile for
 * editing and reading single values, then LoadSettingsFile and SaveSettingsFile for defaults,
 * value ranges, round trips and failed saves. Every test works in a TTempDir scratch folder. Files
 * are read back whole with ReadTextFile, so each expectation fixes the exact bytes, CRLF endings
 * included. Failed saves are produced by table entries that each return whether the save threw the
 * error naming the file. The tests then check that the old file stayed byte for byte and that
 * nothing was left beside it.
 */
#include "TempDir.h"
#include "Unprivileged.h"
#include "core/profiles/IniFile.h"
#include "core/profiles/NumberText.h"
#include "core/profiles/SettingsStore.h"
#include "core/util/ScopeGuard.h"
#include "core/util/TextFile.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

// An empty Value means the text must be rejected, not read as zero.
struct NumberCase {
    const char* Text;
    std::optional<std::int32_t> Value;
};

class NumberTextTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTable, Parses) {
    EXPECT_EQ(ParseIntegerText(GetParam().Text), GetParam().Value);
}

// Leading blanks are accepted but trailing ones are not, and "$" or "0x" mark hex after an
// optional sign. Hex fills all 32 bits, so "$FFFFFFFF" gives -1, while decimal 2147483648 and the
// nine-digit "$100000000" are out of range. The lowest value is written as -2147483647 - 1 so the
// expression stays an int.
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

// "Out" is matched regardless of case and its line is rewritten with the new spelling. A new key
// goes after the last key of its section, before the blank line. An unknown section goes at the
// very end with no blank line before it, and the CRLF endings are kept.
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
    // With no file at all, the first write creates it; integers are written in decimal and true is
    // written as 1.
    ini.WriteInteger("settings", "brand", -1);
    ini.WriteBool("settings", "folder", true);
    EXPECT_EQ(Read(dir.Path() / "new.ini"), "[settings]\r\nbrand=-1\r\nfolder=1\r\n");
}

struct ReadCase {
    const char* Name;
    std::string File;
    // An empty optional means the key is absent, which differs from a key with an empty value.
    std::optional<std::string> Value;
};

class IniReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTable, ReadsValue) {
    TTempDir dir;
    const auto path = dir.WriteFile("s.ini", GetParam().File);
    EXPECT_EQ(TIniFile(path.string()).ReadValue("settings", "out"), GetParam().Value);
}

// Section and key names match regardless of case, and blanks around the key and value are trimmed.
// One pair of surrounding double quotes is removed while the blanks inside it stay. A value 100
// characters over MaxValueLength comes back cut to exactly MaxValueLength.
INSTANTIATE_TEST_SUITE_P(
    Values, IniReadTable,
    ::testing::Values(ReadCase{"Plain", "[settings]\nout=/x\n", "/x"},
                      ReadCase{"EmptyIsNotAbsent", "[settings]\nout=\n", ""},
                      ReadCase{"Trimmed", "[Settings]\n  OUT  =  /x y  \n", "/x y"},
                      ReadCase{"QuotesDropped", "[settings]\nout=\"/x \"\n", "/x "},
                      ReadCase{"OtherSection", "[x]\nout=/x\n", std::nullopt},
                      ReadCase{"MissingKey", "[settings]\nbrand=1\n", std::nullopt},
                      ReadCase{"Cut",
                               "[settings]\nout=" +
                                   std::string(TIniFile::MaxValueLength + 100, 'a') + "\n",
                               std::string(TIniFile::MaxValueLength, 'a')}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// With no file, every field comes from the defaults or fixed values. OutputFolder is the documents
// folder joined with the title, LastDir is the documents folder itself, and Process is
// DefaultProcessIndex(4), which is 3.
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
    EXPECT_FALSE(s.SkipExisting);
    EXPECT_TRUE(s.Warm);
    EXPECT_TRUE(s.DeviceProfile);
}

// The index is the processor count minus one, kept within 0 to 15: 4 gives 3 and 32 gives 15. Zero
// gives 0 rather than -1.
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
    // Fields in aggregate order are OutputFolder, Brand, Device, Format, Process, LastDir,
    // CreateParentFolder, SkipSameFormat, SkipExisting, Warm and DeviceProfile, as the loaded
    // checks below confirm.
    const TSettings saved{"/out dir", 3, 2, 1, 5, "/last", true, false, true, false, false};
    SaveSettingsFile(file, saved);
    // The keys follow a fixed order that differs from the field order, use mixed-case names, and
    // store booleans as 0 or 1.
    EXPECT_EQ(ReadTextFile(file),
              "[settings]\r\nout=/out dir\r\nformat=1\r\nprocess=5\r\n"
              "lastdir=/last\r\nfolder=1\r\ndevice=2\r\nbrand=3\r\nSameFormat=0\r\n"
              "SkipExisting=1\r\nwarm=0\r\nDeviceProfile=0\r\n");
    // These defaults differ from every saved value, so each field must really come from the file.
    const TSettings loaded = LoadSettingsFile(file, {"/docs", "T", 2});
    EXPECT_EQ(loaded.OutputFolder, saved.OutputFolder);
    EXPECT_EQ(loaded.Brand, 3);
    EXPECT_EQ(loaded.Device, 2);
    EXPECT_EQ(loaded.Format, 1);
    EXPECT_EQ(loaded.Process, 5);
    EXPECT_EQ(loaded.LastDir, "/last");
    EXPECT_TRUE(loaded.CreateParentFolder);
    EXPECT_FALSE(loaded.SkipSameFormat);
    EXPECT_TRUE(loaded.SkipExisting);
    EXPECT_FALSE(loaded.Warm);
    EXPECT_FALSE(loaded.DeviceProfile);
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

// Booleans are read through the number rules, so "0x1" and "-7" are true, while "yes" cannot be
// parsed and keeps the default. Brand is kept even at 99, but Process is accepted only from 0 to
// 15; anything else falls back to 3 for four processors.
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
    // An empty "out=" is kept as empty and does not bring back the default folder.
    EXPECT_EQ(LoadSettingsFile(path.string(), {"/docs", "T", 4}).OutputFolder, "");
}

TEST(SettingsStore, UnwritableFileNamesItself) {
    TTempDir dir;
    // A folder where the file should be cannot be written, whoever runs the test.
    const auto path = dir.Path() / "settings.ini";
    // A folder with the file's name makes writing fail for any user, root included.
    std::filesystem::create_directory(path);
    try {
        SaveSettingsFile(path.string(), TSettings{});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string());
    }
}

namespace {

// The names are sorted so the comparison does not depend on directory order; this is used to prove
// no temporary file was left beside the settings file.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> OnlyTheSettingsFile{"settings.ini"};

} // namespace

// A settings file as an earlier session or the user left it, and a folder saved into it.
struct RoundTripCase {
    const char* Name;
    std::string File; // empty: there is no file yet
    int Brand;        // as the file holds it
    std::string Folder;
};

class SettingsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The test loads, sets both folders, saves, reloads and saves again. The second save must match
// the first byte for byte, so values that reading would trim, unquote or cut must still survive
// unchanged.
TEST_P(SettingsRoundTrip, FolderComesBackByteForByte) {
    TTempDir dir;
    const std::string file = SettingsFileName(dir.Path().string());
    if (!GetParam().File.empty())
        dir.WriteFile("settings.ini", GetParam().File);
    const TSettingsDefaults defaults{"/docs", "T", 4};
    TSettings settings = LoadSettingsFile(file, defaults);
    EXPECT_EQ(settings.Brand, GetParam().Brand);
    settings.OutputFolder = settings.LastDir = GetParam().Folder;
    SaveSettingsFile(file, settings);
    const std::string saved = ReadTextFile(file);

    const TSettings loaded = LoadSettingsFile(file, defaults);
    EXPECT_EQ(loaded.OutputFolder, GetParam().Folder);
    EXPECT_EQ(loaded.LastDir, GetParam().Folder);
    EXPECT_EQ(loaded.Brand, GetParam().Brand);
    SaveSettingsFile(file, loaded);
    EXPECT_EQ(ReadTextFile(file), saved);
    EXPECT_EQ(FilesIn(dir.Path()), OnlyTheSettingsFile);
}

// The cases cover blanks at the edges, quotes, "=" and ";", a value that looks like a section,
// bytes that are not valid UTF-8, and a path of PATH_MAX - 1 characters. In existing files, a
// section header followed by a ";" or "#" comment still counts. A commented header of another
// section ends [settings], so its brand=5 is not read.
INSTANTIATE_TEST_SUITE_P(
    Folders, SettingsRoundTrip,
    ::testing::Values(
        RoundTripCase{"Plain", "", 0, "/home/me/Books"}, RoundTripCase{"Empty", "", 0, ""},
        RoundTripCase{"BlankEdges", "", 0, "  /home/me/my books \t"},
        RoundTripCase{"OnlyBlanks", "", 0, "   "},
        RoundTripCase{"InDoubleQuotes", "", 0, "\"/home/me/x\""},
        RoundTripCase{"InSingleQuotes", "", 0, "'/home/me/x'"},
        RoundTripCase{"QuotesInside", "", 0, "/home/\"me\"/it's"},
        RoundTripCase{"TwoQuotes", "", 0, "\"\""}, RoundTripCase{"QuoteThenBlank", "", 0, "\" "},
        RoundTripCase{"EqualsAndSemicolons", "", 0, "/a=b;c ;d=e"},
        RoundTripCase{"LooksLikeASection", "", 0, "[settings] ; x"},
        RoundTripCase{"NotUtf8", "", 0, "/home/caf\xE9/\xFF\xFE\x80"},
        RoundTripCase{"LongestLinuxPath", "", 0, "/" + std::string(PATH_MAX - 2, 'p')},
        RoundTripCase{"CommentAfterSection", "[settings] ; mine\r\nbrand=2\r\n", 2, "/x"},
        RoundTripCase{"HashCommentAfterSection", "\t[Settings]\t# mine\nout=/old\nbrand=2\n", 2,
                      " /x "},
        RoundTripCase{"CommentedSectionEndsTheOneBefore",
                      "[settings]\r\n[other] ; x\r\nbrand=5\r\n", 0, "/x"}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

namespace {

// True when saving throws the error that names the file.
bool SaveFailsNaming(const std::string& file, const TSettings& settings) {
    // This returns false both when the save succeeds and when the message differs; exceptions of
    // other types are passed on.
    try {
        SaveSettingsFile(file, settings);
    } catch (const std::runtime_error& e) {
        return e.what() == "Unable to write to " + file;
    }
    return false;
}

// All fields keep their defaults except the output folder.
TSettings WithFolder(std::string folder) {
    TSettings settings;
    settings.OutputFolder = std::move(folder);
    return settings;
}

// Files may grow to a few bytes only, so that writing stops part-way as on a full disk.
bool FailsOnAFullDisk(const std::string& file) {
    // The soft file size limit is lowered to 16 bytes. SIGXFSZ is ignored so that going over the
    // limit makes the write fail instead of ending the process.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 16;
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    // The guard restores the limit and the signal handler even when the save throws something
    // unexpected.
    const TScopeGuard restore([&] {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
    });
    // If the limit cannot be set, the save is skipped and the case reports false.
    return setrlimit(RLIMIT_FSIZE, &small) == 0 && SaveFailsNaming(file, TSettings{});
}

// The file itself may be written to, but nothing can be made beside it.
bool FailsInAReadOnlyFolder(const std::string& file) {
    using std::filesystem::perms;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // The file is made writable so that any failure can only come from the folder.
    std::filesystem::permissions(file,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::add);
    // The folder is first set to exactly rwx for everyone, then loses its write bits. The guard
    // gives the owner full rights back so the scratch folder can be removed.
    std::filesystem::permissions(folder, perms::all);
    std::filesystem::permissions(folder,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
    const TScopeGuard restore([&] { std::filesystem::permissions(folder, perms::owner_all); });
    return HoldsAsUnprivilegedUser([&] { return SaveFailsNaming(file, TSettings{}); });
}

} // namespace

struct SaveFailureCase {
    const char* Name;
    // This returns true only when the save threw the error naming the file.
    std::function<bool(const std::string& file)> FailsNamingTheFile;
};

class SettingsSaveFailure : public ::testing::TestWithParam<SaveFailureCase> {};

// The file is replaced as a whole or not at all: the old one stays whole, nothing is left beside
// it.
TEST_P(SettingsSaveFailure, LeavesTheOldFileAsItWas) {
    TTempDir dir;
    // The old file's comment must survive exactly, which shows the file was never partly
    // rewritten.
    const std::string old = "[settings] ; mine\r\nout=/old\r\nbrand=2\r\n";
    const std::string file = dir.WriteFile("settings.ini", old).string();
    EXPECT_TRUE(GetParam().FailsNamingTheFile(file));
    EXPECT_EQ(ReadTextFile(file), old);
    EXPECT_EQ(FilesIn(dir.Path()), OnlyTheSettingsFile);
}

// A line break in a value could start a forged section, and a value longer than MaxValueLength
// would be cut on reading; both must be refused. The read-only folder case expects a failure even
// though the file is writable, so the save must create something in the folder rather than write
// the file in place.
INSTANTIATE_TEST_SUITE_P(
    Ways, SettingsSaveFailure,
    ::testing::Values(SaveFailureCase{"LineBreakInFolder",
                                      [](const std::string& file) {
                                          return SaveFailsNaming(file,
                                                                 WithFolder("/books\n[settings]"));
                                      }},
                      SaveFailureCase{"CarriageReturnInLastDir",
                                      [](const std::string& file) {
                                          TSettings settings;
                                          settings.LastDir = "/books\rx";
                                          return SaveFailsNaming(file, settings);
                                      }},
                      SaveFailureCase{"TooLongToReadBack",
                                      [](const std::string& file) {
                                          return SaveFailsNaming(
                                              file, WithFolder(std::string(
                                                        TIniFile::MaxValueLength + 1, 'p')));
                                      }},
                      SaveFailureCase{"DiskFullPartWay", FailsOnAFullDisk},
                      SaveFailureCase{"ReadOnlyFolder", FailsInAReadOnlyFolder}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// Saving through a symlink must update the target and leave the link in place, with the target
// keeping mode 0640. FilesIn on the target's folder then checks that nothing was left beside it.
TEST(SettingsStore, ReplacingKeepsALinkAndThePermissions) {
    TTempDir dir;
    const auto real = dir.WriteFile("dotfiles/settings.ini", "[settings]\r\nbrand=2\r\n");
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read;
    std::filesystem::permissions(real, mode);
    const auto link = dir.Path() / "settings.ini";
    std::filesystem::create_symlink(real, link);
    TSettings settings;
    settings.Brand = 3;
    SaveSettingsFile(link.string(), settings);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::status(real).permissions(), mode);
    EXPECT_EQ(LoadSettingsFile(real.string(), {"/docs", "T", 4}).Brand, 3);
    EXPECT_EQ(FilesIn(real.parent_path()), OnlyTheSettingsFile);
}
