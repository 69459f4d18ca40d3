#include "ChildExit.h"

#include <windows.h>

// On Windows the "pidfd" is the child's process handle, which, like a pidfd, names this child
// alone for as long as it is open; there is nothing to reap.

bool ChildHasEnded(int pidFd) {
    return ::WaitForSingleObject(::LongToHandle(pidFd), 0) == WAIT_OBJECT_0;
}

std::optional<TChildEnd> WaitForChildEnd(int pidFd) {
    const HANDLE process = ::LongToHandle(pidFd);
    DWORD code = 0;
    if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process, &code))
        return std::nullopt;
    return TChildEnd{code, 0};
}

void ReapChild(int) {}
