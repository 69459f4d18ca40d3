#pragma once

// The program's id: its desktop entry without ".desktop", its icon and its AppStream metainfo
// carry it. The window system and the dock's progress display both name the entry, so that
// both find the launcher that is installed.
inline constexpr char DesktopEntryName[] = "io.github.shelfshift.Shelfshift";
