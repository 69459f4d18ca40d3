// The work folder of a run: what a later run removes of earlier ones, and how a finished
// conversion's output reaches its final name.
#include "TempDir.h"
#include "core/engine/WorkFolder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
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
