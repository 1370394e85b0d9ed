// cITarnSndSys: the game's sound system as the sound player sees it: it
// makes effects and music, and is updated once a frame. CreateInstance makes
// the one system (_tarnSndSys); the sound player keeps it in g_pSndSys too.
// Application thread only.
#pragma once

#include <cstdint>

class cITarnSnd;

class cITarnSndSys {
public:
    virtual ~cITarnSndSys() = default;
    virtual bool Initialize() = 0;
    virtual void Update() = 0;
    // Nothing loads or plays before the sound's Play.
    virtual cITarnSnd* CreateSoundEffect(uint32_t sampleID, float timeToPlayAt, bool isFootStep) = 0;
    virtual cITarnSnd* CreateAudioStream(uint32_t audioStreamID, bool loop, float timeToPlayAt) = 0;

    // The one system, or null when there is no memory for it.
    static cITarnSndSys* CreateInstance();
};

extern cITarnSndSys* g_pSndSys;
