/*
 * Makes a hit patch's sound on demand and holds the creating reference until FreeSnd or
 * destruction. Channels add references of their own, so a sound can outlast its patch.
 */
#include "target/game/simulator/core/cSamplePatch.h"

#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/cITarnSnd.h"
#include "target/game/simulator/core/cITarnSndSys.h"
#include "target/game/simulator/core/cSampleChannel.h"

#include <new>

cSamplePatch::cSamplePatch(const SndEvtHitPatch* patch, float timeToPlayAt, bool isFootStep)
    : m_sampleID(patch->m_sampleID), m_musicID(patch->m_musicID), m_timeToPlayAt(timeToPlayAt), m_isFootStep(isFootStep) {}

cSamplePatch::~cSamplePatch() { FreeSnd(); }

// Call this only while no sound is held, as the pointer is overwritten without a release;
// SetChannelPatch checks first.
void cSamplePatch::CreateSnd()
{
    if (!g_pSndSys) return;
    if (m_sampleID != 0) {
        m_pSnd = g_pSndSys->CreateSoundEffect(m_sampleID, m_timeToPlayAt, m_isFootStep);
    } else {
        m_pSnd = g_pSndSys->CreateAudioStream(m_musicID, m_isLooped == 2, m_timeToPlayAt);
    }
}

bool cSamplePatch::FreeSnd()
{
    if (m_pSnd) m_pSnd->Release();
    m_pSnd = nullptr;
    return true;
}

cSampleChannel* cSamplePatch::CreateChannel() { return new (std::nothrow) cSampleChannel(this); }
