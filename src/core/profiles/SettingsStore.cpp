/*
 * Reads and writes the main window's choices as keys of the "settings" section of an INI file
 * through TIniFile. Loading reads each key with its own default, built from TSettingsDefaults.
 * Saving passes all keys in one WriteValues call. The key names in both functions must match
 * exactly, case included ("SameFormat", "out").
 */
#include "SettingsStore.h"

#include "IniFile.h"
#include "core/util/Paths.h"

#include <algorithm>

namespace {
constexpr const char* Section = "settings";
}

std::string SettingsFileName(const std::string& appDataFolder) {
    return AddTrailingSlash(appDataFolder) + "settings.ini";
}

int DefaultProcessIndex(unsigned processorCount) {
    // Clamping before subtracting keeps the index in 0 to 15: 0 processors gives 0, 4 gives 3, and
    // 32 gives 15.
    return static_cast<int>(std::clamp(processorCount, 1u, 16u)) - 1;
}

TSettings LoadSettingsFile(const std::string& fileName, const TSettingsDefaults& defaults) {
    const TIniFile ini(fileName);
    const int defaultProcess = DefaultProcessIndex(defaults.ProcessorCount);
    TSettings s;
    s.OutputFolder =
        ini.ReadString(Section, "out", AddTrailingSlash(defaults.DocumentsFolder) + defaults.Title);
    // Brand, device and format indexes are taken as read, with no range check here.
    s.Brand = ini.ReadInteger(Section, "brand", 0);
    s.Device = ini.ReadInteger(Section, "device", 0);
    s.Format = ini.ReadInteger(Section, "format", 0);
    s.Process = ini.ReadInteger(Section, "process", defaultProcess);
    // A stored index outside 0 to 15, for example from a hand-edited file, falls back to the
    // machine's default rather than being clamped.
    if (s.Process < 0 || s.Process > 15)
        s.Process = defaultProcess;
    s.LastDir = ini.ReadString(Section, "lastdir", defaults.DocumentsFolder);
    s.CreateParentFolder = ini.ReadBool(Section, "folder", false);
    s.SkipSameFormat = ini.ReadBool(Section, "SameFormat", true);
    s.SkipExisting = ini.ReadBool(Section, "SkipExisting", false);
    s.Warm = ini.ReadBool(Section, "warm", true);
    s.DeviceProfile = ini.ReadBool(Section, "DeviceProfile", true);
    return s;
}

void SaveSettingsFile(const std::string& fileName, const TSettings& s) {
    // Each member of TSettings appears once here. Adding a setting means adding its key both here
    // and in LoadSettingsFile.
    TIniFile(fileName).WriteValues(Section,
                                   {{"out", s.OutputFolder},
                                    {"format", TIniFile::IntegerText(s.Format)},
                                    {"process", TIniFile::IntegerText(s.Process)},
                                    {"lastdir", s.LastDir},
                                    {"folder", TIniFile::BoolText(s.CreateParentFolder)},
                                    {"device", TIniFile::IntegerText(s.Device)},
                                    {"brand", TIniFile::IntegerText(s.Brand)},
                                    {"SameFormat", TIniFile::BoolText(s.SkipSameFormat)},
                                    {"SkipExisting", TIniFile::BoolText(s.SkipExisting)},
                                    {"warm", TIniFile::BoolText(s.Warm)},
                                    {"DeviceProfile", TIniFile::BoolText(s.DeviceProfile)}});
}
