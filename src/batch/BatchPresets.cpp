/*
 * Checks --preset and --format against the preset lists read from presetsFolder, and lists every
 * device for --list-presets. The helpers read one brand's devices and one device's formats through
 * the Bound* functions, and Contains compares format names with SameText. ResolveFormat either
 * looks a bare format up among the initial formats and brand 0's device formats, or finds the
 * brand from the text before '/', then the device, then the format.
 */
#include "BatchPresets.h"

#include "BatchOptions.h"
#include "core/profiles/PresetLimits.h"
#include "core/profiles/Presets.h"
#include "core/util/Text.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TDevicePreset> Devices(const std::string& presetsFolder, std::size_t brand) {
    const std::string name(PresetBrands[brand]);
    return BoundDevices(ReadPresets(presetsFolder, static_cast<int>(brand), name), name).Entries;
}

std::vector<std::string> Formats(const TDevicePreset& device) {
    return BoundFormats(device.Formats, device.Name).Entries;
}

bool Contains(const std::vector<std::string>& formats, const std::string& format) {
    return std::any_of(formats.begin(), formats.end(),
                       [&](const std::string& f) { return SameText(f, format); });
}

} // namespace

std::string ResolveFormat(const std::string& presetsFolder, const std::string& preset,
                          const std::string& format) {
    if (preset.empty()) {
        // With no preset, the accepted formats are InitialFormats plus every format of brand 0's
        // devices; the match ignores case, so "epub" passes and is returned upper-cased.
        std::vector<std::string> known(InitialFormats.begin(), InitialFormats.end());
        for (const TDevicePreset& device : Devices(presetsFolder, 0))
            for (const std::string& f : Formats(device))
                known.push_back(f);
        if (!Contains(known, format))
            throw TUsageError("--format: unknown format \"" + format + "\"");
        return AsciiUpper(format);
    }
    for (std::size_t brand = 0; brand < PresetBrands.size(); ++brand) {
        const std::string_view brandName = PresetBrands[brand];
        // A brand matches only when preset is longer than its name, the next character is '/', and
        // the prefix equals the name without case; "abc/Reader" matches brand "ABC" with device
        // "Reader".
        if (preset.size() <= brandName.size() || preset[brandName.size()] != '/' ||
            !SameText(std::string_view(preset).substr(0, brandName.size()), brandName))
            continue;
        const std::string deviceName = preset.substr(brandName.size() + 1);
        for (const TDevicePreset& device : Devices(presetsFolder, brand)) {
            if (!SameText(device.Name, deviceName))
                continue;
            const std::vector<std::string> formats = Formats(device);
            if (formats.empty())
                throw TUsageError("--preset: \"" + preset + "\" has no format");
            // Without --format the device's first format is taken.
            if (format.empty())
                return AsciiUpper(formats.front());
            if (!Contains(formats, format))
                throw TUsageError("--format: \"" + format + "\" is not a format of \"" + preset +
                                  "\"");
            return AsciiUpper(format);
        }
        // Once a brand has matched, a missing device ends the search with an error; later brands
        // are not tried.
        throw TUsageError("--preset: no device \"" + deviceName + "\" of " +
                          std::string(brandName) + " (see --list-presets)");
    }
    throw TUsageError("--preset: unknown brand in \"" + preset + "\" (see --list-presets)");
}

std::string PresetListText(const std::string& presetsFolder) {
    std::string text;
    for (std::size_t brand = 0; brand < PresetBrands.size(); ++brand)
        for (const TDevicePreset& device : Devices(presetsFolder, brand)) {
            std::string formats;
            for (const std::string& f : Formats(device))
                formats += (formats.empty() ? "" : ",") + f;
            // A device without formats still gets its line, ending in ": ".
            text += std::string(PresetBrands[brand]) + "/" + device.Name + ": " + formats + "\n";
        }
    return text;
}
