// Replacing and moving files on Windows: by UTF-16 paths, over an existing file, and leaving
// nothing behind when a step fails.
#include "TempDir.h"
#include "core/util/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// Builds a path from UTF-8 bytes through u8string, so no code page conversion touches the name;
// Utf8Of below does the reverse.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts what is in the folder, so a temporary file left beside the target would show as an extra
// entry.
std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

const std::string kWideName = "\xe6\x9c\xac settings.ini"; // "本 settings.ini"

struct TReplaceCase {
    const char* Name;
    bool OldFile;
};

class TWindowsReplaceFile : public ::testing::TestWithParam<TReplaceCase> {};

// The old content is longer than the new, so any leftover old bytes would show up in Contents; a
// single entry afterwards means no temporary file remains.
TEST_P(TWindowsReplaceFile, LeavesTheNewBytesAndNoTemporaryFile) {
    const TTempDir dir;
    const fs::path path = dir.Path() / PathOf(kWideName);
    if (GetParam().OldFile)
        std::ofstream(path, std::ios::binary) << "old bytes, longer than the new";
    ASSERT_TRUE(ReplaceFileAtomically(Utf8Of(path), "new"));
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TWindowsReplaceFile,
                         ::testing::Values(TReplaceCase{"NoOldFile", false},
                                           TReplaceCase{"OverAnOldFile", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The parent folder does not exist, so the write fails and nothing is created, not even the
// missing folder.
TEST(WindowsReplaceFile, MissingFolderFailsAndCreatesNothing) {
    const TTempDir dir;
    EXPECT_FALSE(ReplaceFileAtomically(Utf8Of(dir.Path() / "gone" / "settings.ini"), "new"));
    EXPECT_EQ(EntryCount(dir.Path()), 0u);
}

// A program holding the old file without letting anyone delete it: the old file stays whole
// and the new bytes leave no file behind.
TEST(WindowsReplaceFile, OldFileHeldByAnotherProgramStaysWhole) {
    const TTempDir dir;
    const fs::path path = dir.Path() / PathOf(kWideName);
    std::ofstream(path, std::ios::binary) << "old";
    // Sharing only reading means other opens that ask for write or delete access fail while this
    // handle is held.
    const HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const bool replaced = ReplaceFileAtomically(Utf8Of(path), "new");
    ::CloseHandle(held);
    // The handle is closed right after the call, so the checks that follow and the folder's
    // removal find the file free.
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(WindowsMoveFile, RenamesOverAnExistingBook) {
    const TTempDir dir;
    const fs::path source = dir.Path() / "work" / PathOf(kWideName);
    const fs::path target = dir.Path() / PathOf(kWideName);
    fs::create_directory(dir.Path() / "work");
    std::ofstream(source, std::ios::binary) << "converted";
    std::ofstream(target, std::ios::binary) << "older output";
    // MoveFileInPlace returns an error code, so false means success: the target's old content is
    // replaced and the source is gone.
    EXPECT_FALSE(MoveFileInPlace(Utf8Of(source), Utf8Of(target)));
    EXPECT_EQ(Contents(target), "converted");
    EXPECT_FALSE(fs::exists(source));
}

TEST(WindowsMoveFile, MissingSourceIsTheSystemsError) {
    const TTempDir dir;
    const std::error_code error =
        MoveFileInPlace(Utf8Of(dir.Path() / "gone.epub"), Utf8Of(dir.Path() / "book.epub"));
    // The failure comes back as the Windows error code in the system category, not as a generic
    // one.
    EXPECT_EQ(error, std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
    EXPECT_EQ(EntryCount(dir.Path()), 0u);
}

} // namespace
