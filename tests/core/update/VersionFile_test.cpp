// The release announcement: where the version file is looked for and what it must hold.
#include "core/update/VersionFile.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

// `Address` is `nullopt` when no version file should be fetched.
struct VersionAddressCase {
    const char* Name;
    std::string Link;
    std::optional<std::string> Address;
};

class VersionFileAddressTable : public ::testing::TestWithParam<VersionAddressCase> {};

// `VersionFileAddress` joins the link and `version.txt`.
TEST_P(VersionFileAddressTable, JoinsLinkAndFileName) {
    EXPECT_EQ(VersionFileAddress(GetParam().Link), GetParam().Address);
}

// A link ending in `/` or `\` gets the file name added directly; any other link gets a `/` first,
// even one that ends in a host and port. An empty link gives no address, so no check is made.
INSTANTIATE_TEST_SUITE_P(
    Links, VersionFileAddressTable,
    ::testing::Values(VersionAddressCase{"EndsInSlash", "https://shelfshift.example.org/",
                                         "https://shelfshift.example.org/version.txt"},
                      VersionAddressCase{"NoSeparator", "http://shelfshift.example.org/app",
                                         "http://shelfshift.example.org/app/version.txt"},
                      VersionAddressCase{"EndsInBackslash", "http://host\\app\\",
                                         "http://host\\app\\version.txt"},
                      VersionAddressCase{"HostOnly", "http://127.0.0.1:8080",
                                         "http://127.0.0.1:8080/version.txt"},
                      VersionAddressCase{"EmptyMakesNoCheck", "", std::nullopt}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

namespace {

// The UTF-8 byte-order mark, put in front of a body to show it is skipped.
const std::string Utf8Bom = "\xEF\xBB\xBF";

// ASCII text in UTF-16 with its byte-order mark.
std::string Utf16Le(const std::string& ascii) {
    // Follows each ASCII character with a zero byte, after the little-endian mark.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}
std::string Utf16Be(const std::string& ascii) {
    // Puts the zero byte before each character, after the big-endian mark.
    std::string bytes = "\xFE\xFF";
    for (char c : ascii)
        bytes += std::string{'\0', c};
    return bytes;
}

} // namespace

struct VersionBodyCase {
    const char* Name;
    std::string Body;
    // `Announces` tells whether the body must count as announcing a newer release.
    bool Announces;
};

class VersionFileBodyTable : public ::testing::TestWithParam<VersionBodyCase> {};

TEST_P(VersionFileBodyTable, AnnouncesOnlyANumberAboveOneOnOneLine) {
    // `AnnouncesNewRelease` is checked against each body in the table.
    EXPECT_EQ(AnnouncesNewRelease(GetParam().Body), GetParam().Announces);
}

// The rules the cases pin down: a byte-order mark and leading blanks or tabs are skipped; the text
// must be one integer above 1 that fits in a signed 32-bit int, with an optional `+`, in decimal
// or in hex with `$` or `0x`. `$FFFFFFFF` wraps to a negative value and fails. A single LF, CRLF
// or CR may end the line, but a second line, even an empty one, fails, and so does a trailing
// blank.
INSTANTIATE_TEST_SUITE_P(
    Bodies, VersionFileBodyTable,
    ::testing::Values(
        VersionBodyCase{"Two", "2", true}, VersionBodyCase{"One", "1", false},
        VersionBodyCase{"Zero", "0", false}, VersionBodyCase{"Negative", "-5", false},
        VersionBodyCase{"Large", "2147483647", true},
        VersionBodyCase{"BeyondThirtyTwoBits", "2147483648", false},
        VersionBodyCase{"BlanksBefore", "  2", true}, VersionBodyCase{"TabBefore", "\t2", true},
        VersionBodyCase{"BlankAfter", "2 ", false}, VersionBodyCase{"PlusSign", "+2", true},
        VersionBodyCase{"DollarHex", "$A", true}, VersionBodyCase{"ZeroXHex", "0xA", true},
        VersionBodyCase{"HexOne", "$1", false},
        VersionBodyCase{"HexWrapsNegative", "$FFFFFFFF", false},
        VersionBodyCase{"Decimal", "2.0", false}, VersionBodyCase{"Word", "two", false},
        VersionBodyCase{"LineFeedAfter", "2\n", true}, VersionBodyCase{"CrLfAfter", "2\r\n", true},
        VersionBodyCase{"CrAfter", "2\r", true}, VersionBodyCase{"EmptySecondLine", "2\n\n", false},
        VersionBodyCase{"SecondLine", "2\n3", false},
        VersionBodyCase{"EmptyFirstLine", "\n2", false},
        VersionBodyCase{"Utf8Bom", Utf8Bom + "2", true},
        VersionBodyCase{"Utf8BomAndLineBreak", Utf8Bom + "2\r\n", true},
        VersionBodyCase{"Utf16LeBom", Utf16Le("2"), true},
        VersionBodyCase{"Utf16BeBom", Utf16Be("5"), true},
        VersionBodyCase{"Utf16LeBomOne", Utf16Le("1"), false}, VersionBodyCase{"Empty", "", false},
        VersionBodyCase{"LineBreakOnly", "\n", false},
        VersionBodyCase{"HtmlPage", "<html><body>2</body></html>", false}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// A long run of blanks before the number still reads as the number, so the size limit alone
// decides these two.
TEST(VersionFileSize, ReadsUpToTheLimitAndNothingBeyond) {
    // `MaxVersionFileSize - 1` blanks and then the digit fill exactly 64 KiB. The leading blank
    // added in the next check makes the body one byte too long, so that body fails.
    const std::string atLimit = std::string(MaxVersionFileSize - 1, ' ') + "2";
    ASSERT_EQ(atLimit.size(), 64u * 1024u);
    EXPECT_TRUE(AnnouncesNewRelease(atLimit));
    EXPECT_FALSE(AnnouncesNewRelease(" " + atLimit));
}
