// Presets files: brand files, the all-formats file and the format lists, and the bounds the
// window's lists keep.
#include "FuzzCheck.h"
#include "core/profiles/PresetLimits.h"
#include "core/profiles/Presets.h"
#include "core/util/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = DecodeText(std::string(reinterpret_cast<const char*>(data), size));
    const auto devices = BoundDevices(ParseBrandFile(text), "brand");
    FUZZ_CHECK(devices.Entries.size() <= MaxPresetEntries);
    for (const TDevicePreset& device : devices.Entries) {
        FUZZ_CHECK(device.Name.size() <= MaxPresetNameBytes);
        const auto formats = BoundFormats(device.Formats, device.Name);
        FUZZ_CHECK(formats.Entries.size() <= MaxPresetEntries);
    }
    for (const TDevicePreset& device : ParseAllFormatsFile(text))
        SplitFormatList(device.Formats);
    FUZZ_CHECK(SplitFormatList(text, 3).size() <= 3);
    return 0;
}
