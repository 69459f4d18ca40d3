/*
 * Tests the conversion planner, which turns the listed books and the options into one converter
 * command per checked row that can be converted, names each output in the output folder, and deals
 * the commands in turn over the workers. The Plan helper runs one whole planning pass the way a
 * caller would: build the planner from the options and every listed source, set the log and
 * folder-error callbacks, add the rows in order, read how many outputs would be replaced,
 * optionally answer Skip them, then read the skips, the workers and whether it was cancelled.
 * Unchecked rows still count as listed sources, and no output is ever named onto one. Each test
 * writes its books into a temporary folder and checks the commands by their first argument (the
 * source) or their second (the output).
 */
#include "TempDir.h"
#include "core/engine/ConversionPlanner.h"
#include "core/util/Paths.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// What one planning pass produced, kept as plain values so that two passes can be compared field
// by field. Workers holds each worker's commands in the order they were dealt.
struct TPlanned {
    std::vector<std::vector<TConverterCommand>> Workers;
    std::vector<std::string> Log;
    std::vector<std::string> FolderErrors;
    bool Cancelled = false;
    // "source|why" of every skip.
    std::vector<std::string> Skipped;
    // Read before any Skip them answer, so it counts the outputs the options as given would
    // replace.
    int Replacing = 0;
};

// One listed row. Checked false lists the path as a source but asks for no command, and the path
// still keeps any output from landing on it.
struct TRow {
    std::string Path;
    bool Checked = true;
};

// goOn: the answer to each folder error, true for OK, false for Cancel; skipReplacing: the
// answer Skip them to the question before outputs are replaced.
TPlanned Plan(const TPlanOptions& options, const std::vector<TRow>& rows, bool goOn = true,
              bool skipReplacing = false) {
    // Every row's path, checked or not, reaches the planner as a listed source before any row is
    // added.
    std::vector<std::string> sources;
    for (const TRow& row : rows)
        sources.push_back(row.Path);
    TConversionPlanner planner(options, sources);
    TPlanned planned;
    // Both callbacks are set before the rows are added, so every log line and every folder error
    // of the pass is caught.
    planner.OnLog = [&](const std::string& line) { planned.Log.push_back(line); };
    // The return value answers the folder box. false is Cancel: the planner makes no more commands
    // and Cancelled() turns true.
    planner.OnFolderError = [&](const std::string& f) {
        planned.FolderErrors.push_back(f);
        return goOn;
    };
    for (const TRow& row : rows)
        planner.AddRow(row.Path, row.Checked);
    // Taken before SkipReplacing, so it still counts the outputs that the answer then leaves out.
    planned.Replacing = planner.ReplacingCount();
    if (skipReplacing)
        planner.SkipReplacing();
    // Each skip is flattened to "source|why" so that a test can compare the whole list at once.
    for (const auto& skip : planner.Skipped())
        planned.Skipped.push_back(skip.Source + "|" + skip.Why);
    planned.Workers = planner.Workers();
    planned.Cancelled = planner.Cancelled();
    return planned;
}

// The first argument of a command is its source. at() throws on an empty argument list instead of
// reading past it.
std::vector<std::string> Sources(const std::vector<TConverterCommand>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands)
        out.push_back(c.Arguments.at(0));
    return out;
}

// The second argument of each command is its output, collected worker by worker and, within a
// worker, in dealing order.
std::vector<std::string> Outputs(const TPlanned& planned) {
    std::vector<std::string> out;
    for (const auto& worker : planned.Workers)
        for (const auto& c : worker)
            out.push_back(c.Arguments.at(1));
    return out;
}

// Out is a folder inside the temporary one that does not exist until the planner makes it. Book
// writes a one-byte file and returns its full path. Options gives the program, the output folder,
// the format and the worker count, with both trailing flags false.
class PlannerTest : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Out = (Dir.Path() / "out").string();
    std::string Book(const std::string& relative) { return Dir.WriteFile(relative, "x").string(); }
    TPlanOptions Options(const std::string& format, int parallel = 1) {
        return {"/calibre/ebook-convert", Out, format, parallel, false, false};
    }
};

} // namespace

