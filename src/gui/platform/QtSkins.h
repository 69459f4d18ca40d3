#pragma once

#include <string>

// Gives every window the look of the named built-in skin: the Fusion style with the skin's
// palette. A name that matches no skin leaves the current look as it is.
void ApplySkin(const std::string& name);
