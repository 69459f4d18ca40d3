/*
 * Tests the bounds on preset lists. A format list or a device list keeps at most MaxPresetEntries
 * names of at most MaxPresetNameBytes bytes each, dropping what does not fit. When anything was
 * dropped, the result carries a note that names the device or brand. SplitFormatList, given a
 * count, stops once it has that many names.
 */
#include "core/profiles/PresetLimits.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct TFormatsCase {
    const char* Name;
    std::string List;
    // Kept is how many names survive the bounds; Noted is whether the result must carry a note.
    std::size_t Kept;
    bool Noted;
};

// "ExactlyAtTheLimit" joins MaxPresetEntries names with one fewer comma, so it holds exactly the
// limit and gets no note; "OneTooMany" adds one more name. "NameTooLong" drops only the long name
// and keeps "PDF", while "OneHugeName" keeps nothing at all.
const TFormatsCase kFormatsCases[] = {
    {"Ordinary", "EPUB,MOBI,PDF", 3, false},
    {"ExactlyAtTheLimit", Repeated("A,", MaxPresetEntries - 1) + "A", MaxPresetEntries, false},
    {"OneTooMany", Repeated("A,", MaxPresetEntries) + "A", MaxPresetEntries, true},
    {"MillionsOfNames", Repeated("EPUB,", 1000000), MaxPresetEntries, true},
    {"NameAtTheLengthLimit", std::string(MaxPresetNameBytes, 'N') + ",PDF", 2, false},
    {"NameTooLong", std::string(MaxPresetNameBytes + 1, 'N') + ",PDF", 1, true},
    {"OneHugeName", std::string(20 * 1024 * 1024, 'N'), 0, true},
};

class TFormatsCaseTest : public ::testing::TestWithParam<TFormatsCase> {};

} // namespace

TEST_P(TFormatsCaseTest, KeepsWhatFitsAndSaysSo) {
    const TFormatsCase& c = GetParam();
    const TBoundedList<std::string> formats = BoundFormats(c.List, "Reader");
    EXPECT_EQ(formats.Entries.size(), c.Kept);
    EXPECT_EQ(formats.Note.has_value(), c.Noted);
    if (c.Noted) {
        // The note's text states the limits as numbers, so a change to either constant must change
        // the expected text too.
        EXPECT_EQ(*formats.Note,
                  "Some formats of device \"Reader\" are not listed: a list holds at "
                  "most 1000 names of at most 256 bytes.");
    }
    for (const std::string& name : formats.Entries)
        EXPECT_LE(name.size(), MaxPresetNameBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, TFormatsCaseTest, ::testing::ValuesIn(kFormatsCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PresetLimits, DevicesKeepTheirOrderUpToTheLimit) {
    std::vector<TDevicePreset> devices;
    // The first device's name is one byte over the limit, so it is dropped and "Reader 0" comes
    // first.
    devices.push_back({std::string(MaxPresetNameBytes + 1, 'L'), "EPUB"});
    for (std::size_t i = 0; i < MaxPresetEntries + 5; ++i)
        devices.push_back({"Reader " + std::to_string(i), "EPUB"});
    const TBoundedList<TDevicePreset> list = BoundDevices(devices, "Kobo");
    // Of MaxPresetEntries + 5 fitting devices, only the first MaxPresetEntries stay, in their
    // order, so the last one kept is "Reader " followed by MaxPresetEntries - 1.
    ASSERT_EQ(list.Entries.size(), MaxPresetEntries);
    EXPECT_EQ(list.Entries.front().Name, "Reader 0");
    EXPECT_EQ(list.Entries.back().Name, "Reader " + std::to_string(MaxPresetEntries - 1));
    EXPECT_EQ(list.Note, "Some devices of brand \"Kobo\" are not listed: a list holds at most "
                         "1000 names of at most 256 bytes.");

    const TBoundedList<TDevicePreset> few = BoundDevices({{"A", "EPUB"}, {"B", "PDF"}}, "Kobo");
    EXPECT_EQ(few.Entries, (std::vector<TDevicePreset>{{"A", "EPUB"}, {"B", "PDF"}}));
    // Two short devices are kept as they are, and no note comes with them.
    EXPECT_FALSE(few.Note);
}

TEST(SplitFormatList, StopsAfterTheNamesWanted) {
    EXPECT_EQ(SplitFormatList("A,B,C,D", 2), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitFormatList("A,", 1), (std::vector<std::string>{"A"}));
    // A trailing comma gives an empty last name, but only when the count leaves room for it; with
    // a count of 1, "A," gives just "A".
    EXPECT_EQ(SplitFormatList("A,", 2), (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(SplitFormatList("A,B", 0), std::vector<std::string>{});
}
