// cTarnMusic: a piece of music from the audio-stream archive, played through
// the device's one music channel. Only the system's current music touches the
// device; a music played while another is current, or while the options
// have music at 0, is marked playing and started by the system's Update once
// the channel is free. Made and listed by cTarnSndSys; application thread.
#pragma once

#include "target/game/simulator/core/cITarnSnd.h"

#include <cstdint>

class cTarnSndSys;

class cTarnMusic : public cITarnSnd {
public:
    // Links itself at the head of the system's music.
    cTarnMusic(cTarnSndSys& system, uint32_t audioStreamID, bool loop, float timeToPlayAt);
    // Unlinks itself, stopping the device's music when it was current.
    ~cTarnMusic() override;
    cTarnMusic(const cTarnMusic&) = delete;
    cTarnMusic& operator=(const cTarnMusic&) = delete;

    uint32_t AddRef() override { return ++m_uRefCount; }
    // The last reference stops and deletes the music at once.
    uint32_t Release() override;
    void Play() override;
    bool IsPlaying() override { return m_bPlaying; }
    void Stop() override;
    void Pause() override;
    void Unpause() override;
    int32_t GetVolume() override { return m_volume; }
    void SetVolume(int32_t volume) override;
    // Jumps to start, then fades to lEndingVolume over lMilliseconds.
    void FadeVolume(int32_t start, int32_t lEndingVolume, uint32_t lMilliseconds) override;
    // Always the centre, whatever was set.
    int32_t GetPan() override { return kCentrePan; }
    void SetPan(int32_t pan) override;

    void setVolume(int32_t volume);
    void reset();
    bool IsCurrent() const;
    // The device's volume and pan from this music's, unless a fade runs.
    void ApplyVolumeAndPan();

    cTarnSndSys* m_pSys;
    uint32_t m_uRefCount = 1;
    bool m_bPlaying = false;
    bool m_loop;
    uint32_t m_uResID;
    int32_t m_volume = kMaxVolume;
    int32_t m_pan = kCentrePan;
    int32_t m_iFadeTicks = 1;
    cTarnMusic* m_pNext = nullptr;
};
