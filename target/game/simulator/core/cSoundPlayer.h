// cSoundPlayer: the simulator's player of object sounds. Until the sound
// system lands this is its least stand-in: it logs being made, initialised,
// shut down and deleted (StandInLog) and plays nothing; it keeps its game
// mode, whether its sounds and music are paused and whether sound is on at
// all, and counts its resumes, the objects whose sounds it was asked to
// quiet, the times it was told to silence everything, the view changes it
// was told of, the sounds it was asked to play, keeping the last request of
// each, and the frames' updates.
#pragma once

#include <cstdint>

class cSoundPlayer {
public:
    cSoundPlayer();
    ~cSoundPlayer();
    cSoundPlayer(const cSoundPlayer&) = delete;
    cSoundPlayer& operator=(const cSoundPlayer&) = delete;

    void Initialize();
    void Shutdown();
    void Update() { ++m_NumUpdates; }
    int m_NumUpdates = 0;
    void QuietBySourceID(int id)
    {
        m_LastQuietedID = id;
        ++m_NumQuieted;
    }

    void SetGameMode(int mode) { m_GameMode = mode; }
    // The effects volume of the options, 0 to 10.
    void SetOldFXVolume(int volume) { m_OldFXVolume = volume; }
    int m_OldFXVolume = 10;
    void ResumeSounds()
    {
        ++m_NumResumes;
        m_bSoundsPaused = false;
    }
    void PauseSounds() { m_bSoundsPaused = true; }
    void PauseMusic() { m_bMusicPaused = true; }
    void ResumeMusic() { m_bMusicPaused = false; }
    // All sound on or off, and everything silenced at once.
    void EnableSound(bool on) { m_bSoundEnabled = on; }
    void QuietAll() { ++m_NumQuietAlls; }
    bool m_bSoundsPaused = false;
    bool m_bMusicPaused = false;
    bool m_bSoundEnabled = true;
    int m_NumQuietAlls = 0;
    int m_GameMode = 0;
    int m_NumResumes = 0;

    int m_LastQuietedID = 0;
    int m_NumQuieted = 0;
    void NotifyViewChange() { ++m_NumViewChanges; }
    int m_NumViewChanges = 0;

    // Queues a sound event of an object, started once delay has passed (-400
    // starts it at once).
    void PlayBySource(uint32_t soundEventID, int sourceID, int delay, bool footstep)
    {
        ++m_NumPlayed;
        m_LastPlayed = {soundEventID, sourceID, delay, footstep};
    }
    // The named forms: the id form with the name's resource id. A source of
    // -2 plays nothing; a footstep starts at once.
    void PlayBySource(const char* name, short sourceID, int preLoadMod, bool footstep);
    void PerhapsPlayFootstep(const char* name, short sourceID);
    static constexpr short kNoSource = -2;
    static constexpr int kPlayNow = -400;
    struct PlayRequest {
        uint32_t soundEventID = 0;
        int sourceID = 0;
        int delay = 0;
        bool footstep = false;
    };
    PlayRequest m_LastPlayed;
    int m_NumPlayed = 0;
};
