#pragma once

#include <QStringList>
#include <string>
#include <vector>

// The files and folders named after the program's name, as a file manager's "Open With" passes
// them: paths relative to the working folder, or file: addresses. Qt has taken its own options
// out already; other arguments that start with "-" are not paths and are passed over.
std::vector<std::string> CommandLinePaths(const QStringList& arguments);