// Command i goes to worker i mod 3, so worker 0 gets commands 0, 3 and 6. Each output is the
// source's name under Out with the format in lower case as its extension, and the display name is
// the source's file name.
TEST_F(PlannerTest, SevenRowsOverThreeWorkers) {
    std::vector<TRow> rows;
    for (int i = 0; i < 7; ++i)
        rows.push_back({Book("lib/b" + std::to_string(i) + ".epub")});
    const TPlanned p = Plan(Options("MOBI", 3), rows);
    ASSERT_EQ(p.Workers.size(), 3u);
    EXPECT_EQ(Sources(p.Workers[0]),
              (std::vector<std::string>{rows[0].Path, rows[3].Path, rows[6].Path}));
    EXPECT_EQ(Sources(p.Workers[1]), (std::vector<std::string>{rows[1].Path, rows[4].Path}));
    EXPECT_EQ(Sources(p.Workers[2]), (std::vector<std::string>{rows[2].Path, rows[5].Path}));
    const TConverterCommand& first = p.Workers[0][0];
    EXPECT_EQ(first.Program, "/calibre/ebook-convert");
    EXPECT_EQ(first.Arguments, (std::vector<std::string>{rows[0].Path, Out + "/b0.mobi"}));
    EXPECT_EQ(first.DisplayName, "b0.epub");
    EXPECT_TRUE(fs::is_directory(Out));
    // The text holds only the arguments, each after a blank and in double quotes. The program is
    // not part of it.
    EXPECT_EQ(CommandLineText(first), " \"" + rows[0].Path + "\" \"" + Out + "/b0.mobi\"");
}

// Rows 1 and 3 are unchecked, so rows 0, 2 and 4 make commands 0, 1 and 2, and these go to workers
// 0, 1 and 0. Dealing by row number would have put all three on worker 0.
TEST_F(PlannerTest, CommandsAreDealtByTheCountMadeNotByRow) {
    std::vector<TRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({Book("b" + std::to_string(i) + ".epub"), i % 2 == 0});
    const TPlanned p = Plan(Options("MOBI", 2), rows);
    EXPECT_EQ(Sources(p.Workers[0]), (std::vector<std::string>{rows[0].Path, rows[4].Path}));
    EXPECT_EQ(Sources(p.Workers[1]), (std::vector<std::string>{rows[2].Path}));
}

// The source's extension is compared with the format without regard to case. The skip is logged
// with the source's file name, in the planner's exact wording.
TEST_F(PlannerTest, SameFormatSkipIgnoresCaseAndNamesTheFile) {
    auto options = Options("EPUB");
    options.SkipSameFormat = true;
    const std::string upper = Book("A.EPUB");
    const std::string txt = Book("b.txt");
    options.Format = "EPUB";
    TPlanned p = Plan(options, {{upper}, {txt}});
    EXPECT_EQ(p.Log,
              (std::vector<std::string>{
                  "Ignoring A.EPUB because it has the same format as the selectd output format"}));
    EXPECT_EQ(Sources(p.Workers[0]), std::vector<std::string>{txt});

    // The whole extension must match. txt is not taken as the start of txtz, so the book is
    // converted.
    options.Format = "TXTZ"; // .txt is not .txtz
    p = Plan(options, {{txt}});
    EXPECT_EQ(Outputs(p), std::vector<std::string>{Out + "/b.txtz"});
}

