/*
 * Builds the log text of a converter command and moves its output path, always the second
 * argument, into a work folder.
 */
#include "ConverterCommand.h"

#include "core/util/Paths.h"

std::string CommandLineText(const TConverterCommand& command) {
    std::string text;
    for (const std::string& argument : command.Arguments)
        text += " \"" + argument + "\"";
    return text;
}

const std::string& OutputOf(const TConverterCommand& command) {
    return command.Arguments.at(1);
}

TConverterCommand WritingInto(TConverterCommand command, const std::string& workFolder,
                              const std::string& outputFolder) {
    std::string& output = command.Arguments.at(1);
    const std::string prefix = outputFolder + "/";
    // For example, "/out/a/b.epub" under outputFolder "/out" becomes "/w/1/a/b.epub" for work
    // folder "/w/1"; the trailing "/" in prefix keeps "/outer" from matching.
    const std::string relative =
        output.starts_with(prefix) ? output.substr(prefix.size()) : std::string(FileNameOf(output));
    output = workFolder + "/" + relative;
    return command;
}
