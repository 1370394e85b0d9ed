// The console's reset requests: the power and reset buttons record one, and
// the event thread acts on it. Carrying a reset out, and the disc-error
// checks, join with the reset and disc-error handling; until then a request
// is recorded and kept, and the drive always counts as healthy.
#pragma once

enum ResetType {
    RESET_NONE = 0,
    RESET_POWER_OFF = 1,
    RESET_RESTART_GAME = 2,
    RESET_RETURN_TO_MENU = 3,
};

// The pending request, 0 when none; never cleared. Written by the button
// callbacks under the interrupt lock, and read under it.
extern ResetType s_RequestedReset;

// Installed by the event thread; they run in interrupt context.
void PowerButtonCallback();
void ResetCallback();

// True when the reset was carried out; nothing is carried out yet.
bool PerformReset(ResetType resetType);
// True while the drive is healthy.
bool DvdCheck();
