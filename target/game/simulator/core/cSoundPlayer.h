// cSoundPlayer: the simulator's player of object sounds. Until the sound
// system lands this is its least stand-in: it logs being made, initialised,
// shut down and deleted (StandInLog) and plays nothing; it counts the
// objects whose sounds it was asked to quiet.
#pragma once

class cSoundPlayer {
public:
    cSoundPlayer();
    ~cSoundPlayer();
    cSoundPlayer(const cSoundPlayer&) = delete;
    cSoundPlayer& operator=(const cSoundPlayer&) = delete;

    void Initialize();
    void Shutdown();
    void QuietBySourceID(int id)
    {
        m_LastQuietedID = id;
        ++m_NumQuieted;
    }

    int m_LastQuietedID = 0;
    int m_NumQuieted = 0;
};
