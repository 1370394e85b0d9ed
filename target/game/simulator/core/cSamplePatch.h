// cSamplePatch: the playable form of one hit patch. On demand it makes one
// sound in the game's sound system (g_pSndSys), an effect when the patch
// names a sample, else a music stream, and holds one reference on it until
// it goes. Owned by the track that set it; application thread only.
#pragma once

#include <cstdint>

class cITarnSnd;
class cSampleChannel;
struct SndEvtHitPatch;

class cSamplePatch {
public:
    cSamplePatch(const SndEvtHitPatch* patch, float timeToPlayAt, bool isFootStep);
    ~cSamplePatch();
    cSamplePatch(const cSamplePatch&) = delete;
    cSamplePatch& operator=(const cSamplePatch&) = delete;

    void SetLooped(int32_t looped) { m_isLooped = looped; }
    // Null stays null when the sound system is missing or full.
    void CreateSnd();
    bool FreeSnd();
    // Null when memory runs out.
    cSampleChannel* CreateChannel();
    cITarnSnd* TempGetSnd() const { return m_pSnd; }
    float GetTimeToPlayAt() const { return m_timeToPlayAt; }
    bool IsFootStep() const { return m_isFootStep; }

private:
    uint32_t m_sampleID;
    uint32_t m_musicID;
    // Streams loop only for 2; a track's 1-bit loop flag never asks it, as
    // a looping music event loops through its program.
    int32_t m_isLooped = 0;
    float m_timeToPlayAt;
    bool m_isFootStep;
    cITarnSnd* m_pSnd = nullptr;
};