// done.mobi already exists in Out, so done.epub is skipped. fresh.epub and the other folder's
// fresh.epub would both become fresh.mobi, so the second one is named fresh (2).mobi.
TEST_F(PlannerTest, SkipExistingLeavesBooksWhoseOutputIsThereAndNamesBoth) {
    const std::string done = Book("lib/done.epub");
    const std::string fresh = Book("lib/fresh.epub");
    const std::string twin = Book("other/fresh.epub");
    Dir.WriteFile("out/done.mobi", "earlier");
    auto options = Options("MOBI");
    options.SkipExisting = true;
    TPlanned p = Plan(options, {{done}, {fresh}, {twin}});
    EXPECT_EQ(p.Log, std::vector<std::string>{"Skipping " + done + " because " + Out +
                                              "/done.mobi exists."});
    // Two outputs of this run still get apart as without the option.
    EXPECT_EQ(Outputs(p), (std::vector<std::string>{Out + "/fresh.mobi", Out + "/fresh (2).mobi"}));

    // Without the option the book whose output exists is converted again onto the same output
    // name, and nothing is logged.
    options.SkipExisting = false;
    p = Plan(options, {{done}});
    EXPECT_TRUE(p.Log.empty());
    EXPECT_EQ(Outputs(p), std::vector<std::string>{Out + "/done.mobi"});
}

// A checked row that makes no command is a skip, and says why; an unchecked row is neither, nor
// is a file that has gone since it was listed.
TEST_F(PlannerTest, EveryCheckedRowWithoutACommandIsASkipThatSaysWhy) {
    const std::string same = Book("lib/same.mobi");
    // Never written, so the row names a file that is not there. It is logged, but it is not a
    // skip.
    const std::string gone = Dir.Path().string() + "/gone.epub";
    // A .mobi that already sits in the output folder: converting it to MOBI would write onto
    // itself.
    const std::string inOut = Dir.WriteFile("out/self.mobi", "x").string();
    const std::string done = Book("lib/done.epub");
    const std::string fresh = Book("lib/fresh.epub");
    const std::string unchecked = Book("lib/unchecked.epub");
    Dir.WriteFile("out/done.mobi", "earlier");
    auto options = Options("MOBI");
    options.SkipExisting = true;
    options.SkipSameFormat = true;
    TPlanned p = Plan(options, {{same}, {gone}, {done}, {fresh}, {unchecked, false}});
    // The skip reason names only the output's file name, while the log line of the same case gives
    // its full path.
    EXPECT_EQ(p.Skipped, (std::vector<std::string>{same + "|same format as the output",
                                                   done + "|its output exists (done.mobi)"}));
    EXPECT_EQ(Sources(p.Workers[0]), std::vector<std::string>{fresh});

    // With the same-format check off, the .mobi in the output folder can only be skipped as its
    // own output.
    options.SkipSameFormat = false;
    p = Plan(options, {{inOut}});
    EXPECT_EQ(p.Skipped, std::vector<std::string>{inOut + "|its output would overwrite it"});
}

// Without the option the outputs that would be replaced are counted for the question; "Skip
// them" then leaves those books as the option would have, and deals the others again in turn.
TEST_F(PlannerTest, OutputsThatWouldBeReplacedAreCountedAndCanBeSkippedAfterAll) {
    const std::vector<std::string> books = {Book("a.epub"), Book("b.epub"), Book("c.epub"),
                                            Book("d.epub")};
    Dir.WriteFile("out/a.mobi", "earlier");
    Dir.WriteFile("out/c.mobi", "earlier");
    auto options = Options("MOBI", 2);
    const std::vector<TRow> rows = {{books[0]}, {books[1]}, {books[2]}, {books[3]}};

    // a.mobi and c.mobi exist, so two outputs would be replaced. Without the option, all four
    // books are still made.
    TPlanned replace = Plan(options, rows);
    EXPECT_EQ(replace.Replacing, 2);
    EXPECT_TRUE(replace.Skipped.empty());
    EXPECT_EQ(Outputs(replace).size(), 4u);

    // goOn is true and Skip them is answered. At this point SkipExisting is still off, because it
    // is only set on the next line.
    const TPlanned skip = Plan(options, rows, true, true);
    options.SkipExisting = true;
    const TPlanned withOption = Plan(options, rows);
    EXPECT_EQ(withOption.Replacing, 0);
    EXPECT_EQ(skip.Workers.size(), withOption.Workers.size());
    for (std::size_t w = 0; w < skip.Workers.size(); ++w)
        EXPECT_EQ(Sources(skip.Workers[w]), Sources(withOption.Workers[w]));
    // After the skip, b and d are dealt again from the first worker. Kept at their old places as
    // commands 1 and 3, both would have stayed on worker 1.
    EXPECT_EQ(Sources(skip.Workers[0]), std::vector<std::string>{books[1]});
    EXPECT_EQ(Sources(skip.Workers[1]), std::vector<std::string>{books[3]});
    EXPECT_EQ(skip.Skipped, withOption.Skipped);
    EXPECT_EQ(skip.Log, withOption.Log);
}

