/*
 * Loads and saves the main window's place and the update-check switch in the same "settings"
 * section that the other settings use. A place is read only when all four position and size keys
 * give usable values. Saving writes the place keys only when a place is known, followed by
 * CheckUpdates.
 */
#include "WindowSettings.h"

#include "IniFile.h"

#include <climits>

namespace {

constexpr const char* Section = "settings";
constexpr const char* LeftKey = "WindowLeft";
constexpr const char* TopKey = "WindowTop";
constexpr const char* WidthKey = "WindowWidth";
constexpr const char* HeightKey = "WindowHeight";
constexpr const char* MaximizedKey = "WindowMaximized";
constexpr const char* CheckUpdatesKey = "CheckUpdates";

// INT_MIN stands for a key that is missing or does not parse.
std::optional<TWindowPlace> ReadPlace(const TIniFile& ini) {
    // A stored INT_MIN cannot be told apart from the default, so it also reads as missing.
    const int left = ini.ReadInteger(Section, LeftKey, INT_MIN);
    const int top = ini.ReadInteger(Section, TopKey, INT_MIN);
    // Width and height default to 0 so that a missing size fails the positive-size test. Negative
    // left and top values are accepted.
    const int width = ini.ReadInteger(Section, WidthKey, 0);
    const int height = ini.ReadInteger(Section, HeightKey, 0);
    if (left == INT_MIN || top == INT_MIN || width <= 0 || height <= 0)
        return std::nullopt;
    // Maximized is read only once a place is valid; on its own it yields no place.
    return TWindowPlace{{left, top}, {width, height}, ini.ReadBool(Section, MaximizedKey, false)};
}

} // namespace

TWindowSettings LoadWindowSettings(const std::string& fileName) {
    const TIniFile ini(fileName);
    return {ReadPlace(ini), ini.ReadBool(Section, CheckUpdatesKey, true)};
}

void SaveWindowSettings(const std::string& fileName, const TWindowSettings& settings) {
    std::vector<std::pair<std::string_view, std::string>> values;
    // Without a place, values stays empty and receives only the CheckUpdates pair.
    if (const auto& place = settings.Place)
        values = {{LeftKey, TIniFile::IntegerText(place->Origin.X)},
                  {TopKey, TIniFile::IntegerText(place->Origin.Y)},
                  {WidthKey, TIniFile::IntegerText(place->Size.Width)},
                  {HeightKey, TIniFile::IntegerText(place->Size.Height)},
                  {MaximizedKey, TIniFile::BoolText(place->Maximized)}};
    values.emplace_back(CheckUpdatesKey, TIniFile::BoolText(settings.CheckUpdates));
    TIniFile(fileName).WriteValues(Section, values);
}
