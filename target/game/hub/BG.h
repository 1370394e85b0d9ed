// BG: the game flow's heavy one-off jobs on the engine's background thread.
// Each BGCall_ clears the completion flag, posts its routine and returns;
// the routine does its job and sets the flag as its last step. One routine
// is tracked at a time: callers wait for the flag before posting the next.
// The flag is a plain bool: console threads are fibers on one host thread,
// so the two sides never run at once. Calls and IsComplete run on the
// application thread; the routines on the background thread.
#pragma once

class BG {
public:
    BG() { s_bBGComplete = true; }

    static void Start() { s_bBGComplete = false; }
    static void End() { s_bBGComplete = true; }
    // Sleeps 16 ms first, leaving the processor to the background thread.
    static bool IsComplete();
    // Whether the last default-neighbourhood routine made its new game.
    static bool GetLastResult() { return s_bLastResult; }
    static void SetLastResult(bool ok) { s_bLastResult = ok; }

    static inline bool s_dovTargetSkipUI = false;

private:
    static inline bool s_bBGComplete = true;
    static inline bool s_bLastResult = false;
};

extern BG _bg;

bool BGCall_IsComplete();
void BGCall_LoadDefaultNeighborhood();
void BGCall_LoadHouse();
void BGCall_CurHouseInit();
void BGCall_FlushResQueue();
void BGCall_SetCurHouse();
void BGCall_DOVTargetInit(bool skipUI);
void BGCall_SetDefaults();
// Runs on the calling thread and leaves the flag alone.
void BGCall_SetGameModeAndResumeSounds();

void BGExec_LoadDefaultNeighborhood();
void BGExec_LoadHouse();
void BGExec_CurHouseInit();
void BGExec_FlushResQueue();
void BGExec_SetCurHouse();
void BGExec_DOVTargetInit();
// The hub's defaults: the simulator's world for the main menu.
void BGExec_SetDefaults();
