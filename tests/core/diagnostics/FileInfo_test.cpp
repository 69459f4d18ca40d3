// A metadata request against a small script standing in for the metadata tool.
#include "QueueDispatcher.h"
#include "TempDir.h"
#include "core/diagnostics/FileInfo.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <system_error>

using namespace std::chrono_literals;

namespace {

class FileInfoTest : public ::testing::Test {
protected:
    // A tool that notes its arguments, one a line, beside itself, then runs body.
    std::string WriteTool(const std::string& body) {
        const auto path = Temp.WriteFile("Calibre/ebook-meta",
                                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
    std::string Arguments(const std::string& tool) const {
        std::ifstream in(tool + ".args");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WaitUntilDone(const TFileInfo& info) {
        ASSERT_TRUE(Dispatcher.RunUntil([&] { return info.Status() == fsDone; }, 10s));
    }

    TQueueDispatcher Dispatcher;
    TTempDir Temp;
    const std::string Book = Temp.WriteFile("My Books/A: B.epub", "x").string();
};

} // namespace

// Standard error comes in the same lines, the last line needs no line break, and a failing
// exit code still lets the lines through.
TEST_F(FileInfoTest, KeepsEveryLineInOrderWhateverTheExitCode) {
    const std::string tool = WriteTool("echo 'Title : A: B'\n"
                                       "echo 'Warning: no cover' >&2\n"
                                       "printf 'Languages : eng'\n"
                                       "exit 3\n");
    TFileInfo info(Book, tool, Dispatcher);
    EXPECT_EQ(info.Status(), fsReading);
    info.Start();
    EXPECT_EQ(info.Status(), fsReading);
    WaitUntilDone(info);
    EXPECT_EQ(info.InfoList(),
              (std::vector<std::string>{"Title : A: B", "Warning: no cover", "Languages : eng"}));
    EXPECT_EQ(info.ExitCode(), 3u);
}

TEST_F(FileInfoTest, PassesTheFileAsTheOneArgument) {
    const std::string tool = WriteTool("");
    TFileInfo info(Book, tool, Dispatcher);
    info.Start();
    WaitUntilDone(info);
    EXPECT_EQ(Arguments(tool), Book + "\n");
    EXPECT_TRUE(info.InfoList().empty());
}

TEST_F(FileInfoTest, MissingToolThrowsTheSystemError) {
    TFileInfo info(Book, (Temp.Path() / "Calibre/ebook-meta").string(), Dispatcher);
    try {
        info.Start();
        FAIL() << "the start did not fail";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
    }
    EXPECT_EQ(info.Status(), fsReading);
}
