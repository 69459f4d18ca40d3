// The work folder of a run: what a later run removes of earlier ones, and how a finished
// conversion's output reaches its final name, on the same file system or another one.
#include "TempDir.h"
#include "core/engine/WorkFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Another program that holds the lock of a run folder, as a running Shelfshift does.
class TLockHolder {
public:
    explicit TLockHolder(const fs::path& lock) {
        const fs::path ready = lock.parent_path() / "held";
        FPid = ::fork();
        if (FPid == 0) {
            // A group of its own: flock runs the holder as its child, which must go with it.
            ::setpgid(0, 0);
            ::execlp("flock", "flock", lock.c_str(), "sh", "-c", ": > \"$0\"; exec sleep 300",
                     ready.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !fs::exists(ready); ++i)
            std::this_thread::sleep_for(10ms);
        fs::remove(ready);
    }
    ~TLockHolder() {
        ::kill(-FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

private:
    pid_t FPid;
};

class WorkFolderTest : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Out() const { return (Dir.Path() / "out").string(); }
    fs::path Area() const { return Dir.Path() / "out" / kWorkFolderName; }
};

} // namespace

TEST_F(WorkFolderTest, ConversionFoldersAreNewAndEmptyAndGoWithTheRun) {
    fs::create_directories(Out());
    std::string first;
    {
        TWorkFolder work;
        work.Reset(Out());
        first = work.NewConversionFolder();
        const std::string second = work.NewConversionFolder();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::is_empty(first));
        EXPECT_EQ(fs::path(first).parent_path().parent_path(), Area());
        Dir.WriteFile(fs::relative(first, Dir.Path()).string() + "/left.mobi", "part");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(Area())); // nothing else was in it
}

TEST_F(WorkFolderTest, ARunRemovesWhatEndedProgramsLeftButNotWhatARunningOneHolds) {
    const fs::path killed = Dir.WriteFile("out/.shelfshift-work/run-killed/3/a.mobi", "part");
    Dir.WriteFile("out/.shelfshift-work/run-killed/lock", "");
    const fs::path unlocked = Dir.WriteFile("out/.shelfshift-work/run-early/1/b.mobi", "part");
    const fs::path held = Dir.WriteFile("out/.shelfshift-work/run-held/1/c.mobi", "part");
    const TLockHolder holder(Dir.WriteFile("out/.shelfshift-work/run-held/lock", ""));

    TWorkFolder work;
    work.Reset(Out());
    EXPECT_FALSE(fs::exists(killed.parent_path().parent_path()));
    EXPECT_FALSE(fs::exists(unlocked.parent_path().parent_path()));
    EXPECT_TRUE(fs::exists(held));
}

TEST_F(WorkFolderTest, AFailedRunFolderIsNamedInTheError) {
    Dir.WriteFile("out", "a file where the output folder should be");
    TWorkFolder work;
    work.Reset(Out());
    try {
        work.NewConversionFolder();
        FAIL() << "made a folder inside a file";
    } catch (const std::system_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Can not create folder " + Area().string()))
            << e.what();
    }
}

struct TPlaceCase {
    const char* Name;
    const char* Bytes; // null: nothing written
    bool Placed;
};

const TPlaceCase kPlaceCases[] = {
    {"Book", "book", true},
    {"Missing", nullptr, false},
    {"Empty", "", false},
};

