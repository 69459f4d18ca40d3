// The batch command as a process, over converter scripts in a program folder of the test's own.
#include "BatchProcess.h"
#include "TempDir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The converter copies its first argument, the source, to its second, the output, so every output
// is a byte copy of its book.
constexpr const char* kCopyingConverter = "cp \"$1\" \"$2\"\n";

// Every file below folder, relative, sorted.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    // A folder that was never made yields an empty list instead of an iterator error.
    if (!fs::exists(folder))
        return files;
    // Directories get a trailing slash, so an empty subfolder stays distinct from a file in the
    // comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string() +
                        (entry.is_directory() ? "/" : ""));
    std::sort(files.begin(), files.end());
    return files;
}

class BatchCommand : public testing::Test {
protected:
    // The program folder is app below the temporary folder, with the given script as its
    // converter; the returned string is the program to start.
    std::string Program(const std::string& converter = kCopyingConverter) {
        return FakeProgramFolder(Temp.Path() / "app", converter);
    }
    fs::path Book(const std::string& relative, const std::string& bytes = "book") {
        return Temp.WriteFile("books/" + relative, bytes);
    }
    fs::path Out() const { return Temp.Path() / "out"; }
    fs::path Logs() const { return Temp.Path() / "logs"; }
    TBatchResult Run(const std::string& program, std::vector<std::string> args,
                     const std::string& stdinFile = {}) {
        // -o and --log-dir come first and point inside the temporary folder; the test's own
        // arguments follow.
        args.insert(args.begin(), {"-o", Out().string(), "--log-dir", Logs().string()});
        return RunBatch(program, args, Temp.Path(), stdinFile);
    }

    TTempDir Temp;
};

TEST_F(BatchCommand, FoldersAsAddFolderAndSubFoldersWithRecursive) {
    const std::string program = Program();
    // The names sort differently byte by byte, where "b 10" comes before "b 2", so the order check
    // below detects natural sorting.
    Book("b 10.epub");
    Book("b 2.epub");
    Book("cover.jpg");
    // An empty book makes no output and is named in files.log; cover.jpg is not a book, and
    // sub/c.epub is reached only with -r.
    Book("empty.epub", "");
    Book("sub/c.epub");
    const fs::path books = Temp.Path() / "books";

    TBatchResult flat = Run(program, {"--format", "mobi", "-j", "1", books.string()});
    EXPECT_EQ(flat.Status, 0) << flat.Err;
    // Without -r only the top folder's two non-empty books are converted.
    EXPECT_EQ(FilesBelow(Out()), (std::vector<std::string>{"b 10.mobi", "b 2.mobi"}));
    // Natural order: "b 2" before "b 10".
    EXPECT_LT(flat.Out.find("b 2.epub"), flat.Out.find("b 10.epub")) << flat.Out;
    EXPECT_NE(ReadAll(Logs() / "files.log").find("empty.epub is empty"), std::string::npos);

    // This run gives the format in capitals and adds -r and --skip-existing: b 10 and b 2 already
    // have outputs, so only c converts, and its output lands flat in out.
    TBatchResult tree = Run(program, {"--format", "MOBI", "-r", "--skip-existing", books.string()});
    EXPECT_EQ(tree.Status, 0) << tree.Err;
    EXPECT_EQ(FilesBelow(Out()), (std::vector<std::string>{"b 10.mobi", "b 2.mobi", "c.mobi"}));
    EXPECT_NE(tree.Out.find("Converted 1, failed 0, skipped 2 of 3 books."), std::string::npos)
        << tree.Out;
}

