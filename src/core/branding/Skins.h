#pragma once

#include <optional>
#include <string_view>

// The built-in skins, named exactly as the branding file names them.
enum class TSkin { skAluminium, skCanvasDark, skGPlus, skMetroDw, skWeb, skZest };

// The skin our own branding names, which stands for the desktop's own look; every window has
// that look until the branding is read.
inline constexpr std::string_view DefaultSkinName = "Zest (internal)";

// The skin of that exact name; nothing for any other name (case and blanks count).
std::optional<TSkin> FindSkin(std::string_view name);
