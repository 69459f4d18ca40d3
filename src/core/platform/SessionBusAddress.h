#pragma once

#include <optional>
#include <string>

// Without a session bus, libdbus starts one of its own ("autolaunch") as soon as anything asks
// for the session bus while a display is set, and that dbus-daemon outlives the program by
// hours. The program, the toolkit and the children it starts run without a bus instead.

// An address that names no bus and that libdbus refuses without starting one.
inline constexpr const char* NoSessionBusAddress = "disabled:";

// What DBUS_SESSION_BUS_ADDRESS must be set to so that no bus is autolaunched, or nothing when
// a bus is named already: the variable set and not empty (the user's choice, used as it is), or
// the desktop's own socket "<runtimeDir>/bus", a socket of this user, which libdbus finds by
// itself. address and runtimeDir are the variables' values, null when unset.
std::optional<std::string> SessionBusAddressInsteadOfAutolaunch(const char* address,
                                                                const char* runtimeDir);

// Sets DBUS_SESSION_BUS_ADDRESS as above from the process's environment. Call it before any
// thread starts and before anything uses D-Bus.
void KeepSessionBusFromAutolaunching();
