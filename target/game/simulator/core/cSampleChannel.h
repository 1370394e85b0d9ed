// cSampleChannel: a track's handle on its patch's sound: note on and off,
// volume, pan, pause. It holds a reference of its own on the sound while a
// note may sound and lets it go at note off; pausing goes through the patch,
// so it reaches the sound after a note off too. The patch is not owned.
#pragma once

#include <cstdint>

class cITarnSnd;
class cSamplePatch;

class cSampleChannel {
public:
    explicit cSampleChannel(cSamplePatch* patch) { SetChannelPatch(patch); }
    ~cSampleChannel();
    cSampleChannel(const cSampleChannel&) = delete;
    cSampleChannel& operator=(const cSampleChannel&) = delete;

    // Makes the patch's sound when it has none; no sound when the system
    // gives none.
    bool SetChannelPatch(cSamplePatch* patch);
    void NoteOn();
    bool NoteOff();
    bool Shutdown() { return NoteOff(); }
    int32_t SetVolume(int32_t volume);
    int32_t SetPan(int32_t pan);
    bool IsPlaying() const;
    bool Pause();
    bool Unpause();

private:
    cSamplePatch* m_pPatch = nullptr;
    cITarnSnd* m_pSnd = nullptr;
};
