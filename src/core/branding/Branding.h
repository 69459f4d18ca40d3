#pragma once

#include "globals.h"

#include <string>

struct TBranding {
    std::string Title;
    TGlobalVars Vars;
};

// Reads and de-scrambles the branding configuration file at path. Throws std::runtime_error
// when the file cannot be read and std::invalid_argument for a scrambled pair that is not hex.
TBranding ReadBranding(const std::string& path);

// The skin section of the main window's bottom bar: "FORM" for the dark skin, so that the bar
// is drawn like the window background, "PANEL" for every other skin.
std::string BottomBarSkinSection(const std::string& skinName);