// Dealt commands continue the count of the made ones. a is command 0 on worker 0, b is 1 on worker
// 1, and c is 2, which goes back to worker 0.
TEST_F(PlannerTest, DealtCommandsTakeTheirTurnAfterMadeOnes) {
    const std::string a = Book("a.epub");
    TConversionPlanner planner(Options("MOBI", 2), {a});
    planner.AddRow(a, true);
    planner.Deal({"/calibre/ebook-convert", {"/x/b.epub", "/y/b.mobi"}, "b.epub"});
    planner.Deal({"/calibre/ebook-convert", {"/x/c.epub", "/y/c.mobi"}, "c.epub"});
    ASSERT_EQ(planner.CommandCount(), 3);
    EXPECT_EQ(Sources(planner.Workers()[0]), (std::vector<std::string>{a, "/x/c.epub"}));
    EXPECT_EQ(planner.Workers()[1].at(0).Arguments,
              (std::vector<std::string>{"/x/b.epub", "/y/b.mobi"}));
}

// The output goes into a folder named after the source's own folder (Sci-Fi, not Lib/Sci-Fi). That
// folder is made under Out, and the display name carries it too.
TEST_F(PlannerTest, ParentFolderOption) {
    auto options = Options("MOBI");
    options.CreateParentFolder = true;
    const std::string book = Book("Lib/Sci-Fi/a.epub");
    const TPlanned p = Plan(options, {{book}});
    EXPECT_EQ(p.Workers[0][0].Arguments[1], Out + "/Sci-Fi/a.mobi");
    EXPECT_EQ(p.Workers[0][0].DisplayName, "Sci-Fi/a.epub");
    EXPECT_TRUE(fs::is_directory(Out + "/Sci-Fi"));
    // With false as the second argument the part is empty, even though the book lies in a folder.
    EXPECT_EQ(TConversionPlanner::ParentFolderPart(book, false), "");
    // A source whose folder does not exist gives an empty part as well.
    EXPECT_EQ(TConversionPlanner::ParentFolderPart(Dir.Path().string() + "/gone/x.epub", true), "");
}

struct OutputNameCase {
    const char* Source;
    const char* Format;
    const char* Output;
};

// Each case is one book converted into Out; only the output's file name is checked.
class OutputNameTable : public PlannerTest, public ::testing::WithParamInterface<OutputNameCase> {};

TEST_P(OutputNameTable, ReplacesTheLastExtension) {
    const TPlanned p = Plan(Options(GetParam().Format), {{Book(GetParam().Source)}});
    EXPECT_EQ(Outputs(p), std::vector<std::string>{Out + "/" + GetParam().Output});
}

// Only the last extension is replaced, and a name without one gets the extension added. The format
// is lowered and its leading blank dropped. A dot in a folder name (dir.x) is not taken for an
// extension.
INSTANTIATE_TEST_SUITE_P(Names, OutputNameTable,
                         ::testing::Values(OutputNameCase{"a.b.epub", "MOBI", "a.b.mobi"},
                                           OutputNameCase{"noext", "EPUB", "noext.epub"},
                                           OutputNameCase{"x.EPUB", "AZW3", "x.azw3"},
                                           OutputNameCase{"y.pdf", " FB2", "y.fb2"},
                                           OutputNameCase{"dir.x/z", "TXT", "z.txt"}));

// A row whose file is gone makes no command and is logged. Workers still holds one list for each
// worker, empty here.
TEST_F(PlannerTest, MissingFilesMakeNoCommand) {
    const std::string gone = Dir.Path().string() + "/gone.epub";
    const TPlanned p = Plan(Options("MOBI"), {{gone}});
    EXPECT_EQ(p.Log,
              std::vector<std::string>{"Unable to find file " + gone + " to create commands."});
    EXPECT_TRUE(p.Workers[0].empty());
}

