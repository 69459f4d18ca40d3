#pragma once

#include "core/platform/Geometry.h"

#include <optional>
#include <string>

// Where the main window was and how large, as the desktop reported it at closing.
struct TWindowPlace {
    TPoint Origin;
    TSize Size;
    bool Maximized = false;
    friend bool operator==(const TWindowPlace&, const TWindowPlace&) = default;
};

// The settings of the main window beyond its choices, in the same settings file.
struct TWindowSettings {
    // Nothing until a closing has kept one, or when a key is missing or no size.
    std::optional<TWindowPlace> Place;
    // Whether showing the window asks the home page for a newer release.
    bool CheckUpdates = true;
};

TWindowSettings LoadWindowSettings(const std::string& fileName);
// All keys in one replacement of the file; throws std::runtime_error("Unable to write to
// <file>") as the other settings do.
void SaveWindowSettings(const std::string& fileName, const TWindowSettings& settings);
