/*
 * Plans a conversion run: each checked row becomes a converter command with its own output path,
 * or a skip with a reason. FTaken holds the resolved identities of every listed source and every
 * output given out so far, and UniqueOutputPath checks new outputs against it. Commands are dealt
 * round-robin to the worker queues. SkipReplacing can later rebuild the making order from those
 * queues and drop the commands whose output exists.
 */
#include "ConversionPlanner.h"

#include "core/profiles/DeviceProfiles.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The file a path names however it is reached: made absolute, with links, "." and ".."
// resolved as far as the path exists, so that two names of one file compare equal.
std::string Identity(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves the existing front of the path and normalizes the rest. When it
    // fails, the absolute path is normalized lexically instead, or the given path when that fails
    // too.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec)
        return resolved.string();
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// Whether writing to output would overwrite source itself (the same file, by any name).
bool SameFile(const std::string& output, const std::string& source) {
    std::error_code ec;
    // equivalent reports an error when either path does not exist, so exists is tested first; a
    // missing output cannot be the source.
    return fs::exists(output, ec) && fs::equivalent(output, source, ec);
}

std::string OutputExists(const std::string& output) {
    return "its output exists (" + std::string(FileNameOf(output)) + ")";
}

std::string ReplaceExtension(std::string_view name, const std::string& extension) {
    // With name "a.mobi" and extension ".epub" this gives "a.epub".
    return std::string(name.substr(0, name.size() - ExtensionOf(name).size())) + extension;
}

} // namespace

TConversionPlanner::TConversionPlanner(TPlanOptions options,
                                       const std::vector<std::string>& sources)
    : FOptions(std::move(options)),
      FWorkers(static_cast<std::size_t>(std::clamp(FOptions.Parallel, 1, 16))) {
    FOptions.OutputFolder = WithoutTrailingSlash(FOptions.OutputFolder);
    // A format shown with blanks around it still names the same extension.
    FExtension = "." + AsciiLower(TrimBlanks(FOptions.Format));
    for (const std::string& source : sources)
        FTaken.insert(Identity(source));
}

void TConversionPlanner::AddRow(const std::string& path, bool checked) {
    if (!checked || FCancelled)
        return;
    // Both sides are lower case, so "Book.EPUB" is skipped when the format is " Epub ".
    if (FOptions.SkipSameFormat && AsciiLower(ExtensionOf(path)) == FExtension) {
        Log("Ignoring " + std::string(FileNameOf(path)) +
            " because it has the same format as the selectd output format");
        Skip(path, "same format as the output");
        return;
    }
    CreateCommand(path);
}

void TConversionPlanner::CreateCommand(const std::string& fileName) {
    if (!IsExistingFile(fileName)) {
        // Not a skip: the list no longer matches the disk, which the window says otherwise.
        Log("Unable to find file " + fileName + " to create commands.");
        return;
    }
    const std::string parent = ParentFolderPart(fileName, FOptions.CreateParentFolder);
    const std::string folder = FOptions.OutputFolder + "/" + parent;
    const std::string wanted = folder + ReplaceExtension(FileNameOf(fileName), FExtension);
    // This runs before the SkipExisting test, so a command that would overwrite its own source is
    // skipped even when existing outputs may be replaced.
    if (SameFile(wanted, fileName)) {
        Log("Skipping " + fileName + " because its output would overwrite it.");
        Skip(fileName, "its output would overwrite it");
        return;
    }
    if (FOptions.SkipExisting && IsExistingFile(wanted)) {
        Log("Skipping " + fileName + " because " + wanted + " exists.");
        Skip(fileName, OutputExists(wanted));
        return;
    }
    if (!MakeFolder(WithoutTrailingSlash(folder)))
        return;

    // The output is registered at once, so a later row with the same name gets " (2)". An output
    // that exists on disk but was not taken keeps its name and is recorded as replacing.
    const std::string output = UniqueOutputPath(wanted);
    FTaken.insert(Identity(output));
    if (IsExistingFile(output))
        FReplacing.insert(output);
    // Source and output stay the first two arguments: the run and the log look them up there.
    std::vector<std::string> arguments{fileName, output};
    for (std::string& argument : OutputProfileArguments(FOptions.OutputProfile))
        arguments.push_back(std::move(argument));
    Deal(
        {FOptions.ConverterPath, std::move(arguments), parent + std::string(FileNameOf(fileName))});
}

void TConversionPlanner::Deal(TConverterCommand command) {
    // With three workers, commands 0, 1, 2, 3 go to workers 0, 1, 2, 0.
    FWorkers[static_cast<std::size_t>(FCommandsMade) % FWorkers.size()].push_back(
        std::move(command));
    ++FCommandsMade;
}

void TConversionPlanner::Skip(const std::string& source, std::string why) {
    FSkipped.push_back({source, std::move(why)});
}

void TConversionPlanner::SkipReplacing() {
    if (FReplacing.empty())
        return;
    // The n-th command made is command n / workers of worker n % workers.
    std::vector<TConverterCommand> made;
    // For example, with three workers command 4 is entry 1 of worker 1. Commands passed to Deal
    // from outside are counted here too.
    for (int n = 0; n < FCommandsMade; ++n)
        made.push_back(std::move(FWorkers[static_cast<std::size_t>(n) % FWorkers.size()].at(
            static_cast<std::size_t>(n) / FWorkers.size())));
    for (auto& queue : FWorkers)
        queue.clear();
    FCommandsMade = 0;
    for (TConverterCommand& command : made) {
        const std::string& output = OutputOf(command);
        if (!FReplacing.contains(output)) {
            Deal(std::move(command));
            continue;
        }
        Log("Skipping " + command.Arguments.front() + " because " + output + " exists.");
        Skip(command.Arguments.front(), OutputExists(output));
    }
    FReplacing.clear();
}

bool TConversionPlanner::MakeFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Returns true when the folder exists, when no handler is set, or when this folder was
    // reported already. Only a folder's first failure asks the handler.
    if (IsExistingFolder(folder) || !OnFolderError || !FFolderErrors.insert(folder).second)
        return true;
    FCancelled = !OnFolderError(folder);
    return !FCancelled;
}

std::string TConversionPlanner::UniqueOutputPath(const std::string& wanted) const {
    if (!FTaken.contains(Identity(wanted)))
        return wanted;
    const std::string_view extension = ExtensionOf(wanted);
    const std::string stem = wanted.substr(0, wanted.size() - extension.size());
    // If "book.epub" is taken this tries "book (2).epub", then "book (3).epub", and so on.
    for (int n = 2;; ++n) {
        const std::string candidate =
            stem + " (" + std::to_string(n) + ")" + std::string(extension);
        if (!FTaken.contains(Identity(candidate)))
            return candidate;
    }
}

std::string TConversionPlanner::ParentFolderPart(const std::string& fileName, bool option) {
    if (!option || !IsExistingFile(fileName))
        return {};
    const std::string folder = WithoutTrailingSlash(FolderOf(fileName));
    const std::string_view last = FileNameOf(folder);
    // For "/home/u/Books/x.mobi" the result is "Books/"; a file directly in the root gets no part.
    if (last.empty() || folder == "/")
        return {};
    return std::string(last) + "/";
}

void TConversionPlanner::Log(const std::string& line) const {
    if (OnLog)
        OnLog(line);
}