TEST_F(BatchCommand, DryRunPrintsThePlanAndConvertsNothing) {
    const std::string program = Program();
    const fs::path a = Book("a.epub");
    const fs::path b = Book("a.txt");
    // Traced: a.txt is first and takes out/a.epub; a.epub wants the same name and gets out/a
    // (2).epub; the second mention of a.epub is dropped with a warning, so the plan has two lines.
    TBatchResult result =
        Run(program, {"--format", "epub", "--dry-run", b.string(), a.string(), a.string()});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // Never onto its source; a second output of one name gets " (2)".
    EXPECT_EQ(result.Out, b.string() + " -> " + (Out() / "a.epub").string() + "\n" + a.string() +
                              " -> " + (Out() / "a (2).epub").string() + "\n");
    // The planner makes the output folder, but no book goes into it.
    EXPECT_EQ(FilesBelow(Out()), std::vector<std::string>{});
    EXPECT_NE(result.Err.find("a.epub is already in the list."), std::string::npos) << result.Err;
}

TEST_F(BatchCommand, FailedBooksAreListedAndRetriedFromTheList) {
    // The script exits with 3 and writes to standard error for any source whose path contains
    // "broken"; it copies every other source.
    const std::string program =
        Program("case \"$1\" in *broken*) echo \"cannot read $1\" >&2; exit 3;; esac\n"
                "cp \"$1\" \"$2\"\n");
    const fs::path good = Book("good.epub");
    const fs::path broken = Book("broken.epub");
    TBatchResult first =
        Run(program, {"--format", "mobi", "--json", good.string(), broken.string()});
    // A single failed book is enough for status 1.
    EXPECT_EQ(first.Status, 1) << first.Err;
    EXPECT_TRUE(fs::exists(Out() / "good.mobi"));
    EXPECT_FALSE(fs::exists(Out() / "broken.mobi"));
    const fs::path failedList = Logs() / "failed.txt";
    EXPECT_EQ(ReadAll(failedList), broken.string() + "\n");
    // Standard error shows how to retry, by naming failed.txt after --from.
    EXPECT_NE(first.Err.find("--from " + failedList.string()), std::string::npos) << first.Err;
    // One object per ended book; the failed one's error block has the converter's words and
    // the exit code.
    std::istringstream lines(first.Out);
    std::string line, failedLine;
    int objects = 0;
    // Under --json, each line of standard output is counted as one object.
    while (std::getline(lines, line)) {
        ++objects;
        if (line.find("\"result\":\"failed\"") != std::string::npos)
            failedLine = line;
    }
    EXPECT_EQ(objects, 2) << first.Out;
    EXPECT_NE(failedLine.find("\"exit_code\":3"), std::string::npos) << failedLine;
    // Error blocks are numbered files in the errors folder; the first failure's block is 1.log,
    // and its JSON object must carry that exact path.
    const std::string blockFile = (Logs() / "errors" / "1.log").string();
    EXPECT_NE(failedLine.find("\"error_block\":\"" + blockFile + "\""), std::string::npos)
        << failedLine;
    const std::string block = ReadAll(blockFile);
    EXPECT_NE(block.find("cannot read " + broken.string()), std::string::npos) << block;
    EXPECT_NE(block.find("Exit code 3"), std::string::npos) << block;

    // Mended, the book converts from the list alone.
    fs::rename(broken, Temp.Path() / "books" / "mended.epub");
    // The listed path stays valid as a link to the moved file. The retry uses a second program
    // folder whose converter only copies, so the book converts from the copied list alone.
    fs::create_symlink(Temp.Path() / "books" / "mended.epub", broken);
    const std::string mended = FakeProgramFolder(Temp.Path() / "app2", kCopyingConverter);
    fs::copy_file(failedList, Temp.Path() / "retry.txt");
    TBatchResult retry =
        Run(mended, {"--format", "mobi", "--from", (Temp.Path() / "retry.txt").string()});
    EXPECT_EQ(retry.Status, 0) << retry.Err;
    EXPECT_TRUE(fs::exists(Out() / "broken.mobi"));
}

