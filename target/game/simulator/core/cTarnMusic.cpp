/*
 * Lets many pieces of music take turns on one device channel, whose holder is the system's
 * m_pCurrentMusic. Play claims the channel or leaves the piece marked as playing; Stop gives it up
 * and asks the system to fade and stop the stream, while reset cuts it off at once. Volume and pan
 * reach the device only when neither the system's fade nor this piece's m_iFadeTicks is running.
 */
#include "target/game/simulator/core/cTarnMusic.h"

#include "common/engine/core/EAudio.h"
#include "target/game/simulator/core/cTarnSndSys.h"

#include <algorithm>

cTarnMusic::cTarnMusic(cTarnSndSys& system, uint32_t audioStreamID, bool loop, float timeToPlayAt)
    : m_pSys(&system), m_loop(loop), m_uResID(audioStreamID), m_pNext(system.m_pMusicList)
{
    m_timeToPlayAt = timeToPlayAt;
    system.m_pMusicList = this;
}

cTarnMusic::~cTarnMusic()
{
    reset();
    UnlinkSound(m_pSys->m_pMusicList, this);
}

bool cTarnMusic::IsCurrent() const { return m_pSys->m_pCurrentMusic == this; }

void cTarnMusic::reset()
{
    if (!IsCurrent()) return;
    m_bPlaying = false;
    m_pSys->m_pCurrentMusic = nullptr;
    m_pSys->m_bMusicPaused = false;
    if (_pActualAudio) _pActualAudio->StopMusic();
}

// Stop comes before the delete so that a playing piece gives up the channel to the system's fade;
// the destructor's reset then finds it no longer current and does not cut the stream.
uint32_t cTarnMusic::Release()
{
    if (m_uRefCount > 0) --m_uRefCount;
    if (m_uRefCount > 0) return m_uRefCount;
    Stop();
    delete this;
    return 0;
}

void cTarnMusic::Play()
{
    m_bPlaying = true;
    cTarnSndSys& sys = *m_pSys;
    if (sys.m_bMusicPaused && sys.m_pCurrentMusic) sys.m_pCurrentMusic->Stop();
    if (sys.m_pCurrentMusic || cTarnSndSys::MusicOption() == 0 || sys.SystemFadeRuns() || !_pActualAudio) return;
    sys.m_pCurrentMusic = this;
    _pActualAudio->StopMusic();
    // The stream starts silent, and the tick set below holds back ApplyVolumeAndPan until it has
    // run out.
    _pActualAudio->SetMusicVolume(0.0f);
    _pActualAudio->PlayMusic(EPMDesc(m_uResID, m_loop));
    m_iFadeTicks = 1;
}

void cTarnMusic::Stop()
{
    if (IsCurrent()) {
        if (m_bPlaying) {
            m_pSys->m_iFadeTicks = 1;
            m_pSys->m_bStopLoadLoopRequested = true;
            m_pSys->m_pCurrentMusic = nullptr;
        }
        m_pSys->m_bMusicPaused = false;
    }
    m_bPlaying = false;
}

void cTarnMusic::Pause()
{
    if (!IsCurrent()) return;
    if (_pActualAudio) _pActualAudio->PauseMusic();
    m_pSys->m_bMusicPaused = true;
}

void cTarnMusic::Unpause()
{
    if (!IsCurrent()) return;
    if (_pActualAudio) _pActualAudio->ResumeMusic();
    m_pSys->m_bMusicPaused = false;
}

// Scales volume to 0..1 and pan to an offset from the centre, where kCentrePan gives 0.
void cTarnMusic::ApplyVolumeAndPan()
{
    if (!IsCurrent() || m_pSys->SystemFadeRuns() || m_iFadeTicks != 0 || !_pActualAudio) return;
    _pActualAudio->SetMusicVolume(float(m_volume) / float(kMaxVolume));
    _pActualAudio->SetMusicPan(float(m_pan - kCentrePan) / float(kCentrePan));
}

void cTarnMusic::SetVolume(int32_t volume)
{
    // Compared before setVolume overwrites m_volume; the tick then defers the device change.
    if (volume != m_volume) m_iFadeTicks = 1;
    setVolume(volume);
}

void cTarnMusic::setVolume(int32_t volume)
{
    if (_pActualAudio && _pActualAudio->GetMusicVolume() == float(volume)) return;
    m_volume = std::clamp(volume, 0, kMaxVolume);
    ApplyVolumeAndPan();
}

void cTarnMusic::FadeVolume(int32_t start, int32_t lEndingVolume, uint32_t lMilliseconds)
{
    // Cleared first so that the start volume can go straight to the device. A fade of 1000 ms then
    // becomes 30 ticks.
    m_iFadeTicks = 0;
    setVolume(start);
    m_volume = std::clamp(lEndingVolume, 0, kMaxVolume);
    m_iFadeTicks = int32_t(double(lMilliseconds) / 33.0);
}

void cTarnMusic::SetPan(int32_t pan)
{
    m_pan = pan;
    ApplyVolumeAndPan();
}
