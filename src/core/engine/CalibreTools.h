#pragma once

#include <string>
#include <vector>

// Where the Calibre tools are expected: the folder Calibre beside the executable.
std::string ConverterPath(const std::string& programFolder);
std::string MetaToolPath(const std::string& programFolder);
std::string ViewerPath(const std::string& programFolder);

// The paths of the tools that must exist at start (converter, then viewer) that do not.
std::vector<std::string> MissingStartupTools(const std::string& programFolder);
