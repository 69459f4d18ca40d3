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
    return static_cast<int>(std::clamp(processorCount, 1u, 16u)) - 1;
}

TSettings LoadSettingsFile(const std::string& fileName, const TSettingsDefaults& defaults) {
    const TIniFile ini(fileName);
    const int defaultProcess = DefaultProcessIndex(defaults.ProcessorCount);
    TSettings s;
    s.OutputFolder =
        ini.ReadString(Section, "out", AddTrailingSlash(defaults.DocumentsFolder) + defaults.Title);
    s.Brand = ini.ReadInteger(Section, "brand", 0);
    s.Device = ini.ReadInteger(Section, "device", 0);
    s.Format = ini.ReadInteger(Section, "format", 0);
    s.Process = ini.ReadInteger(Section, "process", defaultProcess);
    if (s.Process < 0 || s.Process > 15)
        s.Process = defaultProcess;
    s.LastDir = ini.ReadString(Section, "lastdir", defaults.DocumentsFolder);
    s.CreateParentFolder = ini.ReadBool(Section, "folder", false);
    s.SkipSameFormat = ini.ReadBool(Section, "SameFormat", true);
    return s;
}

void SaveSettingsFile(const std::string& fileName, const TSettings& s) {
    TIniFile ini(fileName);
    ini.WriteString(Section, "out", s.OutputFolder);
    ini.WriteInteger(Section, "format", s.Format);
    ini.WriteInteger(Section, "process", s.Process);
    ini.WriteString(Section, "lastdir", s.LastDir);
    ini.WriteBool(Section, "folder", s.CreateParentFolder);
    ini.WriteInteger(Section, "device", s.Device);
    ini.WriteInteger(Section, "brand", s.Brand);
    ini.WriteBool(Section, "SameFormat", s.SkipSameFormat);
}
