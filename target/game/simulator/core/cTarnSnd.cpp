/*
 * Plays a sample on a voice and steers its gains and pitch. Play only marks the effect as waiting
 * until the sample is loaded and the time has come, so it must be called again; then it takes a
 * voice and starts it. Later volume changes pass through setVolume, SendGains and getLRVolume, but
 * while m_iFadeTicks is not 0 only the target is stored. A null m_voice means there is nothing on
 * the device to change.
 */
#include "target/game/simulator/core/cTarnSnd.h"

#include "common/engine/core/EAudio.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "target/game/simulator/core/cTarnSndSys.h"

#include <algorithm>

cTarnSnd::cTarnSnd(cTarnSndSys& system, uint32_t sampleID, float timeToPlayAt, bool isFootStep)
    : m_pSys(&system), m_uResID(sampleID), m_pNext(system.m_pSndList)
{
    m_IsFootStep = isFootStep;
    m_timeToPlayAt = timeToPlayAt;
    system.m_pSndList = this;
}

cTarnSnd::~cTarnSnd()
{
    reset();
    UnlinkSound(m_pSys->m_pSndList, this);
    // Without this the shared loading pointer would be left pointing at a deleted effect.
    if (cTarnSndSys::g_soundThatIsLoading == this) cTarnSndSys::g_soundThatIsLoading = nullptr;
}

// m_bAddedRef makes sure the sample's reference is given back once, however often this runs.
void cTarnSnd::reset()
{
    if (m_voice && _pActualAudio) _pActualAudio->FreeVoice(m_voice);
    m_voice = nullptr;
    if (m_bAddedRef && _pAudiosampleman) _pAudiosampleman->DelRefAsync(m_uResID, ENABLE_CACHING);
    m_bAddedRef = false;
}

uint32_t cTarnSnd::Release()
{
    if (m_uRefCount > 0) --m_uRefCount;
    if (m_uRefCount > 0) return m_uRefCount;
    // The object outlives its last reference here: the target volume becomes 0 with one fade tick,
    // and no caller may use it any more.
    if (m_voice && IsPlaying()) {
        m_iFadeTicks = 1;
        m_volume = 0;
        return 0;
    }
    delete this;
    return 0;
}

bool cTarnSnd::SampleLoaded() const { return _pAudiosampleman && _pAudiosampleman->GetRef(m_uResID); }

void cTarnSnd::Play()
{
    m_bPlayRequested = true;
    m_bWaitingToStart = false;
    if (!SampleLoaded() || m_timeToPlayAt > cTarnSndSys::Now()) {
        m_bWaitingToStart = true;
        return;
    }
    if (!_pActualAudio) return;
    // A voice already held is used again, so playing twice does not take a second one.
    if (!m_voice) {
        m_voice = _pActualAudio->AudioAllocVoice();
        if (m_voice) _pActualAudio->AudioBindVoice(m_voice, m_uResID);
    }
    if (!m_voice) return;
    float left = 0.0f, right = 0.0f;
    getLRVolume(m_iVolumeLastSet, left, right);
    EVoiceDesc desc;
    desc.SetLeftVolume(left);
    desc.SetRightVolume(right);
    desc.SetPlaying(true);
    // An effect paused before it got its voice starts frozen at pitch 0.
    desc.SetPitch(m_bPauseRequested ? 0.0f : cTarnSndSys::SyncPitchWithSimulate());
    _pActualAudio->SetVoiceState(m_voice, desc);
}

// Without a voice the answer comes from the request flags, so an effect waiting for its sample or
// its time counts as playing.
bool cTarnSnd::IsPlaying()
{
    if (!m_voice || !_pActualAudio) {
        return m_bWaitingToStart || m_bPlayRequested || cTarnSndSys::g_soundThatIsLoading == this;
    }
    EVoiceDesc desc;
    _pActualAudio->GetVoiceState(m_voice, desc);
    return desc.bPlaying;
}

