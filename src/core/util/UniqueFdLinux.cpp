/*
 * Linux descriptors. Duplicate uses F_DUPFD_CLOEXEC, so copies are not inherited by programs
 * started with exec.
 */
#include "UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

TUniqueFd TUniqueFd::Duplicate() const {
    TUniqueFd copy(::fcntl(FFd, F_DUPFD_CLOEXEC, 0));
    if (!copy.IsOpen())
        throw std::system_error(errno, std::system_category());
    return copy;
}

void TUniqueFd::CloseFd(int fd) {
    ::close(fd);
}
