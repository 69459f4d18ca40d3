/*
 * Checks a source path on Windows. The attributes rule out missing paths and folders. The size is
 * then read from a handle opened for reading, and an open that fails becomes scUnreadable,
 * carrying the system message text.
 */
#include "SourceFile.h"
#include "core/util/UniqueFd.h"
#include "core/util/WideText.h"

#include <stdexcept>
#include <system_error>
#include <windows.h>

namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path, DWORD error) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " +
                             std::system_category().message(static_cast<int>(error)));
}

} // namespace

std::uint64_t QueryFileSize(const std::string& path) {
    // Sharing read, write and delete lets the size be read even from a file that another program
    // holds open.
    const HANDLE file = ::CreateFileW(WideText(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        ThrowCannotOpen(path, ::GetLastError());
    const TUniqueFd owned(::HandleToLong(file));
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        ThrowCannotOpen(path, ::GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

TSourceFileInfo CheckSourceFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideText(path).c_str());
    // Only the directory bit is tested, so any other existing entry goes on to the size check.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {scMissing, 0, {}};
    try {
        const std::uint64_t size = QueryFileSize(path);
        return {size > 0 ? scAccepted : scEmpty, size, {}};
    } catch (const std::runtime_error& e) {
        return {scUnreadable, 0, e.what()};
    }
}