class PlaceOutputTest : public WorkFolderTest, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(PlaceOutputTest, MovesOnlyABook) {
    const fs::path work = Dir.Path() / "work" / "a.mobi";
    fs::create_directories(work.parent_path());
    if (GetParam().Bytes)
        Dir.WriteFile("work/a.mobi", GetParam().Bytes);
    // An earlier book of the same name is replaced, as the converter itself would replace it.
    const fs::path final = Dir.WriteFile("out/a.mobi", "old");
    const auto problem = PlaceOutput(work.string(), final.string());
    EXPECT_EQ(problem.has_value(), !GetParam().Placed);
    if (problem) {
        EXPECT_EQ(*problem, "No output file was written: " + final.string());
    }
    EXPECT_EQ(fs::file_size(final), GetParam().Placed ? 4u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceOutputTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

namespace {

// Where the final folder of a book lies as seen from the work folder in the output folder.
enum class TFinalFolder { Plain, LinkToOtherFileSystem, BindMount, TmpfsMount };

struct TAcrossCase {
    const char* Name;
    TFinalFolder Kind;
};

const TAcrossCase kAcrossCases[] = {
    {"SameFolder", TFinalFolder::Plain},
    {"SymlinkedSubFolder", TFinalFolder::LinkToOtherFileSystem},
    {"BindMount", TFinalFolder::BindMount},
    {"Tmpfs", TFinalFolder::TmpfsMount},
};

// A folder on /dev/shm (tmpfs), removed with everything in it.
class TShmFolder {
public:
    TShmFolder() {
        std::string name = "/dev/shm/shelfshift-test-XXXXXX";
        if (::mkdtemp(name.data()))
            FPath = name;
    }
    ~TShmFolder() {
        std::error_code ec;
        if (!FPath.empty())
            fs::remove_all(FPath, ec);
    }
    TShmFolder(const TShmFolder&) = delete;
    TShmFolder& operator=(const TShmFolder&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// A mount made by the test, undone when the test ends however it ends, before the test's
// folder goes (a removal would otherwise reach into the mount).
class TMountGuard {
public:
    TMountGuard() = default;
    ~TMountGuard() {
        if (!FTarget.empty())
            ::umount2(FTarget.c_str(), MNT_DETACH);
    }
    TMountGuard(const TMountGuard&) = delete;
    TMountGuard& operator=(const TMountGuard&) = delete;

    // Empty on success, else why the mount could not be made.
    std::string Mount(const std::string& source, const std::string& target, const char* type,
                      unsigned long flags, const char* options) {
        if (::geteuid() != 0)
            return "mounting needs root";
        if (::mount(source.c_str(), target.c_str(), type, flags, options) != 0)
            return std::string("mount failed: ") + std::strerror(errno);
        FTarget = target;
        return {};
    }

private:
    std::string FTarget;
};

class PlaceAcrossTest : public WorkFolderTest {
protected:
    TShmFolder Shm;
    TMountGuard Mounted; // declared last: goes first

    std::string WorkFile() const { return (Area() / "run-x" / "1" / "a.mobi").string(); }
    std::string FinalFolder() const { return Out() + "/Sci-Fi"; }

    // Makes the final folder of the kind; empty, or why the case cannot be made here.
    std::string MakeFinalFolder(TFinalFolder kind, const char* tmpfsOptions = "size=64m") {
        fs::create_directories(fs::path(WorkFile()).parent_path());
        switch (kind) {
        case TFinalFolder::Plain:
            fs::create_directories(FinalFolder());
            return {};
        case TFinalFolder::LinkToOtherFileSystem:
            if (Shm.Path().empty())
                return "no folder on /dev/shm";
            fs::create_directory_symlink(Shm.Path(), FinalFolder());
            return {};
        case TFinalFolder::BindMount:
            fs::create_directories(FinalFolder());
            fs::create_directories(Dir.Path() / "elsewhere");
            return Mounted.Mount((Dir.Path() / "elsewhere").string(), FinalFolder(), nullptr,
                                 MS_BIND, nullptr);
        case TFinalFolder::TmpfsMount:
            fs::create_directories(FinalFolder());
            return Mounted.Mount("tmpfs", FinalFolder(), "tmpfs", 0, tmpfsOptions);
        }
        return "unknown kind";
    }

    // Whether a plain rename from the work folder into the final folder crosses file systems.
    bool RenameCrosses() const {
        const fs::path probe = fs::path(WorkFile()).parent_path() / "probe";
        Dir.WriteFile(fs::relative(probe, Dir.Path()).string(), "x");
        const std::string target = FinalFolder() + "/probe";
        const bool crosses = std::rename(probe.c_str(), target.c_str()) != 0 && errno == EXDEV;
        std::error_code ec;
        fs::remove(probe, ec);
        fs::remove(target, ec);
        return crosses;
    }

    // The names in the final folder.
    std::vector<std::string> FinalNames() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(FinalFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

class PlaceAcrossFileSystems : public PlaceAcrossTest,
                               public ::testing::WithParamInterface<TAcrossCase> {};

} // namespace

// The book arrives whatever file system its final folder is on, replacing an earlier one, and
// nothing else is left there.
TEST_P(PlaceAcrossFileSystems, TheBookArrivesWhole) {
    if (const std::string why = MakeFinalFolder(GetParam().Kind); !why.empty())
        GTEST_SKIP() << GetParam().Name << ": " << why;
    ASSERT_EQ(RenameCrosses(), GetParam().Kind != TFinalFolder::Plain)
        << "the case does not cross file systems as it should";
    std::string book(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < book.size(); ++i)
        book[i] = static_cast<char>(i * 7 % 251);
    Dir.WriteFile(fs::relative(WorkFile(), Dir.Path()).string(), book);
    ::chmod(WorkFile().c_str(), 0640);
    Dir.WriteFile("old.mobi", "old");
    fs::copy_file(Dir.Path() / "old.mobi", FinalFolder() + "/a.mobi");

    const std::string final = FinalFolder() + "/a.mobi";
    const auto problem = PlaceOutput(WorkFile(), final);
    EXPECT_FALSE(problem.has_value()) << *problem;
    std::ifstream in(final, std::ios::binary);
    const std::string arrived((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_TRUE(arrived == book) << "the book arrived with " << arrived.size() << " bytes";
    EXPECT_EQ(fs::status(final).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FinalNames(), std::vector<std::string>{"a.mobi"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceAcrossFileSystems, ::testing::ValuesIn(kAcrossCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A copy that cannot be finished (the final folder's file system is full) leaves the earlier
// book as it was and no partial file, and says why.
TEST_F(PlaceAcrossTest, AFullFileSystemLeavesTheEarlierBookAndNoPart) {
    if (const std::string why = MakeFinalFolder(TFinalFolder::TmpfsMount, "size=64k"); !why.empty())
        GTEST_SKIP() << why;
    Dir.WriteFile(fs::relative(WorkFile(), Dir.Path()).string(), std::string(1024 * 1024, 'b'));
    fs::copy_file(Dir.WriteFile("old.mobi", "old"), FinalFolder() + "/a.mobi");

    const auto problem = PlaceOutput(WorkFile(), FinalFolder() + "/a.mobi");
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, "Can not move the output file to " + FinalFolder() +
                            "/a.mobi: " + std::strerror(ENOSPC));
    EXPECT_EQ(fs::file_size(FinalFolder() + "/a.mobi"), 3u);
    EXPECT_EQ(FinalNames(), std::vector<std::string>{"a.mobi"});
}
