/*
 * Lists one folder for TRecursiveSearch with the POSIX directory calls. Each entry is sorted into
 * file, folder or other. A folder is kept in subFolders when Enters accepts its name, and a file
 * is kept in files when Matches accepts it, each as the folder path joined to the name. Errors
 * while opening or reading the folder go to SkipFolder, and the search does not stop.
 */
#include "RecursiveSearch.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct TDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

enum TEntryKind { ekFile, ekFolder, ekOther };

// Folders reached through a link are not entered, so a link cycle cannot make the search
// endless; linked files are reported like any other file.
TEntryKind KindOf(const std::string& folder, const dirent& entry) {
    // d_type answers without a system call. File systems that do not fill it give DT_UNKNOWN, and
    // lstat decides instead.
    if (entry.d_type == DT_DIR)
        return ekFolder;
    if (entry.d_type == DT_REG)
        return ekFile;
    struct stat info {};
    if (entry.d_type == DT_UNKNOWN && lstat((folder + entry.d_name).c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return ekFolder;
        if (!S_ISLNK(info.st_mode))
            return S_ISREG(info.st_mode) ? ekFile : ekOther;
    }
    // Reached by links, and by DT_UNKNOWN entries that lstat failed on or found to be links. stat
    // follows the link, so a link to a regular file counts as a file, while a link to a folder
    // ends as ekOther.
    if (stat((folder + entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return ekFile;
    return ekOther;
}

bool IsDotEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

TRecursiveSearch::TFolderResult TRecursiveSearch::ReadFolder(const std::string& folder,
                                                             std::vector<std::string>& files,
                                                             std::vector<std::string>& subFolders) {
    std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return SkipFolder(folder, std::error_code(errno, std::generic_category()));
    while (true) {
        // readdir returns null both at the end and on an error; only errno tells the two apart, so
        // it is cleared before each call.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry)
            return errno == 0 ? frDone
                              : SkipFolder(folder, std::error_code(errno, std::generic_category()));
        if (IsDotEntry(entry->d_name))
            continue;
        const TEntryKind kind = KindOf(folder, *entry);
        if (kind == ekFolder && (!Enters || Enters(entry->d_name)))
            subFolders.push_back(folder + entry->d_name);
        else if (kind == ekFile && (!Matches || Matches(entry->d_name)))
            files.push_back(folder + entry->d_name);
    }
}
