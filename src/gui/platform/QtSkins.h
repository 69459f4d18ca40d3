#pragma once

#include <string>

// Notes the desktop's own style and palette; called once, before any skin is applied.
void RememberDesktopLook();

// Gives every window the look of the named built-in skin: the Fusion style with the skin's
// palette. The skin our own branding names, and a name that matches no skin, give the desktop's
// own style and palette, so that a dark desktop gets dark windows.
void ApplySkin(const std::string& name);
