// cSoundModeManager: the sound layer's keeper of the game's sound mode,
// which the game flow asks to fade music and effects out when it leaves a
// lot. Until the sound layer lands this is its least stand-in: there is
// none unless a test makes one, and it counts the fades asked of it with
// the last time given. Application thread only.
#pragma once

#include <cstdint>

class cSoundModeManager {
public:
    // The sound layer's manager, none without the sound layer.
    static cSoundModeManager* GetInstance() { return s_pInstance; }
    static void SetInstanceForTest(cSoundModeManager* manager) { s_pInstance = manager; }

    void FadeOutMusic(uint32_t time)
    {
        ++m_MusicFades;
        m_LastFadeTime = time;
    }
    void FadeOutSFX(uint32_t time)
    {
        ++m_SFXFades;
        m_LastFadeTime = time;
    }
    int32_t m_MusicFades = 0;
    int32_t m_SFXFades = 0;
    uint32_t m_LastFadeTime = 0;

private:
    static inline cSoundModeManager* s_pInstance = nullptr;
};
