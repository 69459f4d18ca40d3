#pragma once

#include <string>
#include <vector>

// One conversion: the converter run with the source and the output path as its two arguments.
struct TConverterCommand {
    std::string Program;
    std::vector<std::string> Arguments;
    // The folder part (when the parent-folder option is on) and the source's file name: the
    // caption of the command's progress row.
    std::string DisplayName;
};

// The command as the command log shows it: each argument after a blank, in double quotes.
std::string CommandLineText(const TConverterCommand& command);

// The path the command's output is to have: its second argument.
const std::string& OutputOf(const TConverterCommand& command);
// The command writing into workFolder instead: the output keeps its path below outputFolder
// (its file name alone when it lies elsewhere), so its extension still tells the format.
TConverterCommand WritingInto(TConverterCommand command, const std::string& workFolder,
                              const std::string& outputFolder);
