// The update check's version file body and the home page link it is fetched beside.
#include "core/update/VersionFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AnnouncesNewRelease(bytes);
    VersionFileAddress(bytes);
    return 0;
}
