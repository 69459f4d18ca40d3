/*
 * Tests how presets are read. A format list text is split into names, honouring quotes, and one
 * line of a brand file is parsed into a device. Whole brand files and the all-formats file are
 * parsed, and files are read from a folder in several encodings and line ends. A file that exists
 * but cannot be opened raises an error, and the presets that ship are checked. ReadPresets with
 * index 0 reads the all-formats file whatever brand text it gets; a higher index reads the file
 * named by the brand text plus ".txt".
 */
#include "TempDir.h"
#include "Unprivileged.h"
#include "core/profiles/DeviceProfiles.h"
#include "core/profiles/Presets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Failure messages show devices as name and format list text.
void PrintTo(const TDevicePreset& device, std::ostream* out) {
    *out << "{\"" << device.Name << "\", \"" << device.Formats << "\"}";
}

namespace {

using Names = std::vector<std::string>;
using Devices = std::vector<TDevicePreset>;

// --- Splitting a format list text -------------------------------------------------------------

struct SplitCase {
    const char* Name;
    std::string Text;
    Names Expected;
};

// Prints only the row's name, so a failure shows which row failed instead of the struct's raw
// bytes.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.Name;
}

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, GivesNames) {
    EXPECT_EQ(SplitFormatList(GetParam().Text), GetParam().Expected);
}

// Quoting works like comma-separated values: a quoted name keeps its commas, and a doubled quote
// inside quotes stands for one quote. Text after a closing quote becomes a name of its own, and a
// quote inside an unquoted name is an ordinary character. Blanks and case are kept. The
// unclosed-quote rows fix exact results that vary with the UTF-16 units after the quote. A NUL
// byte ends the text, so nothing after it is split.
INSTANTIATE_TEST_SUITE_P(
    FormatLists, SplitTable,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"One", "EPUB", {"EPUB"}},
                      SplitCase{"Several", "EPUB,MOBI,PDF", {"EPUB", "MOBI", "PDF"}},
                      SplitCase{"BlanksStayInNames", " EPUB , MOBI", {" EPUB ", " MOBI"}},
                      SplitCase{"CaseKept", "epub,Mobi", {"epub", "Mobi"}},
                      SplitCase{"TrailingCommaGivesEmptyLast", "EPUB,", {"EPUB", ""}},
                      SplitCase{"LeadingComma", ",EPUB", {"", "EPUB"}},
                      SplitCase{"OnlyCommas", ",,", {"", "", ""}},
                      SplitCase{"OnlyBlank", " ", {" "}},
                      SplitCase{"QuotedKeepsComma", "\"EP,UB\",MOBI", {"EP,UB", "MOBI"}},
                      SplitCase{"DoubledQuoteIsOne", "\"A\"\"B\",C", {"A\"B", "C"}},
                      SplitCase{"EmptyQuoted", "\"\",X", {"", "X"}},
                      SplitCase{"QuotedThenTrailingComma", "\"AB\",", {"AB", ""}},
                      SplitCase{
                          "TextAfterClosingQuoteIsOwnName", "\"AB\"CD,EF", {"AB", "CD", "EF"}},
                      SplitCase{"BlankAfterClosingQuoteIsOwnName", "\"AB\" ,EF", {"AB", " ", "EF"}},
                      SplitCase{"QuoteInsidePlainNameIsPlain", "A\"B,C\"", {"A\"B", "C\""}},
                      SplitCase{"UnclosedQuoteTakesRestWithCommas", "X,\"ABC,D", {"X", "ABC,D"}},
                      SplitCase{"UnclosedQuoteOneUnit", "\"A", {"A"}},
                      SplitCase{"UnclosedQuoteTwoUnitsIsEmpty", "\"AB", {""}},
                      SplitCase{"UnclosedQuoteTwoUnitsAfterDoubling", "\"A\"\"", {""}},
                      SplitCase{"UnclosedQuoteOneSurrogatePairIsEmpty", "\"\xF0\x9F\x93\x96", {""}},
                      SplitCase{"UnclosedQuoteTwoBytesOneUnit", "\"\xC3\xA9", {"\xC3\xA9"}},
                      SplitCase{"UnclosedQuoteDoubledInside", "\"A\"\"BC", {"A\"BC"}},
                      SplitCase{"NulEndsText", std::string("EPUB,MO\0BI,PDF", 14), {"EPUB", "MO"}}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// --- One line of a brand file -------------------------------------------------------------------

