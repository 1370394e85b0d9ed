// cTarnSndSys: the game's sound system. Until the sound layer lands this is
// its least stand-in: it counts the times it was asked to free the sounds
// that are stopped and no longer referenced. Application thread only.
#pragma once

#include <cstdint>

class cTarnSndSys {
public:
    static void FreeUnusedSounds() { ++s_FreeUnusedCalls; }
    static inline int32_t s_FreeUnusedCalls = 0;
};
