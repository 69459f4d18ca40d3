#pragma once

#include <string>
#include <vector>

// The command line that CreateProcess takes, which the child splits back into program and
// arguments by the rules of the Microsoft C runtime (CommandLineToArgvW): each argument that is
// empty or holds blanks or quotes is quoted, and backslashes are doubled only where they stand
// before a quote. The program name is quoted whole, since no Windows path holds a quote.
std::string QuotedCommandLine(const std::string& program,
                              const std::vector<std::string>& arguments);
