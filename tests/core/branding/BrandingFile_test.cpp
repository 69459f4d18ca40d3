/*
 * Tests line scrambling of the branding file and where that file is looked for. HandScrambledAs
 * builds expected text without using ScrambleLine: each 'A' is XORed with ConfigKey[i % 8] and
 * written as two upper-case hex digits.
 */
#include "core/branding/BrandingFile.h"
#include "core/branding/ConfigKey.h"
#include "core/branding/globals.h"
#include "core/util/Text.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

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

// A lone digit or a trailing odd digit is dropped, lower-case hex is read, and a byte above 127
// survives.
INSTANTIATE_TEST_SUITE_P(
    Lines, DescrambleTable,
    ::testing::Values(DescrambleCase{"Empty", "", ""}, DescrambleCase{"OneDigit", "7", ""},
                      DescrambleCase{"NineCharsKeyWraps", HandScrambledAs(9), "AAAAAAAAA"},
                      DescrambleCase{"LowerCaseDigits", AsciiLower(HandScrambledAs(9)),
                                     "AAAAAAAAA"},
                      DescrambleCase{"OddLengthDropsLastDigit", HandScrambledAs(3) + "F", "AAA"},
                      DescrambleCase{"ByteAboveAscii", Hex(0xE9 ^ ConfigKey[0]), "\xE9"}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST(Descramble, KeyPositionRestartsOnEveryLineAndRepeatsAfterEight) {
    const std::string line = HandScrambledAs(9);
    // Characters 0 and 8 share key byte 0, so the hex pairs at offsets 0 and 16 match.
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
    // Byte 0 is left out; every byte from 1 to 255 must round-trip.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(DescrambleLine(ScrambleLine(all)), all);
}

TEST(ProgramFolder, ConfigFileLiesBesideTheExecutable) {
    // The trailing slash is dropped, and the file name is joined to the folder.
    SetProgramFolder("/opt/shelfshift/");
    EXPECT_EQ(ProgramFolder(), "/opt/shelfshift");
    EXPECT_EQ(GetConfigFileName(), "/opt/shelfshift/kolvar.dll");
}
