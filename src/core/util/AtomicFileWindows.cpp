#include "AtomicFile.h"
#include "UniqueFd.h"
#include "WideText.h"

#include <random>
#include <windows.h>

// On Windows a rename over the old file is MoveFileExW with MOVEFILE_REPLACE_EXISTING, made
// durable with MOVEFILE_WRITE_THROUGH. The new file gets the folder's inherited permissions.

namespace {

std::error_code LastError() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

std::string RandomSuffix() {
    static std::random_device random;
    return std::to_string(random());
}

std::string FolderPrefix(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file of this name that did not exist before; nothing when the name is taken or the folder
// refuses it.
TUniqueFd CreateNew(const std::string& path) {
    const HANDLE file = ::CreateFileW(WideText(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return TUniqueFd(file == INVALID_HANDLE_VALUE ? -1 : ::HandleToLong(file));
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool ReplaceWith(const std::string& temp, const std::string& target) {
    return ::MoveFileExW(WideText(temp).c_str(), WideText(target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// A copy into a hidden name in target's folder, flushed, then renamed to target.
std::error_code CopyInPlace(const std::string& source, const std::string& target) {
    const std::string temp = FolderPrefix(target) + ".shelfshift-" + RandomSuffix() + ".part";
    const std::wstring wideTemp = WideText(temp);
    if (!::CopyFileW(WideText(source).c_str(), wideTemp.c_str(), TRUE))
        return LastError();
    std::error_code error;
    {
        const HANDLE file = ::CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const TUniqueFd copy(file == INVALID_HANDLE_VALUE ? -1 : ::HandleToLong(file));
        if (!copy.IsOpen() || !::FlushFileBuffers(file))
            error = LastError();
    }
    if (!error && !ReplaceWith(temp, target))
        error = LastError();
    if (error)
        ::DeleteFileW(wideTemp.c_str());
    return error;
}

} // namespace

std::error_code MoveFileInPlace(const std::string& source, const std::string& target) {
    if (ReplaceWith(source, target))
        return {};
    if (::GetLastError() != ERROR_NOT_SAME_DEVICE)
        return LastError();
    return CopyInPlace(source, target);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    // A name of its own, so that two programs saving at once never write into one file.
    const std::string temp = path + "." + RandomSuffix();
    bool written = false;
    {
        const TUniqueFd file = CreateNew(temp);
        if (!file.IsOpen())
            return false;
        const HANDLE handle = ::LongToHandle(file.Get());
        written = WriteAll(handle, bytes) && ::FlushFileBuffers(handle);
    }
    if (written && ReplaceWith(temp, path))
        return true;
    ::DeleteFileW(WideText(temp).c_str());
    return false;
}
