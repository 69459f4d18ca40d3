#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A command line the batch command cannot take: the message names the option or the path.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A source on the command line: a file or folder, or a list of paths to read (a file given to
// --from, or standard input for "-", whose Text is then empty).
struct TSourceArgument {
    bool IsList = false;
    std::string Text;

    bool operator==(const TSourceArgument&) const = default;
};

// What the command line asks for, as it was written; paths are checked later.
struct TBatchOptions {
    std::vector<TSourceArgument> Sources;
    bool Recursive = false;
    std::string Preset;
    std::string Format;
    std::string Output;
    bool ParentFolder = false;
    bool SkipExisting = false;
    // 1 to 16; 0: the number of cores.
    int Jobs = 0;
    bool NoWarm = false;
    bool DryRun = false;
    bool Quiet = false;
    bool Json = false;
    std::string LogDir;
    std::string Hosts;
    bool ListPresets = false;
    bool Help = false;
};

// Reads the arguments after the program name: "--name value", "--name=value", "-o value",
// "-ovalue", "-j4"; "--" ends the options. Throws TUsageError for an unknown option, a missing
// or bad value, and a command line that lacks what a run needs (sources, output, format).
TBatchOptions ParseBatchArguments(const std::vector<std::string>& arguments);

// The --help text.
std::string BatchHelpText();
