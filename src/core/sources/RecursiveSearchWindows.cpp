/*
 * Lists one folder for TRecursiveSearch with the Windows find calls. Names come back wide and are
 * narrowed with NarrowText before Enters and Matches see them. Kept entries are the folder path
 * joined to that narrow name.
 */
#include "RecursiveSearch.h"
#include "core/util/WideText.h"

#include <string>
#include <windows.h>

namespace {

bool IsDotEntry(const wchar_t* name) {
    return std::wstring_view(name) == L"." || std::wstring_view(name) == L"..";
}

// Folders reached through a link or junction are not entered, so a link cycle cannot make the
// search endless; linked files are reported like any other file.
bool IsFolder(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// A junction or linked folder still has the directory bit, so it is neither entered nor reported
// as a file.
bool IsFile(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::error_code LastError() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

} // namespace

TRecursiveSearch::TFolderResult TRecursiveSearch::ReadFolder(const std::string& folder,
                                                             std::vector<std::string>& files,
                                                             std::vector<std::string>& subFolders) {
    WIN32_FIND_DATAW entry{};
    // folder must already end in a separator, because "*" is joined straight on. This call also
    // fills in the first entry.
    const HANDLE find =
        ::FindFirstFileExW(WideText(folder + "*").c_str(), FindExInfoBasic, &entry,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return SkipFolder(folder, LastError());
    TFolderResult result = frDone;
    do {
        // continue in a do-while jumps to the condition, so FindNextFileW still runs for the next
        // entry.
        if (IsDotEntry(entry.cFileName))
            continue;
        const std::string name = NarrowText(entry.cFileName);
        if (IsFolder(entry) && (!Enters || Enters(name)))
            subFolders.push_back(folder + name);
        else if (IsFile(entry) && (!Matches || Matches(name)))
            files.push_back(folder + name);
    } while (::FindNextFileW(find, &entry));
    // FindNextFileW also fails at the normal end, with ERROR_NO_MORE_FILES; any other code means
    // the listing stopped early.
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        result = SkipFolder(folder, LastError());
    ::FindClose(find);
    return result;
}
