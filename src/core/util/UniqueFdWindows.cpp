/*
 * Windows handles kept as ints. Duplicate copies a handle within this process with the same access
 * and not inheritable, and CloseFd closes it with CloseHandle.
 */
#include "UniqueFd.h"

#include <system_error>
#include <windows.h>

TUniqueFd TUniqueFd::Duplicate() const {
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), ::LongToHandle(FFd), ::GetCurrentProcess(), &copy,
                           0, FALSE, DUPLICATE_SAME_ACCESS))
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
    return TUniqueFd(::HandleToLong(copy));
}

void TUniqueFd::CloseFd(int fd) {
    ::CloseHandle(::LongToHandle(fd));
}
