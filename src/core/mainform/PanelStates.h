#pragma once

// The four states of the main window's panels.
enum class TPanelState { psNormal, psAddingFiles, psGeneratingCommands, psConverting };

// What each state shows and allows. The converting panel covers the normal one, which stays
// laid out beneath it (the progress list's column follows the source list's width) but takes no
// input, so that nothing hidden can be reached from the keyboard.
struct TPanelLook {
    bool AddPanelShown = false;
    bool CommandPanelShown = false;
    bool ConvertPanelShown = false;
    bool NormalPanelEnabled = true;
    // The tool bar, the bottom bar and the source list; off while files are being added.
    bool NormalControlsEnabled = true;
    bool ProgressTimerRunning = false;
};

TPanelLook LookOf(TPanelState state);
