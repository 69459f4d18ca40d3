/*
 * Turns counts into the fraction a dock shows and keeps the state that decides whether the bar is
 * visible.
 */
#include "TaskbarProgressState.h"

#include <algorithm>

double ProgressFraction(std::uint64_t current, std::uint64_t maximum) {
    if (maximum == 0)
        return 0.0;
    // Both counts become doubles before dividing, so 3 of 4 gives 0.75; a current above the
    // maximum is clamped to 1.
    return std::clamp(static_cast<double>(current) / static_cast<double>(maximum), 0.0, 1.0);
}

void TTaskbarProgressState::SetValue(std::uint64_t current, std::uint64_t maximum) {
    FProgress = ProgressFraction(current, maximum);
    if (FState == TTaskbarState::tbsNoProgress || FState == TTaskbarState::tbsIndeterminate)
        FState = TTaskbarState::tbsNormal;
}

TLauncherProperties TTaskbarProgressState::Properties() const {
    return {FProgress, FState != TTaskbarState::tbsNoProgress};
}
