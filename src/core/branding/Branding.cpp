/*
 * Reads the branding file into a TBranding. Every line is de-scrambled before the INI parse, so
 * section and key names only exist after that step; each value is then looked up in the SYSTEM
 * section, and a missing key gives an empty string.
 */
#include "Branding.h"

#include "BrandingFile.h"
#include "IniText.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

TBranding ReadBranding(const std::string& path) {
    std::vector<std::string> lines = SplitLines(ReadTextFile(path));
    for (std::string& line : lines)
        line = DescrambleLine(line);
    const TIniDocument ini = TIniDocument::Parse(lines);
    auto system = [&](const char* key) { return ini.ReadString("SYSTEM", key); };

    TBranding branding;
    branding.Title = system("Name");
    branding.Vars = {system("Version"),
                     system("Copyright"),
                     system("Skin"),
                     system("HelpContectLink"),
                     system("HelpHowTosTutorialVideosLink"),
                     system("HelpHomePageLink"),
                     system("HelpMoreFreeToolsLink"),
                     system("HelpCheckForUpdatesLink"),
                     system("HelpSupportLink")};
    return branding;
}

std::string BottomBarSkinSection(const std::string& skinName) {
    return skinName == "canvas dark (cs) (internal)" ? "FORM" : "PANEL";
}
