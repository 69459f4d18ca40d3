#pragma once

// The name of the program's desktop entry, shelfshift.desktop without its suffix. The window
// system and the dock's progress display both name it, so that both find the same launcher.
inline constexpr char DesktopEntryName[] = "shelfshift";