// A source in the output folder that is already in the target format would have the same path as
// its own output.
TEST_F(PlannerTest, NeverWritesOntoItsOwnSource) {
    const std::string inOut = Dir.WriteFile("out/a.epub", "x").string();
    const TPlanned p = Plan(Options("EPUB"), {{inOut}});
    EXPECT_TRUE(p.Workers[0].empty());
    EXPECT_EQ(p.Log, std::vector<std::string>{"Skipping " + inOut +
                                              " because its output would overwrite it."});
}

// Out/lib is a link to the books' folder, so the output Out/lib/a.epub reaches the source itself.
// The planner catches this even though the two paths are spelled differently.
TEST_F(PlannerTest, OwnSourceReachedThroughALinkIsSkippedToo) {
    const std::string real = Book("lib/a.epub");
    fs::create_directories(Out);
    fs::create_symlink(Dir.Path() / "lib", Dir.Path() / "out/lib");
    auto options = Options("EPUB");
    options.OutputFolder = Out + "/lib";
    const TPlanned p = Plan(options, {{real}});
    EXPECT_TRUE(p.Workers[0].empty());
}

TEST_F(PlannerTest, NoTwoCommandsShareAnOutputNorMeetAListedSource) {
    const std::string a = Book("one/a.epub");
    const std::string aPdf = Book("one/a.pdf");
    const std::string aAgain = Book("two/a.epub");
    const std::string listedInOut = Dir.WriteFile("out/b.mobi", "x").string();
    const std::string b = Book("three/b.txt");
    const TPlanned p =
        Plan(Options("MOBI", 2), {{a}, {aPdf}, {a}, {aAgain}, {listedInOut, false}, {b}});
    EXPECT_EQ(Outputs(p),
              (std::vector<std::string>{Out + "/a.mobi", Out + "/a (3).mobi", Out + "/b (2).mobi",
                                        Out + "/a (2).mobi", Out + "/a (4).mobi"}));
}

// However the output folder is named, a listed book is never an output: the other output gets
// a new name.
struct TFolderNameCase {
    const char* Name;
    // The output folder as the user gives it, from the folder of the listed books.
    std::function<std::string(const fs::path& lib)> OutputFolder;
};

// Each case makes its own temporary folder, so the output folder can be built from that folder's
// path.
class ListedSourceByAnyName : public ::testing::TestWithParam<TFolderNameCase> {};

