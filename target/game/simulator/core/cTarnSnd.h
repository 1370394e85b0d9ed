// cTarnSnd: a sound effect: one sample played on one console voice of
// _pActualAudio. It starts once its sample is loaded (the system loads one
// sample at a time) and its time has come; its voice's pitch follows the
// simulation speed, so effects freeze while the game is paused; a pan behind
// the listener plays one side in opposite phase, which the surround decoding
// puts at the rear. Made and listed by cTarnSndSys; application thread only.
#pragma once

#include "target/game/simulator/core/cITarnSnd.h"

#include <cstdint>

class cTarnSndSys;
struct EVoice;

class cTarnSnd : public cITarnSnd {
public:
    // Links itself at the head of the system's effects.
    cTarnSnd(cTarnSndSys& system, uint32_t sampleID, float timeToPlayAt, bool isFootStep);
    // Unlinks itself and lets its voice and sample go.
    ~cTarnSnd() override;
    cTarnSnd(const cTarnSnd&) = delete;
    cTarnSnd& operator=(const cTarnSnd&) = delete;

    uint32_t AddRef() override { return ++m_uRefCount; }
    // The last reference of an effect still sounding fades it out first: the
    // system's Update deletes it once the fade has ended.
    uint32_t Release() override;
    void Play() override;
    bool IsPlaying() override;
    void Stop() override;
    void Pause() override;
    void Unpause() override;
    int32_t GetVolume() override { return m_volume; }
    // A change lands at the next Update when the effect has a voice.
    void SetVolume(int32_t volume) override;
    // The start is not used: the fade runs from where the voice is.
    void FadeVolume(int32_t start, int32_t lEndingVolume, uint32_t lMilliseconds) override;
    int32_t GetPan() override { return m_pan; }
    void SetPan(int32_t pan) override;

    void setVolume(int32_t volume);
    // The left and right gains at volume, with their phases: the sides'
    // signs are kept in m_lvol and m_rvol from one call to the next.
    void getLRVolume(int32_t volume, float& left, float& right);
    // Frees the voice and gives the sample's reference back.
    void reset();

    // Sends the gains at volume with the simulation pitch.
    void SendGains(int32_t volume);
    void SendPitch(float pitch);
    // A cancelled effect stays silent until it is played again.
    void Cancel() { m_bWaitingToStart = m_bPlayRequested = false; }
    bool SampleLoaded() const;

    cTarnSndSys* m_pSys;
    uint32_t m_uRefCount = 1;
    bool m_bAddedRef = false;
    bool m_bWaitingToStart = false;
    bool m_bPlayRequested = false;
    bool m_bPauseRequested = false;
    uint32_t m_uResID;
    EVoice* m_voice = nullptr;
    int32_t m_volume = kMaxVolume;
    int32_t m_pan = kCentrePan;
    float m_lvol = 1.0f;
    float m_rvol = 1.0f;
    int32_t m_iFadeTicks = 0;
    int32_t m_iVolumeLastSet = kMaxVolume;
    cTarnSnd* m_pNext = nullptr;
};
