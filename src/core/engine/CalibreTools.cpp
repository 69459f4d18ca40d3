/*
 * Locates the Calibre tools in the subfolder Calibre of the program folder and checks them.
 * MissingStartupTools reports the required tools that are absent. WarmToolsMismatch decides
 * whether calibre-debug may stand in for ebook-convert: it resolves both paths, compares their
 * folders, then reads the head of each launcher to match its entry point and its setup lines.
 */
#include "CalibreTools.h"

#include "core/util/Paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

// Calibre's launchers are a few hundred bytes of Python, or a small program in Calibre's own
// builds; this is far more than either.
constexpr std::size_t LauncherLimit = 4 << 20;

// AddTrailingSlash supplies the separator between programFolder and "Calibre/", so every tool path
// has the form folder/Calibre/tool.
std::string ToolPath(const std::string& programFolder, const char* tool) {
    return AddTrailingSlash(programFolder) + "Calibre/" + tool;
}

// Reads at most LauncherLimit bytes from the start of path. A file that cannot be opened reads
// nothing, so gcount is zero and the result is empty, which then fails the entry-point checks.
std::string Head(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(LauncherLimit, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

// The line of text that contains what, or nothing.
std::string_view LineWith(std::string_view text, std::string_view what) {
    const std::size_t at = text.find(what);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = text.rfind('\n', at);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    // When no line feed follows, find returns npos and substr clamps the length, so the line runs
    // to the end of the text.
    return text.substr(begin, text.find('\n', at) - begin);
}

// What a launcher sets up before it calls its entry point: the interpreter of a script and the
// folder of Calibre's library (the same in every launcher of one installation).
std::string Setup(std::string_view launcher) {
    std::string setup;
    // Only a script launcher starts with a shebang. A compiled launcher adds an empty first part,
    // and a launcher without a CALIBRE_PYTHON_PATH line adds an empty second part.
    if (launcher.starts_with("#!"))
        setup = launcher.substr(0, launcher.find('\n'));
    return setup + '\n' + std::string(LineWith(launcher, "CALIBRE_PYTHON_PATH"));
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

std::string CalibreDebugPath(const std::string& programFolder) {
    return ToolPath(programFolder, "calibre-debug");
}

std::vector<std::string> MissingStartupTools(const std::string& programFolder) {
    std::vector<std::string> missing;
    // Converter first, then viewer, so the reported paths keep that order; an empty result means
    // both exist.
    for (const std::string& path : {ConverterPath(programFolder), ViewerPath(programFolder)})
        if (!IsExistingFile(path))
            missing.push_back(path);
    return missing;
}

std::optional<std::string> WarmToolsMismatch(const std::string& converter,
                                             const std::string& calibreDebug) {
    // The checks run in order: existence, resolution, same folder, entry-point text, same setup.
    // The first check that fails gives the message.
    for (const std::string& tool : {converter, calibreDebug})
        if (!IsExistingFile(tool))
            return tool + " is missing";
    std::error_code converterError;
    std::error_code debugError;
    const std::filesystem::path realConverter =
        std::filesystem::canonical(converter, converterError);
    const std::filesystem::path realDebug = std::filesystem::canonical(calibreDebug, debugError);
    if (converterError || debugError)
        return (converterError ? converter : calibreDebug) + " cannot be resolved";
    // The parents are compared after canonical, so a link to ebook-convert counts as lying in its
    // target's folder.
    if (realConverter.parent_path() != realDebug.parent_path())
        return converter + " (" + realConverter.string() + ") and " + calibreDebug + " (" +
               realDebug.string() + ") are not tools of one Calibre";
    const std::string converterText = Head(converter);
    const std::string debugText = Head(calibreDebug);
    if (converterText.find("calibre.ebooks.conversion.cli") == std::string::npos)
        return converter + " is not Calibre's own ebook-convert";
    if (debugText.find("calibre.debug") == std::string::npos)
        return calibreDebug + " is not Calibre's own calibre-debug";
    // Two launchers match only when their shebang lines and their CALIBRE_PYTHON_PATH lines are
    // byte for byte equal.
    if (Setup(converterText) != Setup(debugText))
        return converter + " and " + calibreDebug + " start different installations of Calibre";
    return std::nullopt;
}
