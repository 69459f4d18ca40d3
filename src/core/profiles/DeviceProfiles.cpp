/*
 * Turns the profiles file's lines into a table of brand, device and profile, and looks up a
 * device's profile to pass on as converter arguments.
 */
#include "DeviceProfiles.h"

#include "core/util/Paths.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

std::vector<TDeviceProfile> ParseDeviceProfiles(std::string_view text) {
    std::vector<TDeviceProfile> table;
    for (const std::string& whole : SplitLines(text)) {
        const std::string_view line = TrimBlanks(whole);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t first = line.find(';');
        const std::size_t last = line.rfind(';');
        // A line with a single ";" gives first == last, so it is skipped like one with none.
        if (first == std::string_view::npos || first == last)
            continue;
        // Only the profile is trimmed: "b ; my;dev ;p" gives brand "b ", device " my;dev " and
        // profile "p".
        table.push_back({std::string(line.substr(0, first)),
                         std::string(line.substr(first + 1, last - first - 1)),
                         std::string(TrimBlanks(line.substr(last + 1)))});
    }
    return table;
}

std::vector<TDeviceProfile> ReadDeviceProfiles(const std::string& presetsFolder) {
    const std::string path = AddTrailingSlash(presetsFolder) + std::string(DeviceProfilesFile);
    if (!IsExistingNonFolder(path))
        return {};
    return ParseDeviceProfiles(ReadTextFile(path));
}

std::string OutputProfileFor(const std::vector<TDeviceProfile>& table, std::string_view brand,
                             std::string_view device, bool useProfiles) {
    if (!useProfiles)
        return {};
    // Entries are checked in file order, so the first line for a brand and device wins.
    for (const TDeviceProfile& entry : table)
        if (entry.Brand == brand && entry.Device == device)
            return entry.Profile;
    return {};
}

std::vector<std::string> OutputProfileArguments(const std::string& profile) {
    if (profile.empty())
        return {};
    return {"--output-profile", profile};
}
