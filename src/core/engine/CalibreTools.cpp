#include "CalibreTools.h"

#include "core/util/Paths.h"

namespace {

std::string ToolPath(const std::string& programFolder, const char* tool) {
    return AddTrailingSlash(programFolder) + "Calibre/" + tool;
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
        if (!IsExistingFile(path))
            missing.push_back(path);
    return missing;
}
