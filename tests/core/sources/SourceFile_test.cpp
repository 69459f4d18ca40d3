/*
 * Tests `CheckSourceFile`, which sorts a path into accepted, empty, missing or unreadable,
 * together with the file's size and, for unreadable, an error text. Links are followed. Only a
 * non-empty regular file is accepted; folders, pipes, dangling links and absent paths all count as
 * missing. The unreadable case is checked through `HoldsAsUnprivilegedUser`.
 */
#include "TempDir.h"
#include "Unprivileged.h"
#include "core/sources/SourceFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SourceFile, AcceptsOnlyNonEmptyRegularFilesFollowingLinks) {
    TTempDir dir;
    const auto book = dir.WriteFile("a.epub", "12345");
    const auto empty = dir.WriteFile("empty.epub", "");
    fs::create_directory(dir.Path() / "folder.epub");
    fs::create_symlink(book, dir.Path() / "link.epub");
    fs::create_symlink(dir.Path() / "gone.epub", dir.Path() / "dangling.epub");
    // The pipe shows that a special file with a book extension is not taken as a book.
    ASSERT_EQ(mkfifo((dir.Path() / "pipe.epub").c_str(), 0600), 0);

    struct Case {
        fs::path Path;
        TSourceCheck Check;
        std::uint64_t Size;
    };
    // A link reports the size of its target (5). Every case that is not accepted reports a size of
    // 0.
    for (const Case& c : {Case{book, scAccepted, 5}, Case{dir.Path() / "link.epub", scAccepted, 5},
                          Case{empty, scEmpty, 0}, Case{dir.Path() / "folder.epub", scMissing, 0},
                          Case{dir.Path() / "dangling.epub", scMissing, 0},
                          Case{dir.Path() / "pipe.epub", scMissing, 0},
                          Case{dir.Path() / "none.epub", scMissing, 0}}) {
        const TSourceFileInfo info = CheckSourceFile(c.Path.string());
        EXPECT_EQ(info.Check, c.Check) << c.Path;
        EXPECT_EQ(info.Size, c.Size) << c.Path;
    }
}

namespace {

// The error CheckSourceFile reports for path, or "" when the file is not unreadable.
std::string CheckMessage(const std::string& path) {
    const TSourceFileInfo info = CheckSourceFile(path);
    // Gives back the error only for `scUnreadable`, so any other result compares unequal to the
    // expected message.
    return info.Check == scUnreadable ? info.Error : std::string{};
}

} // namespace

TEST(SourceFile, UnopenableFileIsUnreadableWithPathAndReason) {
    TTempDir dir;
    dir.OpenToEveryone();
    const auto book = dir.WriteFile("locked.epub", "x");
    // With no permission bits at all, opening the file fails even though it exists.
    fs::permissions(book, fs::perms::none);
    // The message quotes the full path in double quotes and then adds the system's reason after a
    // full stop.
    const std::string expected = "Cannot open file \"" + book.string() + "\". Permission denied";
    EXPECT_TRUE(HoldsAsUnprivilegedUser([&] { return CheckMessage(book.string()) == expected; }));
}
