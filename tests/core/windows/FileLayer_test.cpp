// The file layer on Windows: paths are UTF-8 throughout the program and reach the system as
// UTF-16; folders and files held by another program give the system's words.
#include "TempDir.h"
#include "core/sources/RecursiveSearch.h"
#include "core/sources/SourceFile.h"
#include "core/util/TextFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// A path from UTF-8 bytes and back, without the system's code page in between.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// Writes bytes under a UTF-8 name in dir and returns the full path in UTF-8, the form the code
// under test takes.
std::string Write(const TTempDir& dir, const std::string& name, const std::string& bytes) {
    const fs::path path = dir.Path() / PathOf(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8Of(path);
}

const std::string kBookName = "\xc3\xa9t\xc3\xa9 \xe6\x9c\xac.epub"; // "été 本.epub"

TEST(WindowsFileLayer, ReadsAFileWhoseNameIsNotInTheCodePage) {
    const TTempDir dir;
    // The file starts with a UTF-8 mark, which ReadTextFile drops.
    const std::string path = Write(dir, "\xe6\x9c\xac.txt", "\xEF\xBB\xBFtext\n");
    EXPECT_EQ(ReadTextFile(path), "text\n");
    EXPECT_EQ(TextFileProblem(path), std::nullopt);
}

TEST(WindowsFileLayer, FolderIsNotARegularFile) {
    const TTempDir dir;
    const std::string folder = Utf8Of(dir.Path());
    const std::string expected = "Cannot open file \"" + folder + "\". Not a regular file";
    EXPECT_EQ(TextFileProblem(folder), expected);
    try {
        ReadTextFile(folder);
        ADD_FAILURE() << "a folder was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
}

// Absence is not reported as a problem here; the failure shows only when the file is read.
TEST(WindowsFileLayer, MissingFileHasNoProblemButCannotBeRead) {
    const TTempDir dir;
    const std::string path = Utf8Of(dir.Path() / "missing.txt");
    EXPECT_EQ(TextFileProblem(path), std::nullopt);
    EXPECT_THROW(ReadTextFile(path), std::runtime_error);
}

// One CheckSourceFile case: File, when not empty, is written with Bytes in a fresh folder, and
// Asked is the name checked there, so MissingBook asks for a file that was never written.
struct TSourceCase {
    const char* Name;
    std::string File; // written with Bytes, unless empty
    std::string Bytes;
    std::string Asked; // the name checked
    TSourceCheck Check;
    std::uint64_t Size;
};

// An empty file is refused as scEmpty with size 0 rather than accepted.
const TSourceCase kSourceCases[] = {
    {"BookWithAWideName", kBookName, "12345", kBookName, scAccepted, 5},
    {"EmptyBook", "empty.epub", "", "empty.epub", scEmpty, 0},
    {"MissingBook", "", "", "gone.epub", scMissing, 0},
};

class TWindowsSourceFile : public ::testing::TestWithParam<TSourceCase> {};

TEST_P(TWindowsSourceFile, IsCheckedByItsUtf16Path) {
    const TTempDir dir;
    if (!GetParam().File.empty())
        Write(dir, GetParam().File, GetParam().Bytes);
    // The path is built from the UTF-8 name through PathOf and passed back as UTF-8, so the wide
    // name must survive both conversions.
    const TSourceFileInfo info = CheckSourceFile(Utf8Of(dir.Path() / PathOf(GetParam().Asked)));
    EXPECT_EQ(info.Check, GetParam().Check);
    EXPECT_EQ(info.Size, GetParam().Size);
}

INSTANTIATE_TEST_SUITE_P(Cases, TWindowsSourceFile, ::testing::ValuesIn(kSourceCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(WindowsSourceFile, FolderNamedLikeABookIsMissing) {
    const TTempDir dir;
    fs::create_directory(dir.Path() / "folder.epub");
    // A folder is not taken as a book; it reports scMissing, just like an absent file.
    EXPECT_EQ(CheckSourceFile(Utf8Of(dir.Path() / "folder.epub")).Check, scMissing);
}

// Another program holding the book without sharing it: the book is unreadable, in the
// system's words, and the intake goes on.
TEST(WindowsSourceFile, BookHeldByAnotherProgramIsUnreadable) {
    const TTempDir dir;
    const std::string path = Write(dir, kBookName, "12345");
    // Share mode 0 denies every other open, so CheckSourceFile's own open fails with a sharing
    // violation.
    const HANDLE held = ::CreateFileW(PathOf(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const TSourceFileInfo info = CheckSourceFile(path);
    ::CloseHandle(held);
    EXPECT_EQ(info.Check, scUnreadable);
    // The error text is the program's own prefix followed by the system's message for that code.
    EXPECT_EQ(info.Error, "Cannot open file \"" + path + "\". " +
                              std::system_category().message(ERROR_SHARING_VIOLATION));
}

// A folder's books before its sub-folders', in natural order, whatever their names' script.
TEST(WindowsRecursiveSearch, FindsBooksWithWideNamesFolderBeforeSubFolders) {
    const TTempDir dir;
    Write(dir, "Book 10.epub", "x");
    Write(dir, "Book 2.epub", "x");
    Write(dir, "notes.txt", "x");
    fs::create_directory(dir.Path() / PathOf("\xe6\x9c\xac"));
    Write(dir, "\xe6\x9c\xac/" + kBookName, "x");
    // Matches picks books by name, and OnFindFile collects each full path in the order it is
    // found.
    TRecursiveSearch search;
    search.Matches = [](const std::string& name) { return name.ends_with(".epub"); };
    std::vector<std::string> found;
    search.OnFindFile = [&](const std::string& path) { found.push_back(path); };
    const std::string root = Utf8Of(dir.Path());
    search.Search(root);
    // Book 2 comes before Book 10, so numbers compare by value; notes.txt is filtered out, and the
    // sub-folder's book comes last, joined with forward slashes.
    EXPECT_EQ(found, (std::vector<std::string>{root + "/Book 2.epub", root + "/Book 10.epub",
                                               root + "/\xe6\x9c\xac/" + kBookName}));
}

TEST(WindowsRecursiveSearch, MissingFolderIsSkippedInTheSystemsWords) {
    const TTempDir dir;
    TRecursiveSearch search;
    std::vector<std::string> skipped;
    // OnSkipFolder receives the folder and the system error, and Search must not throw for a
    // folder it cannot open.
    search.OnSkipFolder = [&](const std::string& folder, std::error_code error) {
        skipped.push_back(folder + ": " + error.message());
    };
    const std::string missing = Utf8Of(dir.Path() / "gone");
    search.Search(missing);
    // A missing folder reports ERROR_PATH_NOT_FOUND, in the system's own message text.
    EXPECT_EQ(skipped, std::vector<std::string>{
                           missing + ": " + std::system_category().message(ERROR_PATH_NOT_FOUND)});
}

} // namespace
