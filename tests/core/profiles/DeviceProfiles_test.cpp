/*
 * Tests the device-profile table. Its semicolon-separated text is parsed into brand, device and
 * profile entries, and a device's profile is looked up from those entries. A profile is turned
 * into converter arguments, the table file is read from a presets folder, and the file that ships
 * is checked against the brand files. The parsing and lookup tests are table-driven: each row
 * becomes one gtest case, named after its Name field.
 */
#include "TempDir.h"
#include "core/profiles/DeviceProfiles.h"
#include "core/profiles/Presets.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <utility>

// gtest uses this PrintTo when it shows a failing entry, printing it as brand, device and profile
// in quotes instead of raw bytes.
void PrintTo(const TDeviceProfile& entry, std::ostream* out) {
    *out << "{\"" << entry.Brand << "\", \"" << entry.Device << "\", \"" << entry.Profile << "\"}";
}

namespace {

using Table = std::vector<TDeviceProfile>;

// One parsing row: the text of a whole file and the entries it must give, in order.
struct ParseCase {
    const char* Name;
    std::string Text;
    Table Expected;
};

class ParseDeviceProfilesTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDeviceProfilesTest, ReadsTheLines) {
    EXPECT_EQ(ParseDeviceProfiles(GetParam().Text), GetParam().Expected);
}

// Lines starting with "#" and blank lines are skipped, even when indented, and the ends of each
// field are trimmed, a trailing carriage return included. The first field is the brand and the
// last is the profile. Everything between them is the device, so "B;Model;X;kobo" gives device
// "Model;X". A line with fewer than three fields is dropped, so both lines of "TooFewFields" give
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseDeviceProfilesTest,
    testing::Values(
        ParseCase{"Plain", "Amazon;Kindle 2;kindle\n", {{"Amazon", "Kindle 2", "kindle"}}},
        ParseCase{"EmptyProfile", "Apple;iPhone;", {{"Apple", "iPhone", ""}}},
        ParseCase{"CommentsAndBlanks",
                  "# a note\n\n   \n  #indented note\nKobo;Kobo Glo;generic_eink_hd\r\n",
                  {{"Kobo", "Kobo Glo", "generic_eink_hd"}}},
        ParseCase{"TrimmedEnds",
                  "  Sony;Reader PRS-T3; sonyt3 \t\n",
                  {{"Sony", "Reader PRS-T3", "sonyt3"}}},
        ParseCase{"DeviceWithSemicolon", "B;Model;X;kobo", {{"B", "Model;X", "kobo"}}},
        ParseCase{"TooFewFields", "Amazon;Kindle 2\nAmazon\n", {}}, ParseCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.Name); });

// --- The lookup ---------------------------------------------------------------------------------

const Table SampleTable = {{"Amazon", "Kindle Paperwhite (2021)", "kindle_oasis"},
                           {"Kobo", "Kobo Clara HD", "generic_eink_hd"},
                           {"Apple", "iPhone", ""},
                           {"Bq", "Kobo Clara HD", "sony"}};

struct LookupCase {
    const char* Name;
    std::string Brand;
    std::string Device;
    // When false, the lookup gives "" whatever the table holds, as the "SettingOff" row shows.
    bool UseProfiles;
    std::string Expected;
};

class OutputProfileForTest : public testing::TestWithParam<LookupCase> {};

TEST_P(OutputProfileForTest, NamesTheDevicesProfile) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(OutputProfileFor(SampleTable, c.Brand, c.Device, c.UseProfiles), c.Expected);
}

// The lookup needs brand and device to match exactly, case included. "Bq" shares its device name
// with a Kobo row and still gets its own profile, "sony". An empty profile in the table and a
// device that is not listed both give "", and so does the all-formats choice.
INSTANTIATE_TEST_SUITE_P(
    Devices, OutputProfileForTest,
    testing::Values(LookupCase{"Kindle", "Amazon", "Kindle Paperwhite (2021)", true,
                               "kindle_oasis"},
                    LookupCase{"Kobo", "Kobo", "Kobo Clara HD", true, "generic_eink_hd"},
                    LookupCase{"SameDeviceNameOtherBrand", "Bq", "Kobo Clara HD", true, "sony"},
                    LookupCase{"NoFittingProfile", "Apple", "iPhone", true, ""},
                    LookupCase{"DeviceNotListed", "Amazon", "Kindle 9", true, ""},
                    LookupCase{"AllFormats", "All", "All Formats", true, ""},
                    LookupCase{"CaseMatters", "amazon", "kindle paperwhite (2021)", true, ""},
                    LookupCase{"SettingOff", "Amazon", "Kindle Paperwhite (2021)", false, ""}),
    [](const testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.Name); });

TEST(OutputProfileArguments, NameTheProfileOrNothing) {
    // A named profile becomes the option and its value as two separate arguments; an empty profile
    // adds no argument at all.
    EXPECT_EQ(OutputProfileArguments("kobo"),
              (std::vector<std::string>{"--output-profile", "kobo"}));
    EXPECT_TRUE(OutputProfileArguments("").empty());
}

TEST(ReadDeviceProfiles, MissingFileGivesNone) {
    const TTempDir dir;
    // A folder without the table file gives an empty table rather than an error.
    EXPECT_TRUE(ReadDeviceProfiles(dir.Path().string()).empty());
}

TEST(ReadDeviceProfiles, ReadsTheFileBesideTheBrandFiles) {
    const TTempDir dir;
    // DeviceProfilesFile is the table's file name inside the folder that also holds the brand
    // files.
    dir.WriteFile(std::string(DeviceProfilesFile), "# note\nKobo;Kobo Touch;kobo\n");
    EXPECT_EQ(ReadDeviceProfiles(dir.Path().string()), (Table{{"Kobo", "Kobo Touch", "kobo"}}));
}

// --- The file that ships ------------------------------------------------------------------------

// Every device of every brand file has one line, and every line names a listed device, so a
// device added to a brand file cannot go without a decision on its profile.
TEST(ShippedDeviceProfiles, EveryListedDeviceHasExactlyOneLine) {
    const std::string folder = SHELFSHIFT_PRESETS_DIR;
    // Counts the lines per brand and device pair; a count above 1 shows a device given two
    // profiles.
    std::map<std::pair<std::string, std::string>, int> lines;
    for (const TDeviceProfile& entry : ReadDeviceProfiles(folder))
        ++lines[{entry.Brand, entry.Device}];
    std::size_t devices = 0;
    // The loop starts at index 1 because index 0 of ReadPresets reads the all-formats file, which
    // names no devices.
    for (std::size_t i = 1; i < PresetBrands.size(); ++i) {
        const std::string brand(PresetBrands[i]);
        for (const TDevicePreset& device : ReadPresets(folder, static_cast<int>(i), brand)) {
            ++devices;
            // Indexing the map for a device that has no line inserts a count of 0, which this
            // check reports.
            EXPECT_EQ((lines[{brand, device.Name}]), 1) << brand << ";" << device.Name;
        }
    }
    // Every listed device has a key by now, so when each device is listed once, a key count above
    // the device count can only come from a line that matches no listed device.
    EXPECT_EQ(lines.size(), devices) << "a line names a device no brand file lists";
}

} // namespace
