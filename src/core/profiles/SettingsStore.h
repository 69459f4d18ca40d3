#pragma once

#include <string>

// The choices of the main window that survive a restart, and the switches kept beside them.
struct TSettings {
    std::string OutputFolder;
    int Brand = 0;
    int Device = 0;
    int Format = 0;
    int Process = 0; // index into "1".."16": parallel conversions minus 1
    std::string LastDir;
    bool CreateParentFolder = false;
    bool SkipSameFormat = true;
    bool SkipExisting = false;
    // Conversions through the warm converter when the program folder has it.
    bool Warm = true;
    // Commands carry Calibre's output profile of the chosen device.
    bool DeviceProfile = true;
};

struct TSettingsDefaults {
    std::string DocumentsFolder;
    std::string Title;
    unsigned ProcessorCount = 1;
};

// The settings file inside the per-user settings folder.
std::string SettingsFileName(const std::string& appDataFolder);

// The parallel-count index that fits the machine: processors capped at 16, minus 1.
int DefaultProcessIndex(unsigned processorCount);

// Reads every key, each falling back to its default when absent or unparsable; a parallel
// count index outside 0 to 15 also reads as the default.
TSettings LoadSettingsFile(const std::string& fileName, const TSettingsDefaults& defaults);

// Writes the keys in the file's fixed order, all in one replacement of the file; every value
// reads back byte for byte. Throws std::runtime_error("Unable to write to <file>") when the file
// cannot be written or a folder cannot be kept in it (a line break in its name): then no key is
// written and the file is as it was.
void SaveSettingsFile(const std::string& fileName, const TSettings& settings);
