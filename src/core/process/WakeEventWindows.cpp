#include "WakeEvent.h"

#include <system_error>
#include <windows.h>

// A manual-reset event: once set it stays set, for every thread that waits on it.
TUniqueFd MakeWakeEvent() {
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
    return TUniqueFd(::HandleToLong(event));
}

void SignalWakeEvent(int event) {
    ::SetEvent(::LongToHandle(event));
}
