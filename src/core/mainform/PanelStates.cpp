/*
 * Gives each panel state the look the main window takes: every busy state starts from the
 * defaults, shows its own panel and switches off part of the window.
 */
#include "PanelStates.h"

TPanelLook LookOf(TPanelState state) {
    TPanelLook look;
    switch (state) {
    case TPanelState::psNormal:
        // psNormal keeps every default: no overlay shown, everything enabled, timer stopped.
        break;
    case TPanelState::psAddingFiles:
        look.AddPanelShown = true;
        look.NormalControlsEnabled = false;
        break;
    case TPanelState::psGeneratingCommands:
        // The source list must not change while it is turned into commands.
        look.CommandPanelShown = true;
        look.NormalControlsEnabled = false;
        break;
    case TPanelState::psConverting:
        look.ConvertPanelShown = true;
        look.NormalPanelEnabled = false;
        look.ProgressTimerRunning = true;
        break;
    }
    return look;
}
