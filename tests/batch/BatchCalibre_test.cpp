// The batch command with the real Calibre of Debian's calibre package, on the books Calibre
// ships (its quick-start guide in six languages).
#include "BatchProcess.h"
#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Calibre's tool folder is SHELFSHIFT_CALIBRE_BIN_DIR when that variable is set to a non-empty
// value, and /usr/bin otherwise.
std::string CalibreBin() {
    const char* bin = std::getenv("SHELFSHIFT_CALIBRE_BIN_DIR");
    return bin && *bin ? bin : "/usr/bin";
}

// Only .epub entries are kept, and they are sorted because directory_iterator promises no order;
// the tests then walk the books in a fixed sequence.
std::vector<fs::path> QuickStartBooks() {
    std::vector<fs::path> books;
    for (const auto& entry : fs::directory_iterator("/usr/share/calibre/quick_start"))
        if (entry.path().extension() == ".epub")
            books.push_back(entry.path());
    std::sort(books.begin(), books.end());
    return books;
}

// The "Title" field of ebook-meta's report; empty when there is none.
std::string MetaTitle(const fs::path& book) {
    // Both paths are put in single quotes for the shell, and ebook-meta's error output is
    // discarded, so only its report is parsed.
    const std::string command =
        "'" + CalibreBin() + "/ebook-meta' '" + book.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    ::pclose(pipe);
    std::size_t at = 0;
    // A last line without a newline still counts: find returns npos there, and min clamps end to
    // the text's size.
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        const std::size_t colon = line.find(':');
        // The key is the text before the first colon with trailing spaces cut, so a padded "Title
        // : X" matches and yields X, the value after the spaces that follow the colon.
        if (colon != std::string::npos &&
            line.substr(0, line.find_last_not_of(' ', colon - 1) + 1) == "Title")
            return line.substr(line.find_first_not_of(' ', colon + 1));
        at = end + 1;
    }
    return {};
}

class BatchCalibre : public testing::Test {
protected:
    void SetUp() override {
        // The test is skipped, not failed, on a machine that lacks the converter or the
        // quick-start books.
        if (!fs::exists(CalibreBin() + "/ebook-convert") || QuickStartBooks().empty())
            GTEST_SKIP() << "Calibre and its quick-start books are not installed";
    }
    TBatchResult Run(std::vector<std::string> args) {
        // The output and log folders are prepended, both inside the temporary folder, so every run
        // writes only below it.
        args.insert(args.begin(),
                    {"-o", Out().string(), "--log-dir", (Temp.Path() / "logs").string()});
        return RunBatch(SHELFSHIFT_BATCH_PATH, args, Temp.Path());
    }
    fs::path Out() const { return Temp.Path() / "out"; }

    TTempDir Temp;
};

TEST_F(BatchCalibre, ConvertsTheQuickStartBooksByFormatAndSkipsThemAfterwards) {
    TBatchResult result = Run({"--format", "azw3", "-j", "2", "/usr/share/calibre/quick_start"});
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    for (const fs::path& book : QuickStartBooks()) {
        const fs::path output = Out() / book.filename().replace_extension(".azw3");
        ASSERT_TRUE(fs::exists(output)) << output;
        EXPECT_EQ(MetaTitle(output), MetaTitle(book)) << output;
    }
    // One output's time is kept so the second run, which names the format in capitals, can be
    // shown not to rewrite it.
    const auto written = fs::last_write_time(Out() / "eng.azw3");
    TBatchResult again =
        Run({"--format", "AZW3", "--skip-existing", "/usr/share/calibre/quick_start"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    // The six skipped are the quick-start books that the first run converted.
    EXPECT_NE(again.Out.find("Nothing to convert. Skipped: 6."), std::string::npos) << again.Out;
    EXPECT_EQ(fs::last_write_time(Out() / "eng.azw3"), written);
}

TEST_F(BatchCalibre, ConvertsByPresetAndRetriesABrokenBookFromTheList) {
    const fs::path english = "/usr/share/calibre/quick_start/eng.epub";
    const fs::path broken = Temp.WriteFile("books/broken.epub", "this is no e-book\n");
    TBatchResult result =
        Run({"--preset", "amazon/KINDLE 2", "--no-warm", english.string(), broken.string()});
    // One book converts and one fails, and that mix must end with status 1.
    EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
    EXPECT_EQ(MetaTitle(Out() / "eng.mobi"), MetaTitle(english));
    EXPECT_FALSE(fs::exists(Out() / "broken.mobi"));
    const fs::path failed = Temp.Path() / "logs" / "failed.txt";
    // failed.txt lists one source path per line; here the broken book is its only line.
    ASSERT_EQ(ReadAll(failed), broken.string() + "\n");
    // Calibre's own words about the broken book are in its error block.
    EXPECT_NE(ReadAll(Temp.Path() / "logs" / "errors" / "1.log").find("Traceback"),
              std::string::npos);

    // The broken file is overwritten in place by a real book, so the retry from the copied list,
    // with the preset name in another case, must now produce broken.mobi.
    fs::copy_file("/usr/share/calibre/quick_start/fra.epub", broken,
                  fs::copy_options::overwrite_existing);
    fs::copy_file(failed, Temp.Path() / "retry.txt");
    TBatchResult retry =
        Run({"--preset", "Amazon/Kindle 2", "--from", (Temp.Path() / "retry.txt").string()});
    EXPECT_EQ(retry.Status, 0) << retry.Out << retry.Err;
    EXPECT_EQ(MetaTitle(Out() / "broken.mobi"),
              MetaTitle("/usr/share/calibre/quick_start/fra.epub"));
}

} // namespace
