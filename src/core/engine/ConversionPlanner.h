#pragma once

#include "ConverterCommand.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

struct TPlanOptions {
    std::string ConverterPath;
    std::string OutputFolder;
    // The output format as chosen, e.g. "EPUB"; its lower case is the output extension.
    std::string Format;
    // Parallel conversions, 1 to 16: the number of workers that share the commands.
    int Parallel = 1;
    bool CreateParentFolder = false;
    bool SkipSameFormat = false;
    // A book whose output file exists already is left alone.
    bool SkipExisting = false;
    // Calibre's output profile for the device, given to every command; empty: none.
    std::string OutputProfile = {};
};

// Turns the rows of the source list into converter commands, one row at a time, and deals them
// round-robin to the workers in the order they are made. No command writes onto its own
// source, and no two commands of a run write one file: a later output that would meet an
// earlier one, or a listed source, gets " (2)", " (3)" before its extension. Files are compared
// by what they are, not by how they are named: an output folder given through a link or as a
// relative path meets the same listed books.
class TConversionPlanner {
public:
    // sources: every path of the source list, checked or not; none of them is ever an output.
    TConversionPlanner(TPlanOptions options, const std::vector<std::string>& sources);

    // Lines for the program log.
    std::function<void(const std::string& line)> OnLog;
    // An output sub-folder that could not be made, once per folder. True: the command is made
    // all the same; false cancels the making of commands: rows that follow make none.
    std::function<bool(const std::string& folder)> OnFolderError;

    // A checked row makes a command, or a skip that says why it made none.
    void AddRow(const std::string& path, bool checked);
    // Gives a command made before, such as one of an earlier run, to the next worker in turn.
    void Deal(TConverterCommand command);

    // The commands of worker w, for w below the parallel count.
    const std::vector<std::vector<TConverterCommand>>& Workers() const { return FWorkers; }
    int CommandCount() const { return FCommandsMade; }

    // A checked book the planner made no command for, and why.
    struct TSkip {
        std::string Source;
        std::string Why;
    };
    const std::vector<TSkip>& Skipped() const { return FSkipped; }
    // The commands made whose output exists already: they would replace it.
    int ReplacingCount() const { return static_cast<int>(FReplacing.size()); }
    // Leaves those books alone after all, as if outputs that exist were to be skipped: their
    // commands go, they count as skipped, and the others are dealt again in their order.
    void SkipReplacing();
    // The user cancelled at a folder error: the commands are not to run.
    bool Cancelled() const { return FCancelled; }

    // The name of the folder that directly holds the file, followed by "/", when the option
    // is on and the file exists; empty for a file directly in "/".
    static std::string ParentFolderPart(const std::string& fileName, bool option);

private:
    void CreateCommand(const std::string& fileName);
    void Skip(const std::string& source, std::string why);
    // False when the folder is missing and the user cancelled.
    bool MakeFolder(const std::string& folder);
    std::string UniqueOutputPath(const std::string& wanted) const;
    void Log(const std::string& line) const;

    TPlanOptions FOptions;
    std::string FExtension;
    std::set<std::string> FTaken;
    std::set<std::string> FFolderErrors;
    bool FCancelled = false;
    std::vector<std::vector<TConverterCommand>> FWorkers;
    int FCommandsMade = 0;
    std::vector<TSkip> FSkipped;
    // The outputs of the commands that would replace a file.
    std::set<std::string> FReplacing;
};
