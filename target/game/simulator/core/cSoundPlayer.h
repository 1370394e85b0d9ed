// cSoundPlayer: the simulator's player of object sounds. Until the sound
// system lands this is its least stand-in: it logs being made, initialised,
// shut down and deleted (StandInLog) and plays nothing.
#pragma once

class cSoundPlayer {
public:
    cSoundPlayer();
    ~cSoundPlayer();
    cSoundPlayer(const cSoundPlayer&) = delete;
    cSoundPlayer& operator=(const cSoundPlayer&) = delete;

    void Initialize();
    void Shutdown();
};
