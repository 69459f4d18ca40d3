/*
 * Creates the eventfd that a run's threads poll on, and signals it by adding one to its counter,
 * which makes it readable.
 */
#include "WakeEvent.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

TUniqueFd MakeWakeEvent() {
    TUniqueFd event(::eventfd(0, EFD_CLOEXEC));
    if (!event.IsOpen())
        throw std::system_error(errno, std::system_category());
    return event;
}

void SignalWakeEvent(int event) {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(event, &one, sizeof one);
}
