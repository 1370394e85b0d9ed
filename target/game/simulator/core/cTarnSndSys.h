// cTarnSndSys: the sound system of effects and music over the console audio
// device (_pActualAudio) and the sample manager (_pAudiosampleman). It loads
// one effect's sample at a time, loudest first, starts effects when their
// sample is in and their time has come, drops those that have waited too
// long, steps fades, keeps every voice's pitch at the simulation speed, and
// fades and restarts the music. The sound player makes it (CreateInstance)
// and updates it once a frame; application thread only.
#pragma once

#include "target/game/simulator/core/cITarnSndSys.h"

#include <cstdint>

class cTarnMusic;
class cTarnSnd;

class cTarnSndSys : public cITarnSndSys {
public:
    // What the system fade takes off the device's music volume each frame,
    // and the most a piece's own fade moves it down or up.
    static constexpr float kSystemFadeStep = 1.32f;
    static constexpr float kMusicFadeDown = 1.32f;
    static constexpr float kMusicFadeUp = 0.66f;

    cTarnSndSys() = default;
    // Deletes every sound, lets the loader finish what it was asked, and
    // updates once more so the music stops.
    ~cTarnSndSys() override;
    cTarnSndSys(const cTarnSndSys&) = delete;
    cTarnSndSys& operator=(const cTarnSndSys&) = delete;

    bool Initialize() override { return true; }
    void Update() override;
    // Null when there is no memory for the sound.
    cITarnSnd* CreateSoundEffect(uint32_t sampleID, float timeToPlayAt, bool isFootStep) override;
    cITarnSnd* CreateAudioStream(uint32_t audioStreamID, bool loop, float timeToPlayAt) override;

    // Chooses the one sample to load, cancelling the effects the rules drop.
    void StartLoadingNextSound();
    // Deletes every effect without references.
    void killDeadSounds();
    // The level loader's: killDeadSounds when the system exists.
    static void FreeUnusedSounds();

    // The system clock in seconds, the simulation speed as a pitch (1.0 with
    // no simulator), and the options' music and effects levels (0..10; 10
    // without options).
    static float Now();
    static float SyncPitchWithSimulate();
    static int32_t MusicOption();
    static int32_t EffectsOption();
    bool SystemFadeRuns() const { return m_iFadeTicks != 0; }

    cTarnSnd* m_pSndList = nullptr;
    cTarnMusic* m_pMusicList = nullptr;
    cTarnMusic* m_pCurrentMusic = nullptr;
    int32_t m_iFadeTicks = 1;
    bool m_bStopLoadLoopRequested = false;
    bool m_bMusicPaused = false;
    int8_t m_zadSpeed = 0;

    // The one effect whose sample is loading.
    static inline cTarnSnd* g_soundThatIsLoading = nullptr;

private:
    void UpdateEffects(bool speedChanged);
    void UpdateMusic();
};

extern cTarnSndSys* _tarnSndSys;

// Takes a sound out of its list of the system, linked through m_pNext.
template <class Sound>
void UnlinkSound(Sound*& head, const Sound* sound)
{
    for (Sound** link = &head; *link; link = &(*link)->m_pNext) {
        if (*link != sound) continue;
        *link = sound->m_pNext;
        return;
    }
}
