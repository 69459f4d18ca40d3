#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file beside the brand files that names Calibre's output profile of each device.
inline constexpr std::string_view DeviceProfilesFile = "Profiles.txt";

// One line of that file: "Brand;Device;profile". An empty profile: Calibre has none that fits.
struct TDeviceProfile {
    std::string Brand;
    std::string Device;
    std::string Profile;

    bool operator==(const TDeviceProfile&) const = default;
};

// The lines of the file's text, in order. Each line is trimmed of codes 0 to 32 at both ends;
// blank lines, lines that begin with "#" and lines without two ";" describe no device. The brand
// runs to the first ";", the profile from the last one (trimmed); the device is what lies between.
std::vector<TDeviceProfile> ParseDeviceProfiles(std::string_view text);

// The file's lines, read from the presets folder; a missing file gives none. A file that exists
// but cannot be opened throws std::runtime_error as ReadTextFile does.
std::vector<TDeviceProfile> ReadDeviceProfiles(const std::string& presetsFolder);

// The profile of the device of the brand, matched exactly; empty when the table names none for
// it or when profiles are not used (the setting is off).
std::string OutputProfileFor(const std::vector<TDeviceProfile>& table, std::string_view brand,
                             std::string_view device, bool useProfiles);

// The converter's arguments that choose the profile; none for an empty profile.
std::vector<std::string> OutputProfileArguments(const std::string& profile);
