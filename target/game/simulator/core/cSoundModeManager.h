// cSoundModeManager: keeps the game's sound mode and does the per-frame work
// that hangs on it: menu, build and creation music as streamed tracks, a
// load sample while a lot loads, the music and effects fades the game flow
// asks for, and the control-group and device music volumes kept in line
// with the options. It lives inside the sound-event player (g_pBoxX), which
// sets the mode and ticks it; GetInstance reaches that one, none without
// sound. Application thread only.
#pragma once

#include "target/game/simulator/core/SndMode.h"

#include <cstdint>

struct EVoice;
class EResource;

class cSoundModeManager {
public:
    static constexpr int kNumFrontEndTracks = 9;
    static const char* const s_frontEndTracks[kNumFrontEndTracks];
    static constexpr int kNumLoadSamples = 10;
    static constexpr const char* kLoadSampleName = "music_load_lottrans_loop";

    cSoundModeManager() = default;
    ~cSoundModeManager();
    cSoundModeManager(const cSoundModeManager&) = delete;
    cSoundModeManager& operator=(const cSoundModeManager&) = delete;

    // The one inside the sound-event player; null while there is none.
    static cSoundModeManager* GetInstance();

    int Mode() const { return m_lMode; }
    bool IsFadingMusic() const { return m_fadeOutMusic; }
    void SetMode(int lMode);
    void Update();
    void Pause();
    void Unpause();
    // Steps in 1/1024 of full volume per frame (music) and in group-volume
    // units per frame (effects, voice and ambient).
    void FadeOutMusic(unsigned int delta)
    {
        m_fadeMusicDelta = delta;
        m_fadeOutMusic = true;
    }
    void FadeOutSFX(unsigned int delta)
    {
        m_fadeSFXDelta = int(delta);
        m_fadeOutSFX = true;
    }
    const char* GetFrontEndMusicTrack(bool current) const;
    void StartFrontEndMusic(bool current);
    void StartBuildBuyMusic();
    void StartDovMusic();
    void StartMusicTrack(const char* name, float volumeScalar);

    int m_lMode = snd::kFrontEnd;
    bool m_fadeOutMusic = false;
    unsigned int m_fadeMusicDelta = 0;
    bool m_fadeOutSFX = false;
    float m_musicFadeVol = 0.0f;
    int m_fadeSFXDelta = 0;
    EVoice* m_loadSfxVoice = nullptr;
    EResource* m_loadSfxRes = nullptr;
    uint32_t m_loadSfxResId = 0;
    int m_curFrontEndTrack = 0;
    int m_curDovTrack = 0;

private:
    void UpdateMusicVolume();
    void UpdateSFXVolume();
    void UpdateLoadMusic();
    void StartLoadSample();
    void ReleaseLoadSample();
    // Steps m_curDovTrack through first..first + 3, starting afresh at first
    // or first + 1 when it was outside.
    void StartNextTrackOf(int first);
};
