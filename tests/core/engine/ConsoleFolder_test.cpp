// The bound of the folder that keeps the whole output of failed conversions.
#include "TempDir.h"
#include "core/engine/ConsoleFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct TPruneCase {
    const char* Name;
    std::vector<std::uintmax_t> Sizes; // newest first
    std::size_t MaxFiles;
    std::uintmax_t MaxBytes;
    std::size_t Kept; // the newest files that stay
};

const TPruneCase kPruneCases[] = {
    {"WithinBothBounds", {10, 10, 10}, 5, 100, 3},
    {"TooManyFiles", {1, 1, 1, 1, 1}, 3, 100, 3},
    {"TooManyBytes", {40, 40, 40, 10}, 10, 100, 2},
    {"BytesExactlyAtTheBound", {50, 50, 1}, 10, 100, 2},
    {"NewestAloneTooBig", {150, 10}, 10, 100, 0},
};

class PruneConsoleFolderTest : public ::testing::TestWithParam<TPruneCase> {
protected:
    TTempDir Dir;
};

} // namespace

// The newest files stay while they fit both bounds; from the first that does not, every older
// one goes. Files that are not console outputs are not touched.
TEST_P(PruneConsoleFolderTest, KeepsTheNewestWithinTheBounds) {
    const TPruneCase& c = GetParam();
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < c.Sizes.size(); ++i) {
        // Named against their age, so that the order of names tells nothing.
        const fs::path file =
            Dir.WriteFile("out/book" + std::to_string(c.Sizes.size() - i) + "-AbC123.txt", "");
        fs::resize_file(file, c.Sizes[i]);
        fs::last_write_time(file, now - std::chrono::hours(i + 1));
        files.push_back(file);
    }
    const fs::path other = Dir.WriteFile("out/notes.md", std::string(1000, 'n'));
    const fs::path inner = Dir.WriteFile("out/inner/a-AbC123.txt", std::string(1000, 'n'));

    PruneConsoleFolder((Dir.Path() / "out").string(), c.MaxFiles, c.MaxBytes);

    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(fs::exists(files[i]), i < c.Kept) << files[i];
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(inner));
}

INSTANTIATE_TEST_SUITE_P(Cases, PruneConsoleFolderTest, ::testing::ValuesIn(kPruneCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PruneConsoleFolder, AMissingFolderIsNoError) {
    const TTempDir dir;
    PruneConsoleFolder((dir.Path() / "missing").string());
    PruneConsoleFolder("");
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}
