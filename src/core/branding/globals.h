#pragma once

#include <string>

// The branding texts, filled once while the main window is created and only read afterwards.
struct TGlobalVars {
    std::string Version;
    std::string CopyRight;
    std::string SkinName;
    std::string HelpContectLink;
    std::string HelpHowTosTutorialVideosLink;
    std::string HelpHomePageLink;
    std::string HelpMoreFreeToolsLink;
    std::string HelpCheckForUpdatesLink;
    std::string HelpSupportLink;
};

extern TGlobalVars GlobalVars;

// The folder of the executable, without a trailing separator: where kolvar.dll, icon.ico,
// Presets and Calibre are looked up. Set once at start; tests point it at a temporary folder.
const std::string& ProgramFolder();
void SetProgramFolder(std::string folder);
