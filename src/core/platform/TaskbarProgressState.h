#pragma once

#include <cstdint>

// The progress states of the taskbar button. Unscoped, as the prefix of the values keeps them
// apart: both tbsNormal and TTaskbarState::tbsNormal name a value.
enum TTaskbarState : int { tbsNoProgress, tbsIndeterminate, tbsNormal, tbsError, tbsPaused };

// What a dock is told: the two properties of a launcher entry update.
struct TLauncherProperties {
    double Progress = 0.0; // 0 to 1
    bool ProgressVisible = false;

    bool operator==(const TLauncherProperties&) const = default;
};

// current / maximum, clamped to 0..1; a maximum of 0 gives 0.
double ProgressFraction(std::uint64_t current, std::uint64_t maximum);

// The state and the last value of the button, from which every update sends both properties:
// a dock keeps only what the last update said.
//
// The launcher entry knows no colours and no animation, so the states differ only in showing
// the bar: no progress hides it; normal, indeterminate, error and paused show it with the last
// value. Setting a value while there is no progress or the progress is indeterminate makes the
// state normal; error and paused stay.
// A value of 0 is an empty bar, still shown in the normal state; a run that has ended goes back
// to no progress, so that no empty bar stays behind.
class TTaskbarProgressState {
public:
    void SetState(TTaskbarState state) { FState = state; }
    void SetValue(std::uint64_t current, std::uint64_t maximum);

    TTaskbarState State() const { return FState; }
    TLauncherProperties Properties() const;

private:
    TTaskbarState FState = TTaskbarState::tbsNoProgress;
    double FProgress = 0.0;
};
