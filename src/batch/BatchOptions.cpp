/*
 * Turns the batch command's argument list into TBatchOptions through a static table that maps each
 * long option name to whether it takes a value and to a lambda that stores that value.
 * ParseBatchArguments walks the arguments once. Plain words and a lone "-" become sources, and
 * short letters are mapped to long names through LongName. Each option's value comes from "=",
 * from the rest of a short argument, or from the next argument. After the walk, Help or
 * ListPresets returns at once; otherwise Require checks that a run has sources, an output folder
 * and a preset or format.
 */
#include "BatchOptions.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>

namespace {

// Upper bound of --jobs, also quoted in the error text; the help text writes its own literal 16.
constexpr int kMaxJobs = 16;

// One row of the option table: TakesValue decides whether the parser must find a value, and Apply
// writes that value (an empty string for a flag) into the options.
struct TOptionRule {
    bool TakesValue;
    std::function<void(TBatchOptions&, const std::string&)> Apply;
};

// Parses the whole of value as a decimal int in 1..kMaxJobs or throws TUsageError naming the
// option. ec rejects text with no leading digits or out of int range, and ptr != end rejects
// trailing text, so "8" gives 8 while "", "4x", "0" and "17" all throw.
int JobCount(const std::string& name, const std::string& value) {
    int jobs = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, jobs);
    if (value.empty() || ec != std::errc() || ptr != end || jobs < 1 || jobs > kMaxJobs)
        throw TUsageError(name + ": a number from 1 to " + std::to_string(kMaxJobs) +
                          " is wanted, not \"" + value + "\"");
    return jobs;
}

const std::map<std::string, TOptionRule, std::less<>>& OptionRules() {
    // Built once on first use and shared by every parse. An option given twice runs its Apply
    // twice, so a later string value replaces an earlier one, while a second --from adds a second
    // list source.
    static const std::map<std::string, TOptionRule, std::less<>> rules = {
        {"--recursive", {false, [](TBatchOptions& o, const std::string&) { o.Recursive = true; }}},
        {"--from",
         {true,
          [](TBatchOptions& o, const std::string& v) {
              // Each --from adds a list source holding the file name; Collect reads it later as a
              // list of paths.
              o.Sources.push_back({true, v});
          }}},
        {"--preset", {true, [](TBatchOptions& o, const std::string& v) { o.Preset = v; }}},
        {"--format", {true, [](TBatchOptions& o, const std::string& v) { o.Format = v; }}},
        {"--list-presets",
         {false, [](TBatchOptions& o, const std::string&) { o.ListPresets = true; }}},
        {"--output", {true, [](TBatchOptions& o, const std::string& v) { o.Output = v; }}},
        {"--parent-folder",
         {false, [](TBatchOptions& o, const std::string&) { o.ParentFolder = true; }}},
        {"--skip-existing",
         {false, [](TBatchOptions& o, const std::string&) { o.SkipExisting = true; }}},
        {"--jobs",
         {true, [](TBatchOptions& o, const std::string& v) { o.Jobs = JobCount("--jobs", v); }}},
        {"--no-warm", {false, [](TBatchOptions& o, const std::string&) { o.NoWarm = true; }}},
        {"--dry-run", {false, [](TBatchOptions& o, const std::string&) { o.DryRun = true; }}},
        {"--quiet", {false, [](TBatchOptions& o, const std::string&) { o.Quiet = true; }}},
        {"--json", {false, [](TBatchOptions& o, const std::string&) { o.Json = true; }}},
        {"--log-dir", {true, [](TBatchOptions& o, const std::string& v) { o.LogDir = v; }}},
        {"--hosts", {true, [](TBatchOptions& o, const std::string& v) { o.Hosts = v; }}},
        {"--help", {false, [](TBatchOptions& o, const std::string&) { o.Help = true; }}},
    };
    return rules;
}

// The long name of a short option.
std::optional<std::string> LongName(char letter) {
    // Only these five letters have short forms, and every name returned here is a key of
    // OptionRules, which the parser's .at() relies on.
    switch (letter) {
    case 'r':
        return "--recursive";
    case 'o':
        return "--output";
    case 'j':
        return "--jobs";
    case 'q':
        return "--quiet";
    case 'h':
        return "--help";
    default:
        return std::nullopt;
    }
}

