/*
 * Connects a track's note commands to the sound its patch holds. Setting a patch takes a reference
 * on that sound, note on plays it, and note off gives the reference back, after which volume
 * changes do nothing until a sound is attached again.
 */
#include "target/game/simulator/core/cSampleChannel.h"

#include "target/game/simulator/core/cITarnSnd.h"
#include "target/game/simulator/core/cSamplePatch.h"
#include "target/game/simulator/core/cTarnSndSys.h"

cSampleChannel::~cSampleChannel()
{
    Shutdown();
    m_pPatch = nullptr;
}

bool cSampleChannel::SetChannelPatch(cSamplePatch* patch)
{
    m_pPatch = patch;
    // The old sound's reference goes back before m_pSnd is overwritten, or it would leak.
    NoteOff();
    if (!patch) return true;
    if (!patch->TempGetSnd()) patch->CreateSnd();
    m_pSnd = patch->TempGetSnd();
    if (!m_pSnd) return true;
    m_pSnd->SetTimeToPlayAt(patch->GetTimeToPlayAt());
    m_pSnd->m_IsFootStep = patch->IsFootStep();
    m_pSnd->AddRef();
    return true;
}

void cSampleChannel::NoteOn()
{
    if (!m_pSnd) return;
    const float now = cTarnSndSys::Now();
    // A start time already past is moved up to now; a later one stands.
    if (m_pSnd->GetTimeToPlayAt() < now) m_pSnd->SetTimeToPlayAt(now);
    m_pSnd->SetPosition(0);
    m_pSnd->Play();
}

bool cSampleChannel::NoteOff()
{
    if (m_pSnd) m_pSnd->Release();
    m_pSnd = nullptr;
    return true;
}

int32_t cSampleChannel::SetVolume(int32_t volume)
{
    if (!m_pSnd) return 0;
    m_pSnd->SetVolume(volume);
    return 1;
}

int32_t cSampleChannel::SetPan(int32_t pan)
{
    // After a note off, setting the pan attaches the patch's sound again.
    if (!m_pSnd) SetChannelPatch(m_pPatch);
    if (!m_pSnd) return 0;
    m_pSnd->SetPan(pan);
    return 1;
}

bool cSampleChannel::IsPlaying() const { return m_pSnd && m_pSnd->IsPlaying(); }

bool cSampleChannel::Pause()
{
    cITarnSnd* const snd = m_pPatch ? m_pPatch->TempGetSnd() : nullptr;
    if (snd) snd->Pause();
    return true;
}

bool cSampleChannel::Unpause()
{
    cITarnSnd* const snd = m_pPatch ? m_pPatch->TempGetSnd() : nullptr;
    if (snd) snd->Unpause();
    return true;
}
