// The record of a conversion's console output: a bounded tail in memory, the whole output in a
// file.
#include "TempDir.h"
#include "core/engine/ConsoleRecord.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ConsoleRecordTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TConsoleRecord Record;
    std::string Folder = (Dir.Path() / "cache" / "output").string();
};

} // namespace

TEST_F(ConsoleRecordTest, AShortOutputIsKeptWholeInTheBlockAndInTheFile) {
    Record.Begin(Folder, "Sci-Fi/a.epub");
    Record.Add("10%", true);
    Record.Add("100%", false); // a carriage return rewrote the line
    Record.Add("done", true);
    const std::string file = Record.FilePath();
    EXPECT_TRUE(fs::path(file).filename().string().starts_with("a.epub-")) << file;
    EXPECT_EQ(Record.Keep(), (std::vector<std::string>{"100%", "done"}));
    EXPECT_EQ(Contents(file), "100%\ndone\n");
}

struct TBoundCase {
    const char* Name;
    std::size_t Lines;
    std::size_t LineBytes;
    std::size_t Kept; // lines left in the tail
};

const TBoundCase kBoundCases[] = {
    {"ManyShortLines", TConsoleRecord::kTailLines * 3, 10, TConsoleRecord::kTailLines},
    {"FewLongLines", 40, 100 * 1024, TConsoleRecord::kTailBytes / (100 * 1024)},
};

class ConsoleRecordBound : public ConsoleRecordTest,
                           public ::testing::WithParamInterface<TBoundCase> {};

// The tail keeps the last lines within its bounds; the first line of the block names the file
// that holds every line.
TEST_P(ConsoleRecordBound, KeepsTheLastLinesAndTheFileHoldsAll) {
    const TBoundCase& c = GetParam();
    Record.Begin(Folder, "a.epub");
    std::string whole;
    for (std::size_t i = 0; i < c.Lines; ++i) {
        std::string line = std::to_string(i);
        line.resize(c.LineBytes, '.');
        Record.Add(line, true);
        whole += line + "\n";
    }
    const std::string file = Record.FilePath();
    const std::vector<std::string> block = Record.Keep();
    ASSERT_EQ(block.size(), c.Kept + 1);
    EXPECT_EQ(block[0],
              "(" + std::to_string(c.Lines - c.Kept) + " earlier lines are in " + file + ")");
    EXPECT_TRUE(block.back().starts_with(std::to_string(c.Lines - 1)));
    EXPECT_EQ(Contents(file), whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleRecordBound, ::testing::ValuesIn(kBoundCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ConsoleRecordTest, DiscardRemovesTheFile) {
    Record.Begin(Folder, "a.epub");
    Record.Add("fine", true);
    const std::string file = Record.FilePath();
    ASSERT_TRUE(fs::exists(file));
    Record.Discard();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(Record.FilePath().empty());
}

struct TNoFileCase {
    const char* Name;
    bool NoFolder;      // else the folder cannot be made
    const char* Reason; // how the line that says so ends
};

const TNoFileCase kNoFileCases[] = {
    {"FolderCannotBeMade", false, "/cache/output)"},
    {"NoCacheFolder", true, "there is no cache folder)"},
};

class ConsoleRecordWithoutFile : public ConsoleRecordTest,
                                 public ::testing::WithParamInterface<TNoFileCase> {};

TEST_P(ConsoleRecordWithoutFile, TheBlockSaysTheEarlierLinesAreLost) {
    Dir.WriteFile("cache", "a file where the folder should be");
    Record.Begin(GetParam().NoFolder ? "" : Folder, "a.epub");
    EXPECT_TRUE(Record.FilePath().empty());
    for (std::size_t i = 0; i <= TConsoleRecord::kTailLines; ++i)
        Record.Add("line", true);
    const std::vector<std::string> block = Record.Keep();
    ASSERT_EQ(block.size(), TConsoleRecord::kTailLines + 1);
    EXPECT_TRUE(block[0].starts_with("(1 earlier lines are lost: ")) << block[0];
    EXPECT_TRUE(block[0].ends_with(GetParam().Reason)) << block[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleRecordWithoutFile, ::testing::ValuesIn(kNoFileCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