struct LineCase {
    const char* Name;
    std::string Line;
    std::optional<TDevicePreset> Expected;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.Name;
}

class LineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTable, GivesDevice) {
    EXPECT_EQ(ParseDeviceLine(GetParam().Line), GetParam().Expected);
}

// Blanks and control codes are trimmed from the ends of the whole line, but blanks beside the
// semicolon or a comma stay. Only the first semicolon splits the line, and later ones stay in the
// formats. Only ASCII letters of the formats are upper-cased, and the name keeps its case. A line
// without a semicolon, or one that is empty or blank, gives no device.
INSTANTIATE_TEST_SUITE_P(
    BrandLines, LineTable,
    ::testing::Values(
        LineCase{"LeadingBlanksTrimmed", "  Reader One;epub,mobi",
                 TDevicePreset{"Reader One", "EPUB,MOBI"}},
        LineCase{"ControlCodesTrimmed", "\t\x01Reader;epub\x1F \t",
                 TDevicePreset{"Reader", "EPUB"}},
        LineCase{"BlankBeforeSemicolonKept", "Reader ;EPUB", TDevicePreset{"Reader ", "EPUB"}},
        LineCase{"BlankAfterCommaKept", "Reader;epub, mobi", TDevicePreset{"Reader", "EPUB, MOBI"}},
        LineCase{"BlankAfterSemicolonKept", "Reader; epub", TDevicePreset{"Reader", " EPUB"}},
        LineCase{"LaterSemicolonsStayInFormats", "Reader;EPUB;PDF",
                 TDevicePreset{"Reader", "EPUB;PDF"}},
        LineCase{"OnlyAsciiLettersUpperCased", "Leseger\xC3\xA4t;\xC3\xA9pub,fb2",
                 TDevicePreset{"Leseger\xC3\xA4t", "\xC3\xA9PUB,FB2"}},
        LineCase{"NameKeepsItsCase", "eReader;Pdf", TDevicePreset{"eReader", "PDF"}},
        LineCase{"EmptyName", ";EPUB", TDevicePreset{"", "EPUB"}},
        LineCase{"EmptyFormats", "Reader;", TDevicePreset{"Reader", ""}},
        LineCase{"TrailingCommaKept", "Reader;EPUB,", TDevicePreset{"Reader", "EPUB,"}},
        LineCase{"Empty", "", std::nullopt}, LineCase{"OnlyBlanks", " \t ", std::nullopt},
        LineCase{"NoSemicolon", "Reader EPUB,MOBI", std::nullopt}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST(BrandLine, FormatsSplitIntoNamesWithTheirBlanks) {
    const auto device = ParseDeviceLine("Reader;epub, mobi");
    ASSERT_TRUE(device);
    // The blank after the comma survives both parsing and splitting, so " MOBI" is a different
    // name from "MOBI".
    EXPECT_EQ(SplitFormatList(device->Formats), (Names{"EPUB", " MOBI"}));
}

// --- Whole files --------------------------------------------------------------------------------

TEST(BrandFile, SkipsLinesWithoutSemicolonAndKeepsOrderAndDuplicates) {
    const std::string text = "Reader B;epub\n"
                             "\n"
                             "a comment without the separator\n"
                             "  \t\n"
                             "Reader A;pdf\n"
                             "Reader B;txt\n";
    // A line without a semicolon is skipped, while the order of the other lines and a repeated
    // device name are both kept.
    EXPECT_EQ(ParseBrandFile(text),
              (Devices{{"Reader B", "EPUB"}, {"Reader A", "PDF"}, {"Reader B", "TXT"}}));
}

TEST(BrandFile, WithoutAnyDeviceLineGivesNothing) {
    EXPECT_TRUE(ParseBrandFile("").empty());
    EXPECT_TRUE(ParseBrandFile("no devices here\n\n").empty());
}

TEST(AllFormatsFile, FirstLineIsTakenExactlyAsStored) {
    const Devices devices = ParseAllFormatsFile(" epub, Mobi ,PDF \nTXT\n");
    // The first line is taken unchanged as the formats of the one device "All Formats": no
    // trimming, no upper-casing, and later lines are ignored.
    EXPECT_EQ(devices, (Devices{{"All Formats", " epub, Mobi ,PDF "}}));
    EXPECT_EQ(SplitFormatList(devices.at(0).Formats), (Names{" epub", " Mobi ", "PDF "}));
}

TEST(AllFormatsFile, WithoutAnyLineGivesNoDevice) {
    EXPECT_TRUE(ParseAllFormatsFile("").empty());
}

TEST(AllFormatsFile, EmptyFirstLineGivesDeviceWithoutFormats) {
    // An empty first line still gives the device, with no formats, unlike an empty file, which
    // gives no device.
    EXPECT_EQ(ParseAllFormatsFile("\nEPUB\n"), (Devices{{"All Formats", ""}}));
}

// --- Reading files from a presets folder -------------------------------------------------------

std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct EncodingCase {
    const char* Name;
    std::string Bytes;
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.Name;
}

class EncodingTable : public ::testing::TestWithParam<EncodingCase> {};

// Every case holds the same two device lines, in another encoding or with other line ends.
TEST_P(EncodingTable, GivesTheSameDevices) {
    TTempDir dir;
    dir.WriteFile("Presets/Kobo.txt", GetParam().Bytes);
    // The nonzero index makes ReadPresets read the file named by the brand text, "Kobo.txt". Every
    // encoding and line-end row must give the same two devices, with the formats upper-cased.
    EXPECT_EQ(ReadPresets((dir.Path() / "Presets").string(), 18, "Kobo"),
              (Devices{{"Reader One", "EPUB,MOBI"}, {"Leseger\xC3\xA4t", "PDF"}}));
}

// Lone carriage returns, CR LF pairs and mixed ends all split lines, and the empty lines they make
// are skipped. A last line without a break is still read.
INSTANTIATE_TEST_SUITE_P(
    Files, EncodingTable,
    ::testing::Values(
        EncodingCase{"Utf8WithoutMark", "Reader One;epub,mobi\nLeseger\xC3\xA4t;pdf\n"},
        EncodingCase{"Utf8Mark", "\xEF\xBB\xBFReader One;epub,mobi\nLeseger\xC3\xA4t;pdf\n"},
        EncodingCase{"Utf16LittleEndianMark",
                     Utf16(u"Reader One;epub,mobi\r\nLeseger\u00E4t;pdf", false)},
        EncodingCase{"Utf16BigEndianMark",
                     Utf16(u"Reader One;epub,mobi\r\nLeseger\u00E4t;pdf", true)},
        EncodingCase{"CrLf", "Reader One;epub,mobi\r\nLeseger\xC3\xA4t;pdf\r\n"},
        EncodingCase{"LoneCr", "Reader One;epub,mobi\rLeseger\xC3\xA4t;pdf\r"},
        EncodingCase{"MixedLineEnds", "Reader One;epub,mobi\r\rLeseger\xC3\xA4t;pdf\n\r\n"},
        EncodingCase{"NoFinalLineBreak", "Reader One;epub,mobi\nLeseger\xC3\xA4t;pdf"}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

class PresetsFolder : public ::testing::Test {
protected:
    // The presets folder lies inside the temporary directory and does not exist until a file is
    // written into it.
    std::string Folder() const { return (FDir.Path() / "Presets").string(); }
    fs::path Write(const std::string& file, const std::string& bytes) const {
        return FDir.WriteFile("Presets/" + file, bytes);
    }

    TTempDir FDir;
};

TEST_F(PresetsFolder, BrandReadsFileNamedByItsText) {
    Write("Barnes and Noble.txt", "Nook;epub\n");
    EXPECT_EQ(ReadPresets(Folder(), 4, "Barnes and Noble"), (Devices{{"Nook", "EPUB"}}));
    // A trailing slash on the folder reads the same file.
    EXPECT_EQ(ReadPresets(Folder() + "/", 4, "Barnes and Noble"), (Devices{{"Nook", "EPUB"}}));
}

TEST_F(PresetsFolder, FirstBrandReadsAllFormatsFileWhateverItsText) {
    Write("All.txt", "epub, Mobi\nignored;line\n");
    Write("Amazon.txt", "Kindle;mobi\n");
    const Devices expected{{"All Formats", "epub, Mobi"}};
    EXPECT_EQ(ReadPresets(Folder(), 0, "All"), expected);
    // With index 0 the brand text plays no part: "Amazon" still reads the all-formats file, and
    // Amazon.txt is not read.
    EXPECT_EQ(ReadPresets(Folder(), 0, "Amazon"), expected);
}

TEST_F(PresetsFolder, AllFormatsFileDropsByteOrderMarkOnly) {
    // A big-endian UTF-16 file has its mark dropped and its text converted, but its first line
    // keeps its blanks and its case.
    Write("All.txt", Utf16(u" epub,PDF \r\nTXT", true));
    EXPECT_EQ(ReadPresets(Folder(), 0, "All"), (Devices{{"All Formats", " epub,PDF "}}));
}

TEST_F(PresetsFolder, EmptyAllFormatsFileGivesNoDevice) {
    Write("All.txt", "");
    EXPECT_TRUE(ReadPresets(Folder(), 0, "All").empty());
    // A UTF-8 byte order mark on its own counts as an empty file.
    Write("All.txt", "\xEF\xBB\xBF");
    EXPECT_TRUE(ReadPresets(Folder(), 0, "All").empty());
}

TEST_F(PresetsFolder, MissingFilesAreSilent) {
    // A missing folder, a missing all-formats file and a missing brand file all give nothing
    // without an error. An index of -1, meaning no brand is selected, also gives nothing.
    EXPECT_TRUE(ReadPresets(Folder(), 0, "All").empty()) << "no presets folder";
    Write("Sony.txt", "Reader;epub\n");
    EXPECT_TRUE(ReadPresets(Folder(), 0, "All").empty()) << "no all-formats file";
    EXPECT_TRUE(ReadPresets(Folder(), 18, "Kobo").empty()) << "no brand file";
    EXPECT_TRUE(ReadPresets(Folder(), -1, "Sony").empty()) << "no brand selected";
}

TEST_F(PresetsFolder, FolderNamedLikeFileCountsAsMissing) {
    // A directory with the file's name counts as missing rather than raising an error.
    fs::create_directories(fs::path(Folder()) / "Kobo.txt");
    fs::create_directories(fs::path(Folder()) / "All.txt");
    EXPECT_TRUE(ReadPresets(Folder(), 18, "Kobo").empty());
    EXPECT_TRUE(ReadPresets(Folder(), 0, "All").empty());
}

// A socket file exists but no one can open it, not even root.
class TBoundSocket {
public:
    explicit TBoundSocket(const std::string& path) : FFd(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must hold the path and its terminating zero, so a path of sizeof(sun_path)
        // bytes or more is refused before strcpy writes it.
        if (FFd < 0 || path.size() >= sizeof(address.sun_path))
            throw std::runtime_error("cannot make a socket at " + path);
        std::strcpy(address.sun_path, path.c_str());
        // Binding creates the socket file on disk; opening that file as a file fails with ENXIO,
        // which the test below expects in the message.
        if (bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            throw std::runtime_error("cannot bind a socket at " + path);
    }
    ~TBoundSocket() { close(FFd); }
    TBoundSocket(const TBoundSocket&) = delete;
    TBoundSocket& operator=(const TBoundSocket&) = delete;

private:
    int FFd;
};

// Runs the action and returns the message of the std::runtime_error it throws. If nothing is
// thrown it returns "(nothing thrown)", so a missing throw shows up as a mismatch. Other exception
// types are not caught here.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

TEST_F(PresetsFolder, FileThatCannotBeOpenedThrowsWithPathAndSystemText) {
    fs::create_directories(Folder());
    const std::string path = Folder() + "/Sony.txt";
    TBoundSocket socketFile(path);
    // The message holds the quoted path followed by the system's text for the error.
    EXPECT_EQ(ErrorOf([&] { ReadPresets(Folder(), 24, "Sony"); }),
              "Cannot open file \"" + path + "\". " + std::strerror(ENXIO));
}

TEST_F(PresetsFolder, AllFormatsFileWithoutReadPermissionThrows) {
    // The folder is opened to everyone so that an unprivileged user can reach it. Permission bits
    // do not stop a privileged user, so the check runs through HoldsAsUnprivilegedUser.
    FDir.OpenToEveryone();
    const fs::path path = Write("All.txt", "EPUB\n");
    fs::permissions(path, fs::perms::none);
    const std::string expected =
        "Cannot open file \"" + path.string() + "\". " + std::strerror(EACCES);
    EXPECT_TRUE(HoldsAsUnprivilegedUser(
        [&] { return ErrorOf([&] { ReadPresets(Folder(), 0, "All"); }) == expected; }));
}

// --- The presets that ship with the program ---------------------------------------------------

// The output formats of Calibre 6.13's ebook-convert (its output plug-ins' file types), each
// checked by converting a small text file to it. OEB is left out: it writes a folder of loose
// files, which no reader takes and the planner would name like a file.
const std::set<std::string> WritableFormats = {"AZW3", "DOCX", "EPUB", "FB2", "HTMLZ", "LIT",
                                               "LRF",  "MOBI", "PDB",  "PDF", "PMLZ",  "RB",
                                               "RTF",  "SNB",  "TCR",  "TXT", "TXTZ",  "ZIP"};

const std::string ShippedFolder = SHELFSHIFT_PRESETS_DIR;

// Reads the whole file as bytes, with no line-end translation, so carriage returns and a byte
// order mark can be checked.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedPresets, AllFormatsFileListsEveryWritableFormatOnce) {
    const Devices devices = ReadPresets(ShippedFolder, 0, "All");
    ASSERT_EQ(devices.size(), 1u);
    const Names names = SplitFormatList(devices[0].Formats);
    // Equal sets show that the same formats are listed, and equal sizes show that none is listed
    // twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), WritableFormats);
    EXPECT_EQ(names.size(), WritableFormats.size()) << devices[0].Formats;
}

TEST(ShippedPresets, EveryBrandHasDevicesWithWritableFormatsOnly) {
    for (std::size_t i = 1; i < PresetBrands.size(); ++i) {
        const std::string brand(PresetBrands[i]);
        SCOPED_TRACE(brand);
        const Devices devices = ReadPresets(ShippedFolder, static_cast<int>(i), brand);
        EXPECT_FALSE(devices.empty());
        std::set<std::string> deviceNames;
        for (const TDevicePreset& device : devices) {
            SCOPED_TRACE(device.Name);
            EXPECT_FALSE(device.Name.empty());
            EXPECT_TRUE(deviceNames.insert(device.Name).second) << "listed twice";
            const Names formats = SplitFormatList(device.Formats);
            EXPECT_FALSE(formats.empty());
            // A set no smaller than the list means the device names no format twice.
            EXPECT_EQ(std::set<std::string>(formats.begin(), formats.end()).size(), formats.size());
            for (const std::string& format : formats)
                EXPECT_TRUE(WritableFormats.contains(format)) << "'" << format << "'";
        }
    }
}

TEST(ShippedPresets, FilesAreBrandFilesInPlainUtf8WithEveryLineADevice) {
    // Beside the brand files: the device profiles, whose lines have a test of their own.
    std::set<std::string> expected{std::string(AllFormatsFile), std::string(DeviceProfilesFile)};
    for (std::size_t i = 1; i < PresetBrands.size(); ++i)
        expected.insert(std::string(PresetBrands[i]) + ".txt");
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(ShippedFolder)) {
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        found.insert(file);
        const std::string bytes = ReadBytes(entry.path());
        // Each shipped file must be plain UTF-8 without a mark, contain no carriage returns and
        // end with a line feed.
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.back(), '\n');
        if (file == AllFormatsFile || file == DeviceProfilesFile)
            continue;
        // A line without ";" would drop its device without a word.
        const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        EXPECT_EQ(ParseBrandFile(bytes).size(), lines);
    }
    // The folder must hold exactly the brand files, the all-formats file and the device profiles,
    // with nothing missing or extra.
    EXPECT_EQ(found, expected);
}

TEST(ShippedPresets, InitialFormatsAreWritable) {
    // Every format in the initial selection must be one the converter can write.
    for (const std::string_view format : InitialFormats)
        EXPECT_TRUE(WritableFormats.contains(std::string(format))) << format;
}

} // namespace
