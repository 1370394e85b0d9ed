// The console's reset: the power and reset buttons and the game (the home
// menu, the no-space dialogs) ask for one, and the event thread carries it
// out at its next 10-ms tick once no save is under way and the engine allows
// it. Carrying it out freezes every game thread, closes the files on the
// reset list, blacks the picture, stops the remotes' motors and the audio,
// and ends the program as asked. The freeze, with the retrace callbacks set
// aside, is shared with the disc-error screen.
#pragma once

#include <cstdint>

enum ResetType {
    RESET_NONE = 0,
    RESET_POWER_OFF = 1,
    RESET_RESTART_GAME = 2,
    RESET_RETURN_TO_MENU = 3,
};

// The pending request, 0 when none; never cleared. Written by the button
// callbacks under the interrupt lock, and read under it.
extern ResetType s_RequestedReset;
// Set once a reset is carried out.
extern uint8_t s_bShuttingDown;

void RequestReset(ResetType resetType);
// Installed by the event thread; they run in interrupt context.
void PowerButtonCallback();
void ResetCallback();

// Carries the reset out: true once done (on the console the program has
// ended by then), false for RESET_NONE or while a background save, a
// storage operation or the engine holds resets back; a request held back
// stays pending for the next tick.
bool PerformReset(ResetType resetType);

// What holds a reset back besides the engine, read under the interrupt lock:
// the save screen's background-save flag and the save storage's count of
// operations under way. The game and the console objects point these at
// their own as they start; without them nothing holds a reset back.
void ENgcSetBackgroundSaveFlag(const uint8_t* flag);
void ENgcSetStorageOperationCount(const int32_t* count);

// Stops every game thread and sets the retrace callbacks aside for empty
// ones; Thaw puts the callbacks back and lets the threads run. Called with
// the interrupt lock held.
void ENgcFreezeGame();
void ENgcThawGame();

// Back to no request, no reset under way, no freeze of ours and no hooks,
// once no console thread runs. Tests only.
void ENgcResetForTest();