TEST_F(BatchCommand, PathsThatAreNotUtf8ArriveByteForByte) {
    const std::string program = Program();
    // The folder name, the file name and the content all hold bytes that are not valid UTF-8;
    // every check compares them byte for byte.
    const fs::path book = Book("d\xff/caf\xe9.epub", "bytes \xe9");
    // Each path in the list ends with a NUL byte, and "-" makes the command read the list from
    // standard input, which is fed from this file.
    const fs::path list = Temp.WriteFile("list", book.string() + std::string(1, '\0'));
    TBatchResult result = Run(program, {"--format", "txt", "--json", "-"}, list.string());
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(ReadAll(Out() / "caf\xe9.txt"), "bytes \xe9");
    EXPECT_NE(result.Out.find("caf\\udce9.epub"), std::string::npos) << result.Out;

    TBatchResult byFolder =
        Run(program, {"--format", "txt", "--parent-folder", book.parent_path().string()});
    EXPECT_EQ(byFolder.Status, 0) << byFolder.Err;
    EXPECT_EQ(ReadAll(Out() / "d\xff" / "caf\xe9.txt"), "bytes \xe9");
}

TEST_F(BatchCommand, SigintStopsEveryConversionAndLeavesNothingPartial) {
    // Every conversion that starts appends one line holding two pids, the script's own and its
    // sleeping child's, and then waits; the script has already written partial output.
    const fs::path pids = Temp.Path() / "pids";
    // Writes part of its book, starts a child of its own, and hangs.
    const std::string program = Program("printf partial > \"$2\"\nsleep 300 &\necho $$ $! >> '" +
                                        pids.string() + "'\nwait\n");
    // -j 2 lets at most two conversions run at once among the four books.
    std::vector<std::string> args = {"-o",       Out().string(), "--log-dir", Logs().string(),
                                     "--format", "mobi",         "-j",        "2"};
    for (const char* name : {"a", "b", "c", "d"})
        args.push_back(Book(std::string(name) + ".epub").string());
    TBatchProcess batch(program, args, Temp.Path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop polls until pids has two lines, meaning both jobs are running, or a minute has
    // passed; a file that does not exist yet counts as zero lines.
    while (std::count(std::istreambuf_iterator<char>(std::ifstream(pids).rdbuf()), {}, '\n') < 2 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::kill(batch.Pid(), SIGINT), 0);
    const TBatchResult result = batch.Wait();
    // 130 is 128 plus SIGINT's number, 2, the shell convention for a process ended by that signal.
    EXPECT_EQ(result.Status, 130) << result.Err;

    std::istringstream started(ReadAll(pids));
    pid_t pid = 0;
    int count = 0;
    // Two lines of two pids give a count of 4: both scripts and both of their sleep children, and
    // none of them may still be alive.
    while (started >> pid) {
        ++count;
        EXPECT_FALSE(ProcessAlive(pid)) << pid;
    }
    EXPECT_EQ(count, 4);
    // The partial outputs are gone, so the output folder is empty.
    EXPECT_EQ(FilesBelow(Out()), std::vector<std::string>{});
    // Every book, stopped or never started, is offered again.
    std::istringstream failed(ReadAll(Logs() / "failed.txt"));
    std::string line;
    int listed = 0;
    while (std::getline(failed, line))
        ++listed;
    // All four books, the two stopped ones and the two that never started, must be listed in
    // failed.txt.
    EXPECT_EQ(listed, 4);
}

// One wrong call of the command: Name becomes the test's suffix, and Names is the text the error
// line must contain, with "@" replaced there too.
struct TRefusal {
    const char* Name;
    // Arguments after -o and --log-dir; "@" stands for the test's folder.
    std::vector<std::string> Args;
    std::string Names;
};

class BatchCommandRefuses : public BatchCommand, public testing::WithParamInterface<TRefusal> {};

TEST_P(BatchCommandRefuses, WithExitTwoAndOneLineNamingIt) {
    const std::string program = Program();
    Book("a.epub");
    Temp.WriteFile("file", "x");
    std::vector<std::string> args;
    // Only the first "@" in each argument is replaced by the temporary folder.
    for (std::string arg : GetParam().Args) {
        if (const auto at = arg.find('@'); at != std::string::npos)
            arg.replace(at, 1, Temp.Path().string());
        args.push_back(arg);
    }
    const TBatchResult result = Run(program, args);
    EXPECT_EQ(result.Status, 2);
    // The message must start at offset 0 with the program's name and be a single line.
    EXPECT_EQ(result.Err.find("shelfshift-batch: "), 0u) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    std::string names = GetParam().Names;
    if (const auto at = names.find('@'); at != std::string::npos)
        names.replace(at, 1, Temp.Path().string());
    EXPECT_NE(result.Err.find(names), std::string::npos) << result.Err;
    // Refused before anything was made.
    EXPECT_FALSE(fs::exists(Out()));
    EXPECT_FALSE(fs::exists(Logs()));
}

// Each case must end with status 2 before an output or log folder exists. The cases cover a
// missing book or list, an unknown format, brand or device, a format the device lacks, zero jobs,
// an unknown option and a missing hosts file.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BatchCommandRefuses,
    testing::Values(
        TRefusal{"MissingBook", {"--format", "epub", "@/books/nope.epub"}, "@/books/nope.epub"},
        TRefusal{"MissingList", {"--format", "epub", "--from", "@/nope"}, "--from"},
        TRefusal{"UnknownFormat", {"--format", "docz", "@/books"}, "--format"},
        TRefusal{"UnknownBrand", {"--preset", "Nobody/Kindle 2", "@/books"}, "--preset"},
        TRefusal{"UnknownDevice", {"--preset", "Amazon/Kindle 99", "@/books"}, "--preset"},
        TRefusal{"FormatNotOfDevice",
                 {"--preset", "amazon/kindle 2", "--format", "epub", "@/books"},
                 "--format"},
        TRefusal{"BadJobs", {"--format", "epub", "-j", "0", "@/books"}, "--jobs"},
        TRefusal{"UnknownOption", {"--format", "epub", "--fast", "@/books"}, "--fast"},
        TRefusal{"MissingHosts", {"--format", "epub", "--hosts", "@/nope", "@/books"}, "--hosts"}),
    [](const testing::TestParamInfo<TRefusal>& param) { return param.param.Name; });

