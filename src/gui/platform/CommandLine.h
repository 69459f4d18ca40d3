#pragma once

#include <string>
#include <vector>

// The program's command line as the bytes it was given: file names need not be UTF-8, and Qt's
// own decoding would put U+FFFD in place of such bytes. Qt takes its options (-style, -reverse
// ...) out of every argument it is handed, so it is handed only those before "--"; what follows
// "--" is the user's, as given.
//
//     TProgramArguments arguments(argc, argv);
//     QApplication app(arguments.QtCount(), argv);
//     ... arguments.Arguments(argv) ...
class TProgramArguments {
public:
    // Keeps a copy of the whole command line; argv itself is left as it is.
    TProgramArguments(int argc, char** argv);

    // The count to hand the application object with argv: the arguments before "--". Qt keeps
    // a reference to it and lowers it as it takes its options out of argv.
    int& QtCount() { return FQtCount; }
    // After the application object is made: what Qt left of argv, then "--" and the rest.
    std::vector<std::string> Arguments(char** argv) const;

private:
    std::vector<std::string> FAll;
    std::size_t FDashes; // index of the first "--", or the count when there is none
    int FQtCount;
};

// The files and folders named after the program's name, as a file manager's "Open With" passes
// them: paths relative to currentFolder, absolute paths, or file:// addresses (their
// percent-encoded bytes decoded). Other arguments that start with "-" are options, not paths,
// and are passed over, except after "--", from where every argument is a path.
std::vector<std::string> CommandLinePaths(const std::vector<std::string>& arguments,
                                          const std::string& currentFolder);
// The same, relative to the working folder.
std::vector<std::string> CommandLinePaths(const std::vector<std::string>& arguments);
