// cSoundPlayer: the one object through which the game asks for sound. It
// makes the sound system (g_pSndSys) and the sound-event player (g_pBoxX),
// queues requested sound events until they have loaded, and turns every
// other request into one numbered command of cBoxX::Event. Made by the
// simulator's global start-up and reached through GetSoundPlayer; requests
// are dropped unless it initialised with sound on. Application thread only,
// except DiscErrorCallback (event thread), which only changes the mode.
#pragma once

#include "target/game/simulator/core/SndMode.h"

#include <cstdint>
#include <list>

class cITarnSndSys;

struct SoundEventInfo {
    int m_objectID = 0;
    uint32_t m_EventID = 0;
    float m_time_call = 0.0f;  // system clock seconds when asked
    int m_delay_mod = 0;       // milliseconds past the usual 400
    bool m_isFootstep = false;
};

class cSoundPlayer {
public:
    static constexpr short kNoSource = -2;
    // The preLoadMod that plays a request at the moment it was made.
    static constexpr int kPlayNow = -400;

    cSoundPlayer();
    ~cSoundPlayer();
    cSoundPlayer(const cSoundPlayer&) = delete;
    cSoundPlayer& operator=(const cSoundPlayer&) = delete;

    void Initialize();
    void Shutdown();
    void Update();

    void SetGameMode(snd::eMode mode);
    snd::eMode GetGameMode() const;
    void EnableSound(bool on);
    void QuietAll();
    void PlayBySource(uint32_t eventID, short sourceID, int preLoadMod, bool isFootStep);
    void PlayBySource(const char* name, short sourceID, int preLoadMod, bool isFootStep);
    void PerhapsPlayFootstep(const char* name, short sourceID);
    void QuietBySourceID(int source);
    void KillSourceEvent(int sourceID);
    void KillAllEvent();
    void PauseMusic();
    void ResumeMusic();
    void PauseSounds();
    void ResumeSounds();
    void NotifyViewChange();
    bool IsPaused() const { return m_SoundPaused; }

    int GetSFXVolume() const;
    int GetMusicVolume() const;
    void SetSFXVolume(int v);
    // Effects, ambient score and voice all follow the one setting.
    void SetOldFXVolume(int lVolume);
    void SetMusicVolume(int v);
    void SetVOXVolume(int v);
    void SetAmbientVolume(int v);

    // The requests still loading, oldest first.
    const std::list<SoundEventInfo>& Queue() const { return m_event_list; }
    bool IsInitialized() const { return fInitialized && m_SoundOn; }

private:
    bool Accepts() const { return fInitialized && m_SoundOn; }
    // Drops the queued requests of one source (all for none) before
    // m_kill_index, releasing each one's reference.
    template <class Pred>
    void KillQueued(Pred matches);

    bool fInitialized = false;
    cITarnSndSys* fTheSystem = nullptr;
    bool m_SoundOn = false;
    bool m_SoundPaused = false;
    std::list<SoundEventInfo> m_event_list;
    // Where a removal inside Update's hand-over must stop: the entry the
    // walk visits next.
    std::list<SoundEventInfo>::iterator m_kill_index = m_event_list.end();
};

// The console audio device's disc-error report: the mode goes to kDiskOpen
// while the error lasts and back to what it was afterwards.
void DiscErrorCallback(bool error);