// The unchecked lib/a.mobi is a listed source. The output folder reaches lib under another name,
// so a.epub's plain output would land on that listed book.
TEST_P(ListedSourceByAnyName, IsNeverAnOutput) {
    TTempDir dir;
    const std::string book = dir.WriteFile("lib/a.epub", "x").string();
    const std::string listed = dir.WriteFile("lib/a.mobi", "keep").string();
    const std::string folder = GetParam().OutputFolder(dir.Path() / "lib");
    const TPlanned p = Plan({"/calibre/ebook-convert", folder, "MOBI", 1, false, false},
                            {{book}, {listed, false}});
    ASSERT_EQ(Outputs(p).size(), 1u);
    // The output keeps the folder as the user gave it, less a trailing slash, rather than the
    // folder the link resolves to.
    EXPECT_EQ(Outputs(p)[0], WithoutTrailingSlash(folder) + "/a (2).mobi");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ListedSourceByAnyName,
    ::testing::Values(TFolderNameCase{"Link",
                                      [](const fs::path& lib) {
                                          // A second name for lib, made as a link beside it.
                                          fs::create_symlink(lib, lib.parent_path() / "link");
                                          return (lib.parent_path() / "link").string();
                                      }},
                      TFolderNameCase{"Relative",
                                      [](const fs::path& lib) {
                                          // The relative form depends on the working folder the
                                          // tests run from.
                                          return fs::relative(lib, fs::current_path()).string();
                                      }},
                      TFolderNameCase{"BelowALinkWithATrailingSlash",
                                      [](const fs::path& lib) {
                                          // up links to the temporary folder itself, so up/lib/ is
                                          // lib reached through a link and given with a trailing
                                          // slash.
                                          fs::create_symlink(lib.parent_path(),
                                                             lib.parent_path() / "up");
                                          return (lib.parent_path() / "up/lib/").string();
                                      }}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST_F(PlannerTest, TwoOutputsOfOneFileThroughALinkGetTwoNames) {
    auto options = Options("MOBI");
    options.CreateParentFolder = true;
    fs::create_directories(Out + "/other");
    fs::create_symlink(Out + "/other", Out + "/lib");
    const std::string viaLink = Book("lib/a.epub");
    const std::string direct = Book("other/a.epub");
    const TPlanned p = Plan(options, {{viaLink}, {direct}});
    EXPECT_EQ(Outputs(p),
              (std::vector<std::string>{Out + "/lib/a.mobi", Out + "/other/a (2).mobi"}));
}

// A plain file stands where the Sci-Fi folder must be made. The folder is reported by its path,
// and the command keeps its output inside that folder.
TEST_F(PlannerTest, UnmakeableSubFolderIsReportedAndTheCommandStillMade) {
    auto options = Options("MOBI");
    options.CreateParentFolder = true;
    Dir.WriteFile("out/Sci-Fi", "a file where the folder should be");
    const std::string book = Book("Sci-Fi/a.epub");
    const TPlanned p = Plan(options, {{book}});
    EXPECT_EQ(p.FolderErrors, std::vector<std::string>{Out + "/Sci-Fi"});
    EXPECT_EQ(Outputs(p), std::vector<std::string>{Out + "/Sci-Fi/a.mobi"});
}

// One box per folder, not per file; Cancel ends the making of commands.
TEST_F(PlannerTest, AFolderErrorIsReportedOnceAndCancelMakesNoMoreCommands) {
    // Crime/a.epub comes first so that one command is made before the error. Two books share the
    // broken Sci-Fi folder, and d.epub needs no subfolder at all.
    auto options = Options("MOBI");
    options.CreateParentFolder = true;
    Dir.WriteFile("out/Sci-Fi", "a file where the folder should be");
    const std::vector<TRow> rows{
        {Book("Crime/a.epub")}, {Book("Sci-Fi/b.epub")}, {Book("Sci-Fi/c.epub")}, {Book("d.epub")}};
    const TPlanned goingOn = Plan(options, rows, true);
    EXPECT_EQ(goingOn.FolderErrors, std::vector<std::string>{Out + "/Sci-Fi"});
    EXPECT_EQ(Outputs(goingOn).size(), 4u);
    EXPECT_FALSE(goingOn.Cancelled);

    // Cancel at b's folder leaves only a's command. c is not reported again, and d.epub, which
    // needs no folder, is not made either.
    const TPlanned cancelled = Plan(options, rows, false);
    EXPECT_EQ(cancelled.FolderErrors, std::vector<std::string>{Out + "/Sci-Fi"});
    EXPECT_EQ(Outputs(cancelled), std::vector<std::string>{Out + "/Crime/a.mobi"});
    EXPECT_TRUE(cancelled.Cancelled);
}

// The device's output profile follows source and output in every command; without one the
// command is the two paths alone.
TEST_F(PlannerTest, OutputProfileFollowsThePaths) {
    // The profile is added as the option name and then its value, after the two paths.
    auto options = Options("MOBI");
    options.OutputProfile = "kindle_pw3";
    const std::string book = Book("lib/a.epub");
    EXPECT_EQ(Plan(options, {{book}}).Workers[0].at(0).Arguments,
              (std::vector<std::string>{book, Out + "/a.mobi", "--output-profile", "kindle_pw3"}));
    options.OutputProfile.clear();
    EXPECT_EQ(Plan(options, {{book}}).Workers[0].at(0).Arguments,
              (std::vector<std::string>{book, Out + "/a.mobi"}));
}
