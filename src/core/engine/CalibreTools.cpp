#include "CalibreTools.h"

#include "core/util/Paths.h"

#include <filesystem>

namespace {

std::string ToolPath(const std::string& programFolder, const char* tool) {
    return AddTrailingSlash(programFolder) + "Calibre/" + tool;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::string ConverterPath(const std::string& programFolder) {
    return ToolPath(programFolder, "ebook-convert");
}

std::string MetaToolPath(const std::string& programFolder) {
    return ToolPath(programFolder, "ebook-meta");
}

std::string ViewerPath(const std::string& programFolder) {
    return ToolPath(programFolder, "ebook-viewer");
}

std::vector<std::string> MissingStartupTools(const std::string& programFolder) {
    std::vector<std::string> missing;
    for (const std::string& path : {ConverterPath(programFolder), ViewerPath(programFolder)})
        if (!FileExists(path))
            missing.push_back(path);
    return missing;
}
