/*
 * Checks which command lines ParseBatchArguments accepts or refuses, and how JsonString escapes
 * bytes. Accepted lines get the output and format options prepended by WithRequired. Each accept
 * case compares the parsed Sources and Jobs. Each refuse case looks for a name in the one-line
 * TUsageError message.
 */
#include "batch/BatchOptions.h"
#include "batch/JsonText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TArgs = std::vector<std::string>;

// What every accepted command line below needs besides its own arguments.
TArgs WithRequired(TArgs args) {
    // Prepending keeps a case's own arguments last, so ValueMissing still ends on --from after
    // WithRequired has run.
    args.insert(args.begin(), {"-o", "out", "--format", "epub"});
    return args;
}

// In these cases the flag in each TSourceArgument is true for - (with an empty path) and for a
// --from file, and false for a plain path; Jobs is 0 whenever no jobs option is given.
struct TAcceptCase {
    const char* Name;
    TArgs Args;
    std::vector<TSourceArgument> Sources;
    int Jobs;
};

class BatchOptionsAccept : public testing::TestWithParam<TAcceptCase> {};

TEST_P(BatchOptionsAccept, ReadsSourcesAndJobs) {
    const TBatchOptions options = ParseBatchArguments(WithRequired(GetParam().Args));
    EXPECT_EQ(options.Sources, GetParam().Sources);
    EXPECT_EQ(options.Jobs, GetParam().Jobs);
    EXPECT_EQ(options.Output, "out");
    EXPECT_EQ(options.Format, "epub");
}

// Both the joined -j4 and the separate -j 16 are accepted. After -- every argument is a path, even
// - and --from. A path that is not UTF-8 passes through unchanged. The last argument names each
// generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BatchOptionsAccept,
    testing::Values(TAcceptCase{"OneFile", {"a.epub"}, {{false, "a.epub"}}, 0},
                    TAcceptCase{"ShortJobsJoined", {"-j4", "a"}, {{false, "a"}}, 4},
                    TAcceptCase{"ShortJobsApart", {"-j", "16", "a"}, {{false, "a"}}, 16},
                    TAcceptCase{"LongJobsEquals", {"--jobs=1", "a"}, {{false, "a"}}, 1},
                    TAcceptCase{"StandardInput", {"-", "b"}, {{true, ""}, {false, "b"}}, 0},
                    TAcceptCase{"FromKeepsOrder",
                                {"a", "--from", "list.txt", "b"},
                                {{false, "a"}, {true, "list.txt"}, {false, "b"}},
                                0},
                    TAcceptCase{"DashesEndOptions",
                                {"--", "-j.epub", "-", "--from"},
                                {{false, "-j.epub"}, {false, "-"}, {false, "--from"}},
                                0},
                    TAcceptCase{"NotUtf8", {"caf\xe9.epub"}, {{false, "caf\xe9.epub"}}, 0}),
    [](const testing::TestParamInfo<TAcceptCase>& param) { return param.param.Name; });

// This line has --preset but no --format and is expected to parse, while NoFormat, which has
// neither, is refused.
TEST(BatchOptions, ReadsEveryFlag) {
    const TBatchOptions options =
        ParseBatchArguments({"-r", "--preset", "Amazon/Kindle 2", "--output=~/books",
                             "--parent-folder", "--skip-existing", "--no-warm", "--dry-run", "-q",
                             "--json", "--log-dir", "logs", "--hosts", "hosts.txt", "x"});
    EXPECT_TRUE(options.Recursive && options.ParentFolder && options.SkipExisting &&
                options.NoWarm && options.DryRun && options.Quiet && options.Json);
    EXPECT_EQ(options.Preset, "Amazon/Kindle 2");
    EXPECT_EQ(options.Output, "~/books");
    EXPECT_EQ(options.LogDir, "logs");
    EXPECT_EQ(options.Hosts, "hosts.txt");
}

// Each of these is expected to parse with no output, format or source given.
TEST(BatchOptions, HelpAndPresetListNeedNothingElse) {
    EXPECT_TRUE(ParseBatchArguments({"--help"}).Help);
    EXPECT_TRUE(ParseBatchArguments({"-h"}).Help);
    EXPECT_TRUE(ParseBatchArguments({"--list-presets"}).ListPresets);
}

struct TRefuseCase {
    const char* Name;
    TArgs Args;
    // The message names the option or what is missing.
    std::string Names;
};

class BatchOptionsRefuse : public testing::TestWithParam<TRefuseCase> {};

// An accepted line reaches FAIL. An exception other than TUsageError escapes the catch, and gtest
// reports it as an error.
TEST_P(BatchOptionsRefuse, NamesTheProblem) {
    try {
        ParseBatchArguments(GetParam().Args);
        FAIL() << "accepted";
    } catch (const TUsageError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Names), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
}

// By these cases, jobs must lie in 1..16 with no trailing text. -rq is refused naming -r, so short
// flags cannot be bundled. NoOutput and NoFormat build their lines by hand to leave exactly one
// required option out.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BatchOptionsRefuse,
    testing::Values(TRefuseCase{"UnknownLong", WithRequired({"--bogus", "a"}), "--bogus"},
                    TRefuseCase{"UnknownShort", WithRequired({"-x", "a"}), "-x"},
                    TRefuseCase{"JobsZero", WithRequired({"-j", "0", "a"}), "--jobs"},
                    TRefuseCase{"JobsAbove16", WithRequired({"-j17", "a"}), "--jobs"},
                    TRefuseCase{"JobsNotANumber", WithRequired({"--jobs=two", "a"}), "--jobs"},
                    TRefuseCase{"JobsTrailing", WithRequired({"--jobs=2x", "a"}), "--jobs"},
                    TRefuseCase{"ValueMissing", WithRequired({"a", "--from"}), "--from"},
                    TRefuseCase{"FlagWithValue", WithRequired({"--quiet=yes", "a"}), "--quiet"},
                    TRefuseCase{"ShortFlagWithValue", WithRequired({"-rq", "a"}), "-r"},
                    TRefuseCase{"NoBooks", WithRequired({}), "no books"},
                    TRefuseCase{"NoOutput", {"--format", "epub", "a"}, "--output"},
                    TRefuseCase{"NoFormat", {"-o", "out", "a"}, "--format"}),
    [](const testing::TestParamInfo<TRefuseCase>& param) { return param.param.Name; });

struct TJsonCase {
    const char* Name;
    std::string Bytes;
    std::string Json;
};

class JsonStringOf : public testing::TestWithParam<TJsonCase> {};

TEST_P(JsonStringOf, EscapesAsJsonReadsIt) {
    EXPECT_EQ(JsonString(GetParam().Bytes), GetParam().Json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringOf,
    testing::Values(TJsonCase{"Plain", "/a/b.epub", "\"/a/b.epub\""},
                    TJsonCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                    TJsonCase{"Controls", "a\nb\x7f", "\"a\\u000ab\\u007f\""},
                    TJsonCase{"Utf8Kept", "caf\xc3\xa9 \xf0\x9f\x93\x9a",
                              "\"caf\xc3\xa9 \xf0\x9f\x93\x9a\""},
                    TJsonCase{"Latin1Byte", "caf\xe9", "\"caf\\udce9\""},
                    TJsonCase{"Overlong", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
                    TJsonCase{"Surrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
                    TJsonCase{"Truncated", "\xe2\x82", "\"\\udce2\\udc82\""}),
    [](const testing::TestParamInfo<TJsonCase>& param) { return param.param.Name; });

} // namespace
