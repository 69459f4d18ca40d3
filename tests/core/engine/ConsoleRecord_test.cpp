// The record of a conversion's console output: a bounded tail in memory, the whole output in a
// file, over-long lines included.
#include "TempDir.h"
#include "core/engine/ConsoleRecord.h"
#include "core/process/ConsoleLines.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

    // The files in the record's folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Folder, ec))
            names.push_back(entry.path().string());
        return names;
    }
};

} // namespace

TEST_F(ConsoleRecordTest, AShortOutputIsKeptWholeInTheBlockAndInTheFile) {
    Record.Begin(Folder, "Sci-Fi/a.epub");
    Record.Add("10%", true);
    Record.Add("100%", false); // a carriage return rewrote the line
    Record.Add("done", true);
    EXPECT_EQ(Record.Keep(), (std::vector<std::string>{"100%", "done"}));
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(fs::path(files[0]).filename().string().starts_with("a.epub-")) << files[0];
    EXPECT_EQ(Contents(files[0]), "100%\ndone\n");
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
    const std::vector<std::string> block = Record.Keep();
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    const std::string& file = files[0];
    ASSERT_EQ(block.size(), c.Kept + 1);
    EXPECT_EQ(block[0],
              "(" + std::to_string(c.Lines - c.Kept) + " earlier lines are in " + file + ")");
    EXPECT_TRUE(block.back().starts_with(std::to_string(c.Lines - 1)));
    EXPECT_EQ(Contents(file), whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleRecordBound, ::testing::ValuesIn(kBoundCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Most conversions succeed with a few kilobytes of output: they make no file at all.
TEST_F(ConsoleRecordTest, AShortSuccessMakesNoFile) {
    Record.Begin(Folder, "a.epub");
    for (int i = 0; i < 100; ++i)
        Record.Add("fine", true);
    EXPECT_TRUE(Record.FilePath().empty());
    Record.Discard();
    EXPECT_TRUE(Files().empty());
}

// A long output goes to the file as it comes, in pieces; a success removes the file.
TEST_F(ConsoleRecordTest, DiscardRemovesTheFileOfALongOutput) {
    Record.Begin(Folder, "a.epub");
    const std::string line(1000, 'x');
    std::size_t added = 0;
    while (added < 2 * TConsoleRecord::kPieceBytes) {
        Record.Add(line, true);
        added += line.size() + 1;
    }
    const std::string file = Record.FilePath();
    ASSERT_FALSE(file.empty());
    EXPECT_GE(fs::file_size(file), TConsoleRecord::kPieceBytes);
    Record.Discard();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(Files().empty());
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
    for (std::size_t i = 0; i <= TConsoleRecord::kTailLines; ++i)
        Record.Add("line", true);
    const std::vector<std::string> block = Record.Keep();
    EXPECT_TRUE(Record.FilePath().empty());
    ASSERT_EQ(block.size(), TConsoleRecord::kTailLines + 1);
    EXPECT_TRUE(block[0].starts_with("(1 earlier lines are lost: ")) << block[0];
    EXPECT_TRUE(block[0].ends_with(GetParam().Reason)) << block[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleRecordWithoutFile, ::testing::ValuesIn(kNoFileCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

namespace {

struct TLongLineCase {
    const char* Name;
    std::string Output;
    std::size_t ChunkBytes; // as the runner hands the bytes to the line assembly
};

std::string Repeated(char byte, std::size_t count) {
    return std::string(count, byte);
}

const TLongLineCase kLongLineCases[] = {
    {"EndlessLineInSlices", Repeated('x', 100000) + "end", 1024},
    {"EndlessLineInOneChunk", Repeated('x', 100000) + "end", 200000},
    {"LongLinesBetweenShortOnes",
     "first\n" + Repeated('y', 40000) + "\nmiddle\n" + Repeated('z', 50000) + "\nlast\n", 1024},
    {"LongLinesBackToBackInOneChunk",
     Repeated('y', 40000) + "\n" + Repeated('z', 50000) + "\n" + Repeated('w', 30000), 200000},
};

class ConsoleRecordLongLines : public ConsoleRecordTest,
                               public ::testing::WithParamInterface<TLongLineCase> {};

} // namespace

// A line without end is cut to its last bytes for the block, but the file holds it whole, and
// the block says where.
TEST_P(ConsoleRecordLongLines, TheFileHoldsTheWholeLines) {
    const TLongLineCase& c = GetParam();
    Record.Begin(Folder, "a.epub");
    std::vector<std::string> delivered;
    const TReadEvent onRead = [&](const std::string& line, bool startsOnNewLine) {
        Record.Add(line, startsOnNewLine);
    };
    const TCutEvent onCut = [&](std::string_view front, bool ofNewLine) {
        Record.AddCut(front, ofNewLine);
    };
    TConsoleLines lines;
    const TLineTarget target{delivered, onRead, &onCut};
    for (std::size_t at = 0; at < c.Output.size(); at += c.ChunkBytes)
        lines.Parse(std::string_view(c.Output).substr(at, c.ChunkBytes), target);
    lines.DeliverRest(target);

    const std::vector<std::string> block = Record.Keep();
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 1u);
    // The last line ends in the file, also when it is the empty one after a final line feed.
    const std::string whole = c.Output + "\n";
    const std::string kept = Contents(files[0]);
    EXPECT_EQ(kept.size(), whole.size());
    EXPECT_TRUE(kept == whole) << "the file differs from the output";
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], "(the whole of each cut line is in " + files[0] + ")");
    for (const std::string& line : block)
        EXPECT_LE(line.size(), TConsoleLines::kCutMark.size() + TConsoleLines::kMaxLineBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleRecordLongLines, ::testing::ValuesIn(kLongLineCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
