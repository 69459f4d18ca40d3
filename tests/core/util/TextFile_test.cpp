/*
 * Checks that ReadTextFile turns files with or without a byte order mark, in UTF-8 or either
 * UTF-16 byte order, into the same UTF-8 text. It also checks that ReadTextFile and
 * TextFileProblem refuse anything that is not a regular file with one shared message. Each table
 * row names its test instance through the Name field.
 */
#include "TempDir.h"
#include "core/util/TextFile.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

struct BomCase {
    const char* Name;
    std::string Bytes;
};

class BomTable : public ::testing::TestWithParam<BomCase> {};

TEST_P(BomTable, ReadsAsUtf8) {
    TTempDir dir;
    const auto path = dir.WriteFile("f.txt", GetParam().Bytes);
    // Every row must yield the NoMark row's bytes, so a mark is dropped, a second mark right after
    // the first is dropped too, and UTF-16 text comes back as UTF-8.
    EXPECT_EQ(ReadTextFile(path.string()), "A\xC3\xA9\n");
}

// The UTF-16 rows pass an explicit length because their bytes hold NULs, which would end a plain C
// string early: 2 mark bytes plus 6 text bytes give 8, and two marks plus the text give 10.
INSTANTIATE_TEST_SUITE_P(Encodings, BomTable,
                         ::testing::Values(BomCase{"NoMark", "A\xC3\xA9\n"},
                                           BomCase{"Utf8", "\xEF\xBB\xBF"
                                                           "A\xC3\xA9\n"},
                                           BomCase{"Utf16LE", std::string("\xFF\xFE"
                                                                          "A\0\xE9\0\n\0",
                                                                          8)},
                                           BomCase{"Utf16BE",
                                                   std::string("\xFE\xFF\0A\0\xE9\0\n", 8)},
                                           BomCase{"TwoUtf8Marks", "\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                   "A\xC3\xA9\n"},
                                           BomCase{"Utf16ThenAMark", std::string("\xFF\xFE\xFF\xFE"
                                                                                 "A\0\xE9\0\n\0",
                                                                                 10)}),
                         [](const auto& paramInfo) { return paramInfo.param.Name; });

// Files that might never end or never open are refused at once, naming the file.
TEST(ReadTextFile, RefusesWhatIsNotARegularFile) {
    TTempDir dir;
    const std::string pipe = (dir.Path() / "settings.ini").string();
    // A named pipe would leave an open waiting until some writer came, which is why it is among
    // the paths that must be refused.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero"), dir.Path().string()}) {
        try {
            ReadTextFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot open file \"" + path + "\". Not a regular file")
                << path;
        }
        EXPECT_EQ(TextFileProblem(path), "Cannot open file \"" + path + "\". Not a regular file");
    }
    // Neither a missing file nor a plain one is reported as a problem; those are left to the
    // reading itself.
    EXPECT_EQ(TextFileProblem((dir.Path() / "missing.ini").string()), std::nullopt);
    EXPECT_EQ(TextFileProblem(dir.WriteFile("plain.ini", "a=1").string()), std::nullopt);
}
