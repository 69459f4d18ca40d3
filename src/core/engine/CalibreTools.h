#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the Calibre tools are expected: the folder Calibre beside the executable.
std::string ConverterPath(const std::string& programFolder);
std::string MetaToolPath(const std::string& programFolder);
std::string ViewerPath(const std::string& programFolder);
std::string CalibreDebugPath(const std::string& programFolder);

// The paths of the tools that must exist at start (converter, then viewer) that do not.
std::vector<std::string> MissingStartupTools(const std::string& programFolder);

// The warm converter converts with the code of calibreDebug's Calibre, so it may stand in for
// converter only when converter is that same Calibre's own ebook-convert: links resolved, both
// tools lie in one folder, each is Calibre's launcher of its entry point, and both start the
// same interpreter with the same library. Why they do not, in a few words; nothing when they do.
std::optional<std::string> WarmToolsMismatch(const std::string& converter,
                                             const std::string& calibreDebug);