TEST_F(BatchCommand, RefusesFoldersItCannotMake) {
    const std::string program = Program();
    const fs::path book = Book("a.epub");
    const fs::path file = Temp.WriteFile("file", "x");
    // The output folder would have to be made below a regular file, which cannot succeed; the
    // message names the option as --output.
    TBatchResult output = RunBatch(program,
                                   {"-o", (file / "out").string(), "--format", "epub", "--log-dir",
                                    Logs().string(), book.string()},
                                   Temp.Path());
    EXPECT_EQ(output.Status, 2);
    EXPECT_NE(output.Err.find("--output"), std::string::npos) << output.Err;
    // The same holds for a log folder below a regular file, which must be named as --log-dir.
    TBatchResult logs = RunBatch(program,
                                 {"-o", Out().string(), "--format", "epub", "--log-dir",
                                  (file / "logs").string(), book.string()},
                                 Temp.Path());
    EXPECT_EQ(logs.Status, 2);
    EXPECT_NE(logs.Err.find("--log-dir"), std::string::npos) << logs.Err;
}

TEST_F(BatchCommand, HelpAndPresetList) {
    const std::string program = Program();
    const TBatchResult help = RunBatch(program, {"--help"}, Temp.Path());
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Usage: shelfshift-batch"), std::string::npos);
    const TBatchResult presets = RunBatch(program, {"--list-presets"}, Temp.Path());
    EXPECT_EQ(presets.Status, 0);
    // A preset is listed as Brand/Device followed by its formats.
    EXPECT_NE(presets.Out.find("Amazon/Kindle 2: MOBI,PDF,TXT\n"), std::string::npos)
        << presets.Out;
}

} // namespace
