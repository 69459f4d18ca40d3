/*
 * Turns the source arguments into an ordered list of book paths in two passes. The first pass
 * reads every list (a --from file or standard input) and checks that each directly named path
 * exists, so a bad path fails before any folder is scanned. The second pass feeds each path to a
 * TIntake, whose AddFile callback drops duplicates and files that CheckSourceFile refuses, logging
 * why. Both Log and Stopped must be set, since calling an empty std::function throws.
 */
#include "BatchSources.h"

#include "core/sources/Intake.h"
#include "core/sources/PathList.h"
#include "core/sources/SourceFile.h"
#include "core/sources/SourceRules.h"
#include "core/util/Paths.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

std::string ReadList(const std::string& file) {
    // Empty Text means the "-" source: all of standard input is read.
    if (file.empty()) {
        std::ostringstream text;
        text << std::cin.rdbuf();
        return text.str();
    }
    std::ifstream in(file, std::ios::binary);
    // A folder given to --from is refused as a list that cannot be read.
    if (!in || IsExistingFolder(file))
        throw TUsageError("--from: cannot read \"" + file + "\": " + std::strerror(errno));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::vector<std::string> TBatchSources::Collect(const std::vector<TSourceArgument>& arguments,
                                                bool recursive) const {
    // Missing paths of the command line are refused before any is taken.
    std::vector<std::pair<std::string, bool>> paths; // path, named on the command line
    for (const TSourceArgument& argument : arguments) {
        if (argument.IsList) {
            // Entries from a list are not checked here; missing ones are logged in the second
            // pass.
            for (std::string& path : SplitPathList(ReadList(argument.Text)))
                paths.emplace_back(std::move(path), false);
            continue;
        }
        if (!IsExistingFile(argument.Text) && !IsExistingFolder(argument.Text))
            throw TUsageError("no such file or folder: " + argument.Text);
        paths.emplace_back(argument.Text, true);
    }

    std::vector<std::string> books;
    std::set<std::string> listed;
    TIntake intake;
    intake.AddFile = [&](const std::string& path) {
        // Duplicates are found by exact path text.
        if (listed.contains(path)) {
            Log(path + " is already in the list.");
            return;
        }
        if (const auto refusal = RefusalText(path, CheckSourceFile(path)))
            Log(*refusal);
        else {
            listed.insert(path);
            books.push_back(path);
        }
    };
    // Lets a long folder scan end early once Stopped reports true.
    intake.ServiceEvents = [&] {
        if (Stopped())
            intake.Abort();
    };
    intake.OnSkipped = Log;
    std::string lastDir;
    for (const auto& [path, named] : paths) {
        if (Stopped())
            break;
        if (IsExistingFolder(path)) {
            if (recursive)
                intake.SearchTree(path, lastDir);
            else
                intake.ScanFolder(path, lastDir);
        } else if (HasSupportedExtension(path)) {
            intake.AddFiles({path}, lastDir);
        } else {
            // A path named on the command line, or an existing file from a list, is logged as an
            // unsupported book; a list entry that does not exist is logged as one that could not
            // be added.
            Log(named || IsExistingFile(path) ? "Not a supported book: " + path
                                              : "Unable to add " + path);
        }
    }
    return books;
}
