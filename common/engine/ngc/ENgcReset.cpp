#include "common/engine/ngc/ENgcReset.h"

ResetType s_RequestedReset = RESET_NONE;

void PowerButtonCallback() { s_RequestedReset = RESET_POWER_OFF; }

void ResetCallback() { s_RequestedReset = RESET_RESTART_GAME; }

bool PerformReset(ResetType) { return false; }

bool DvdCheck() { return true; }
