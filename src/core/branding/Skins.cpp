/*
 * Maps the exact branding names of the six built-in skins to TSkin through a linear search over a
 * fixed table.
 */
#include "Skins.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, TSkin>, 6> SkinNames{{
    {"aluminium 2.0 (cs) (internal)", TSkin::skAluminium},
    {"canvas dark (cs) (internal)", TSkin::skCanvasDark},
    {"GPlus (internal)", TSkin::skGPlus},
    {"metro dw (cs) (internal)", TSkin::skMetroDw},
    {"WEB (internal)", TSkin::skWeb},
    {"Zest (internal)", TSkin::skZest},
}};

} // namespace

std::optional<TSkin> FindSkin(std::string_view name) {
    // Plain == comparison: "zest (internal)" or a name with an extra blank finds nothing.
    for (const auto& [skinName, skin] : SkinNames)
        if (skinName == name)
            return skin;
    return std::nullopt;
}
