// The interrupt lock: one process-wide lock with an owner, standing for the
// console's interrupt mask. Interrupt-context handlers run entirely under it; a
// console thread that waits while owning it gives it up for the wait and takes
// it back before its call returns. Sections under it stay short.
#pragma once

// Takes the lock unless the caller owns it; returns whether the caller owned it
// already (the previous level, handed back to OSRestoreInterrupts).
bool OSDisableInterrupts();
// Releases the lock only when `previous` says the caller did not own it before.
// Returns whether the caller owned it on entry.
bool OSRestoreInterrupts(bool previous);
// Releases the lock when the caller owns it; returns whether it did.
bool OSEnableInterrupts();
