// EGlobal: the global hub of the game. Until the hub itself exists this is
// its least stand-in, holding what the save image asks of it: the brackets
// around a save or load (which have nothing to do yet) and the flag that
// keeps the current neighbourhood loaded through a flush of all save data.
#pragma once

class EGlobal {
public:
    static void BeginSaveGame() {}
    static void EndSaveGame() {}

    static inline bool m_bKeepCurrentNGHLoaded = false;
};