void cTarnSnd::Stop()
{
    if (m_voice && _pActualAudio) {
        EVoiceDesc desc;
        desc.SetPlaying(false);
        _pActualAudio->SetVoiceState(m_voice, desc);
        _pActualAudio->UnbindVoice(m_voice);
        _pActualAudio->FreeVoice(m_voice);
    }
    m_voice = nullptr;
    m_bPlayRequested = false;
    // Left waiting, a stopped effect would say it plays and keep its place
    // in the loading order until it is released.
    m_bWaitingToStart = false;
}

void cTarnSnd::SendPitch(float pitch)
{
    if (!m_voice || !_pActualAudio) return;
    EVoiceDesc desc;
    desc.SetPitch(pitch);
    _pActualAudio->SetVoiceState(m_voice, desc);
}

// The flag is kept even without a voice, for Play to read later.
void cTarnSnd::Pause()
{
    SendPitch(0.0f);
    m_bPauseRequested = true;
}

void cTarnSnd::Unpause()
{
    SendPitch(cTarnSndSys::SyncPitchWithSimulate());
    m_bPauseRequested = false;
}

void cTarnSnd::SendGains(int32_t volume)
{
    if (!m_voice || !_pActualAudio) return;
    float left = 0.0f, right = 0.0f;
    getLRVolume(volume, left, right);
    EVoiceDesc desc;
    desc.SetLeftVolume(left);
    desc.SetRightVolume(right);
    desc.SetPitch(cTarnSndSys::SyncPitchWithSimulate());
    _pActualAudio->SetVoiceState(m_voice, desc);
}

void cTarnSnd::SetVolume(int32_t volume)
{
    if (volume != m_volume && m_voice) m_iFadeTicks = 1;
    setVolume(volume);
}

// m_iVolumeLastSet is the level last sent from here, so an unchanged volume is not sent again.
void cTarnSnd::setVolume(int32_t volume)
{
    m_volume = std::clamp(volume, 0, kMaxVolume);
    if (m_volume == m_iVolumeLastSet || m_iFadeTicks != 0) return;
    SendGains(m_volume);
    m_iVolumeLastSet = m_volume;
}

// The 50 ms minimum gives at least one tick (50 / 33 is cut to 1), so setVolume below stores the
// target without jumping to it.
void cTarnSnd::FadeVolume(int32_t, int32_t lEndingVolume, uint32_t lMilliseconds)
{
    m_iFadeTicks = int32_t(double(std::max(lMilliseconds, 50u)) / 33.0);
    setVolume(lEndingVolume);
}

void cTarnSnd::SetPan(int32_t pan)
{
    if (pan == m_pan) return;
    m_pan = pan;
    // During a fade the new pan is only stored.
    if (m_iFadeTicks == 0) SendGains(m_volume);
}

void cTarnSnd::getLRVolume(int32_t volume, float& left, float& right)
{
    left = right = 1.0f;
    float p = float(m_pan - kCentrePan) / float(kCentrePan);
    bool rear = true;
    // Folds a pan behind the listener back to the front range: 1.5 becomes 0.5 and -1.5 becomes
    // -0.5, with rear left true.
    if (p < -1.0f) p = -2.0f - p;
    else if (p > 1.0f) p = 2.0f - p;
    else rear = false;
    if (p >= 0.0f) left = 1.0f - p;
    else right = 1.0f + p;

    float sl = m_lvol < 0.0f ? -1.0f : 1.0f;
    float sr = m_rvol < 0.0f ? -1.0f : 1.0f;
    // Rear needs opposite signs and front needs equal ones; when they are wrong, the quieter side
    // flips, where the jump is heard least. From equal signs, a pan of 1.5 gives left 0.5 and
    // right 1, so left becomes -0.5.
    if (rear == (sl * sr >= 0.0f)) {
        if (left <= right) sl = -sl;
        else sr = -sr;
    }
    left *= sl;
    right *= sr;
    // Kept before the volume is applied, as a volume of 0 would wipe out the sign needed by the
    // next call.
    m_lvol = left;
    m_rvol = right;
    const float scale = float(volume) / float(kMaxVolume);
    left *= scale;
    right *= scale;
}
