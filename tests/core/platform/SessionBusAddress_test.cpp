#include "TempDir.h"
#include "core/platform/SessionBusAddress.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct TBusCase {
    const char* Name;
    const char* Address; // null: unset
    // What the runtime folder holds: "none" (unset), "empty", "socket", "file".
    std::string RuntimeDir;
    bool Disabled;
};

void PrintTo(const TBusCase& busCase, std::ostream* out) {
    *out << busCase.Name;
}

// A listening-free Unix socket bound at path, as a bus's socket file looks on the disk.
void MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

class SessionBusAddress : public testing::TestWithParam<TBusCase> {};

} // namespace

// Only where no bus is named, neither by the variable nor by the desktop's socket, is the bus
// disabled; a named bus is used as it is, even one that cannot be reached.
TEST_P(SessionBusAddress, DisablesTheBusOnlyWhereNoneIsNamed) {
    const TBusCase& busCase = GetParam();
    TTempDir runtime;
    const std::string bus = (runtime.Path() / "bus").string();
    if (busCase.RuntimeDir == "socket")
        MakeSocket(bus);
    if (busCase.RuntimeDir == "file")
        runtime.WriteFile("bus", "not a socket");
    const std::string runtimeDir = runtime.Path().string();
    const auto address = SessionBusAddressInsteadOfAutolaunch(
        busCase.Address, busCase.RuntimeDir == "none" ? nullptr : runtimeDir.c_str());
    if (busCase.Disabled)
        EXPECT_EQ(address, std::optional<std::string>(NoSessionBusAddress));
    else
        EXPECT_EQ(address, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusAddress,
    testing::Values(TBusCase{"unset_no_runtime_folder", nullptr, "none", true},
                    TBusCase{"unset_runtime_folder_without_bus", nullptr, "empty", true},
                    TBusCase{"unset_bus_not_a_socket", nullptr, "file", true},
                    TBusCase{"unset_desktop_socket", nullptr, "socket", false},
                    TBusCase{"empty_no_runtime_folder", "", "none", true},
                    TBusCase{"empty_desktop_socket", "", "socket", false},
                    TBusCase{"set", "unix:path=/run/user/1000/bus", "none", false},
                    TBusCase{"set_unreachable", "unix:path=/nonexistent/bus", "empty", false}),
    [](const testing::TestParamInfo<TBusCase>& busCase) {
        return std::string(busCase.param.Name);
    });
