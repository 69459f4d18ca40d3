/*
 * Windows side of text file reading. OpenRegularFile refuses folders by their attributes, opens
 * the file, and refuses any handle that is not a disk file, handing the handle back owned by a
 * TUniqueFd. ReadRegularFile reads through that handle in blocks. TextFileProblem runs the same
 * checks and returns the thrown message as the reason.
 */
#include "TextFile.h"
#include "UniqueFd.h"
#include "WideText.h"

#include <stdexcept>
#include <system_error>
#include <windows.h>

namespace {

constexpr const char* kNotARegularFile = "Not a regular file";

[[noreturn]] void ThrowCannotOpen(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Cannot open file \"" + path + "\". " + reason);
}

// Only a file on a disk: a folder, a pipe or a device is refused before anything waits on it.
TUniqueFd OpenRegularFile(const std::string& path) {
    const std::wstring widePath = WideText(path);
    const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
    // A folder is refused before opening so that the reason given is kNotARegularFile. If the
    // attributes cannot be read, the open below reports the system's reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ThrowCannotOpen(path, kNotARegularFile);
    // Sharing read, write and delete lets other programs keep writing, renaming or removing the
    // file while it is read.
    const HANDLE file = ::CreateFileW(widePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        ThrowCannotOpen(path, std::system_category().message(static_cast<int>(::GetLastError())));
    // The handle is owned before the type check so that it is closed when that check throws.
    TUniqueFd owned(::HandleToLong(file));
    if (::GetFileType(file) != FILE_TYPE_DISK)
        ThrowCannotOpen(path, kNotARegularFile);
    return owned;
}

} // namespace

std::string ReadRegularFile(const std::string& path) {
    const TUniqueFd file = OpenRegularFile(path);
    std::string bytes;
    char buffer[65536];
    while (true) {
        DWORD count = 0;
        // Each ReadFile waits for up to a full buffer. A count of zero means end of file.
        if (!::ReadFile(::LongToHandle(file.Get()), buffer, sizeof buffer, &count, nullptr))
            throw std::runtime_error("Cannot read file \"" + path + "\".");
        if (count == 0)
            break;
        bytes.append(buffer, count);
    }
    return bytes;
}

std::optional<std::string> TextFileProblem(const std::string& path) {
    if (::GetFileAttributesW(WideText(path).c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt; // nothing there, or no way to it: a missing file
    try {
        // The returned handle is closed at once, when the temporary TUniqueFd goes.
        OpenRegularFile(path);
    } catch (const std::runtime_error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}
