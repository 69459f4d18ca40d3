// settings.ini as any bytes: reading never fails, and a write keeps what it did not change.
// Two byte-order marks at the start once made every setting vanish after two saves.
#include "FuzzCheck.h"
#include "core/profiles/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string FilePath() {
    static const std::string path = "/tmp/shelfshift_fuzz_" + std::to_string(getpid()) + ".ini";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TIniFile file(FilePath());
    const auto folder = file.ReadValue("settings", "folder");
    const auto lastDir = file.ReadValue("settings", "lastdir");
    file.ReadInteger("settings", "process", 3);
    const std::string written(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    try {
        file.WriteValues("settings", {{"brand", written}, {"device", "7"}});
    } catch (const std::runtime_error&) {
        return 0; // a value no line can hold is refused, the file as it was
    }
    FUZZ_CHECK(file.ReadValue("settings", "brand") == written);
    FUZZ_CHECK(file.ReadValue("settings", "device") == "7");
    // A second save reads what the first one wrote.
    file.WriteValues("settings", {{"device", "8"}});
    FUZZ_CHECK(file.ReadValue("settings", "brand") == written);
    FUZZ_CHECK(file.ReadValue("settings", "device") == "8");
    (void)folder;
    (void)lastDir;
    unlink(FilePath().c_str());
    return 0;
}
