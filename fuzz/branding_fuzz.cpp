// kolvar.dll's scrambled lines: descrambling any line either gives text or names the bad pair,
// and scrambling any text reads back as that text.
#include "FuzzCheck.h"
#include "core/branding/BrandingFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        DescrambleLine(bytes);
    } catch (const std::invalid_argument&) {
    }
    FUZZ_CHECK(DescrambleLine(ScrambleLine(bytes)) == bytes);
    return 0;
}
