/*
 * Sets the session bus address to the disabled one only when neither the variable nor the runtime
 * folder's bus socket already names a bus.
 */
#include "SessionBusAddress.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As libdbus looks for it: a socket owned by the user who runs the program.
bool IsOwnSocket(const std::string& path) {
    struct stat info = {};
    // The socket must belong to the real user id that runs the program.
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

} // namespace

std::optional<std::string> SessionBusAddressInsteadOfAutolaunch(const char* address,
                                                                const char* runtimeDir) {
    if (address && *address)
        return std::nullopt;
    // An unset or empty runtime folder, or a bus path that is missing, is not a socket or is
    // another user's, falls through to the override.
    if (runtimeDir && *runtimeDir && IsOwnSocket(std::string(runtimeDir) + "/bus"))
        return std::nullopt;
    return std::string(NoSessionBusAddress);
}

void KeepSessionBusFromAutolaunching() {
    // The variable is overwritten only when an override comes back.
    if (const auto address = SessionBusAddressInsteadOfAutolaunch(
            std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")))
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
}