void Require(bool present, const std::string& what) {
    if (!present)
        throw TUsageError(what);
}

} // namespace

TBatchOptions ParseBatchArguments(const std::vector<std::string>& arguments) {
    TBatchOptions options;
    // Set by "--": every later argument, even "-" or one starting with "-", is then taken as a
    // plain path.
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An argument shorter than two characters or not starting with '-' is a source; this
        // catches "-" itself, and an empty argument becomes a path source with empty Text.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            // "-" alone is standard input's list of paths.
            options.Sources.push_back({argument == "-" && !optionsEnded,
                                       argument == "-" && !optionsEnded ? "" : argument});
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name;
        std::optional<std::string> value;
        // Long form: the name runs up to the first '=', and whatever follows it, even nothing as
        // in "--output=", is the value.
        if (argument[1] == '-') {
            const std::size_t equals = argument.find('=');
            name = argument.substr(0, equals);
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
        } else {
            // Short form: only the second character names the option and the rest is an inline
            // value, so flags cannot be bundled: "-rq" is refused as -r with a value.
            const auto longName = LongName(argument[1]);
            if (!longName)
                throw TUsageError("unknown option " + argument.substr(0, 2));
            name = *longName;
            if (argument.size() > 2) {
                if (!OptionRules().at(name).TakesValue)
                    throw TUsageError("option " + argument.substr(0, 2) + " takes no value");
                value = argument.substr(2);
            }
        }
        const auto rule = OptionRules().find(name);
        if (rule == OptionRules().end())
            throw TUsageError("unknown option " + name);
        // A value-taking option without an inline value takes the next argument whatever it looks
        // like, so "--output --json" sets Output to "--json" and skips it.
        if (rule->second.TakesValue && !value) {
            if (i + 1 >= arguments.size())
                throw TUsageError("option " + argument + " needs a value");
            value = arguments[++i];
        } else if (!rule->second.TakesValue && value) {
            throw TUsageError("option " + name + " takes no value");
        }
        // Flags receive an empty string, which their Apply ignores.
        rule->second.Apply(options, value.value_or(""));
    }
    // These requests need nothing else, so the run's requirements are not checked for them.
    if (options.Help || options.ListPresets)
        return options;
    Require(!options.Sources.empty(), "no books given: name files, folders, - or --from FILE");
    Require(!options.Output.empty(), "--output DIR is required");
    Require(!options.Preset.empty() || !options.Format.empty(),
            "--preset BRAND/DEVICE or --format FMT is required");
    return options;
}

std::string BatchHelpText() {
    return R"(Usage: shelfshift-batch [options] PATH...
Converts e-books with Calibre's ebook-convert, several at a time, without a window.

Books:
  PATH                  a book file, or a folder whose supported books are taken
  -r, --recursive       take the books of the folders' sub-folders too
  -, --from FILE        read paths (files or folders) from standard input or FILE,
                        one a line or separated by NUL bytes (find -print0)
Output:
  --preset BRAND/DEVICE the device's first format (names matched without case)
  --format FMT          the output format (with --preset: one of the device's)
  --list-presets        print every BRAND/DEVICE and its formats, then end
  -o, --output DIR      the output folder (required; "~" expands; made when missing)
  --parent-folder       put each book in a folder named after its source's folder
  --skip-existing       leave books whose output exists already
Running:
  -j, --jobs N          conversions side by side, 1 to 16 (default: the cores)
  --no-warm             start ebook-convert for every book instead of the warm converter
  --dry-run             print each source and its output, convert nothing
  --hosts FILE          convert on other machines through GNU parallel over SSH;
                        FILE is parallel's sshlogin list ("2/box1", one a line)
  -q, --quiet           print nothing but errors
  --json                one JSON object per ended book on standard output
  --log-dir DIR         where the logs go (default ~/.cache/shelfshift/batch-TIME)
  -h, --help            print this help

Exit status: 0 every book converted, 1 some did not, 2 usage error,
128 + the signal's number when stopped (130 after Ctrl-C).
The books that did not convert are listed in the logs folder's failed.txt,
which --from takes back.
)";
}
