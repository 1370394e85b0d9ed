/*
 * Drives effects and music from two linked lists, one step per Update: first the loading slot,
 * then the effects, then the music. An effect waits in its list until it takes the single loading
 * slot, has its sample and reaches its time; Play then gives it a voice, and it is deleted once
 * unreferenced and no longer fading. Music pieces share one device stream, so a fade of the whole
 * system runs out before the current piece is started. Sounds may be cancelled or deleted during
 * these walks, so the order of steps inside each loop matters.
 */
#include "target/game/simulator/core/cTarnSndSys.h"

#include "common/engine/core/EAudio.h"
#include "common/engine/core/EClock.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cTarnMusic.h"
#include "target/game/simulator/core/cTarnSnd.h"

#include <algorithm>
#include <new>

cITarnSndSys* g_pSndSys = nullptr;
cTarnSndSys* _tarnSndSys = nullptr;

namespace {

// An effect waiting longer than this past its time is dropped before it is
// loaded: 0.2 s for a footstep, and for the least loud one a grace that
// shrinks as more effects wait.
constexpr float kFootstepLateness = 0.2f;
constexpr int32_t kFootstepQuietest = 10;

float DropGrace(int32_t waitingNonFootsteps)
{
    if (waitingNonFootsteps == 1) return 30.0f;
    if (waitingNonFootsteps <= 8) return 4.0f - 0.4f * float(waitingNonFootsteps);
    return 0.2f;
}

// Loud or long effects load first; footsteps never lead.
int32_t LoadScore(const cTarnSnd& s, uint32_t estimate)
{
    if (s.m_IsFootStep) return 0;
    // Only 0 and 1 come out, so a quiet short effect ties with a footstep and list order decides
    // between them.
    return s.m_volume > 300 || int32_t(estimate) > 1500 ? 1 : 0;
}

// A step of a fade: the rest of the way over the ticks left, rounded away
// from zero so that the last tick lands.
int32_t FadeStep(int32_t difference, int32_t ticksLeft)
{
    const int32_t whole = difference / ticksLeft;
    return difference % ticksLeft == 0 ? whole : whole + (difference > 0 ? 1 : -1);
}

}  // namespace

cITarnSndSys* cITarnSndSys::CreateInstance()
{
    _tarnSndSys = new (std::nothrow) cTarnSndSys;
    return _tarnSndSys;
}

cTarnSndSys::~cTarnSndSys()
{
    // The loops below rely on each deletion unlinking the sound from the head of its list; without
    // that they would delete the same pointer again.
    killDeadSounds();
    while (m_pSndList) delete m_pSndList;
    while (m_pMusicList) delete m_pMusicList;
    if (_pResLoader) _pResLoader->FlushCommandQueue();
    Update();
    // Clears the global only when it still points here, so deleting one system leaves another's
    // pointer alone.
    if (_tarnSndSys == this) _tarnSndSys = nullptr;
}

cITarnSnd* cTarnSndSys::CreateSoundEffect(uint32_t sampleID, float timeToPlayAt, bool isFootStep)
{
    return new cTarnSnd(*this, sampleID, timeToPlayAt, isFootStep);
}

cITarnSnd* cTarnSndSys::CreateAudioStream(uint32_t audioStreamID, bool loop, float timeToPlayAt)
{
    return new cTarnMusic(*this, audioStreamID, loop, timeToPlayAt);
}

float cTarnSndSys::Now() { return _pClockMan ? _sysclock.GetSec() : 0.0f; }

float cTarnSndSys::SyncPitchWithSimulate()
{
    const cSimulator* const sim = GetSimulator();
    return sim ? sim->GetSpeedMultiplier() : 1.0f;
}

int32_t cTarnSndSys::MusicOption()
{
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    return options ? options->m_nMusicVolume : 10;
}

int32_t cTarnSndSys::EffectsOption()
{
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    return options ? options->m_nSFXVolume : 10;
}

void cTarnSndSys::killDeadSounds()
{
    for (cTarnSnd* s = m_pSndList; s;) {
        cTarnSnd* const next = s->m_pNext;
        // Looks at references alone: a sound still playing or fading goes too, whereas
        // UpdateEffects lets a fade finish first.
        if (s->m_uRefCount == 0) delete s;
        s = next;
    }
}

void cTarnSndSys::FreeUnusedSounds()
{
    if (_tarnSndSys) _tarnSndSys->killDeadSounds();
}

void cTarnSndSys::StartLoadingNextSound()
{
    const float now = Now();
    int32_t waitingNonFootsteps = 0;
    cTarnSnd* toLoad = nullptr;
    cTarnSnd* toDrop = nullptr;
    // Start values just outside the scores 0 and 1, so the first candidate takes both roles. The
    // strict comparisons below then keep the earliest sound in the list on a tie.
    int32_t loadScore = -1, dropScore = 2;
    for (cTarnSnd* s = m_pSndList; s; s = s->m_pNext) {
        if (!s->m_bWaitingToStart || s->SampleLoaded()) continue;
        const uint32_t estimate = _pAudiosampleman ? _pAudiosampleman->EstimateSampleLength(s->m_uResID)
                                                   : EAudioSampleManager::kUnknownSampleLength;
        // Counted before the silence test below, so an effect cancelled in this pass still
        // shortens the grace.
        if (!s->m_IsFootStep) ++waitingNonFootsteps;
        const bool loading = s == g_soundThatIsLoading;
        if (s->m_IsFootStep && !loading &&
            (now - s->m_timeToPlayAt > kFootstepLateness || s->m_volume < kFootstepQuietest)) {
            // Cancel must leave the sound linked and alive, because the loop goes on through its
            // m_pNext.
            s->Cancel();
            continue;
        }
        if (!loading && s->m_volume <= 1 && estimate < 600) {
            s->Cancel();
            continue;
        }
        const int32_t score = LoadScore(*s, estimate);
        if (score > loadScore) toLoad = s, loadScore = score;
        if (score < dropScore) toDrop = s, dropScore = score;
    }
    // With three non-footsteps waiting the grace is 2.8 s, so a candidate 3 s late is cancelled.
    // The sound already loading is exempt.
    if (toDrop && toDrop != g_soundThatIsLoading && now - toDrop->m_timeToPlayAt > DropGrace(waitingNonFootsteps)) {
        toDrop->Cancel();
        // A dropped effect is not loaded after all.
        if (toLoad == toDrop) toLoad = nullptr;
    }
    // Null leaves the slot free, and the next Update chooses again.
    g_soundThatIsLoading = toLoad;
    // The flag keeps it to one AddRefAsync per sound when the same one is chosen again.
    if (!toLoad || toLoad->m_bAddedRef) return;
    if (_pAudiosampleman) _pAudiosampleman->AddRefAsync(toLoad->m_uResID);
    toLoad->m_bAddedRef = true;
}

void cTarnSndSys::Update()
{
    // An unfinished load holds the slot, and until it ends the dropping rules do not run either.
    if (!g_soundThatIsLoading || g_soundThatIsLoading->SampleLoaded()) StartLoadingNextSound();
    const cSimulator* const sim = GetSimulator();
    // Without a simulator the last speed is kept, so no change is reported.
    const int8_t speed = sim ? int8_t(sim->GetSpeed()) : m_zadSpeed;
    const bool speedChanged = speed != m_zadSpeed;
    m_zadSpeed = speed;
    UpdateEffects(speedChanged);
    UpdateMusic();
}

void cTarnSndSys::UpdateEffects(bool speedChanged)
{
    const float now = Now();
    for (cTarnSnd* s = m_pSndList; s;) {
        cTarnSnd* const next = s->m_pNext;
        if (s->m_bWaitingToStart && s->m_bPlayRequested && s->m_timeToPlayAt <= now && s->SampleLoaded()) s->Play();
        bool dead = false;
        // A sound without a voice is not deleted here even when unreferenced; killDeadSounds
        // collects it.
        if (s->m_voice) {
            if (s->m_iFadeTicks == 0) {
                dead = s->m_uRefCount == 0;
            } else if (--s->m_iFadeTicks == 0) {
                s->setVolume(s->m_volume);
                dead = s->m_uRefCount == 0;
            } else if (s->m_volume == s->m_iVolumeLastSet) {
                // The fade ends early at its target. dead stays false, so an unreferenced sound is
                // deleted in a later update.
                s->m_iFadeTicks = 0;
                s->setVolume(s->m_volume);
            } else {
                // From 0 to 100 with 4 ticks: the count drops to 3 and adds 34, then 33, then 33,
                // and the fourth tick sets 100 outright. The count is at least 1 here, so FadeStep
                // does not divide by zero.
                s->m_iVolumeLastSet += FadeStep(s->m_volume - s->m_iVolumeLastSet, s->m_iFadeTicks);
                s->SendGains(s->m_iVolumeLastSet);
            }
            if (speedChanged) s->SendGains(s->m_iVolumeLastSet);
        }
        if (dead) delete s;
        s = next;
    }
}

void cTarnSndSys::UpdateMusic()
{
    // m_iFadeTicks starts at 1, so the first update with music in the list stops the device and
    // starts the current piece. Until this count runs out, the pieces' own fades stand still.
    if (m_iFadeTicks != 0 && (m_pMusicList || m_bStopLoadLoopRequested)) {
        if (--m_iFadeTicks == 0) {
            if (_pActualAudio) {
                _pActualAudio->SetMusicVolume(0.0f);
                _pActualAudio->SetMusicPan(0.0f);
                _pActualAudio->StopMusic();
            }
            if (cTarnMusic* const current = m_pCurrentMusic) {
                current->FadeVolume(0, current->m_volume, 50);
                current->Play();
            }
        } else if (_pActualAudio) {
            _pActualAudio->SetMusicVolume(std::max(_pActualAudio->GetMusicVolume() - kSystemFadeStep, 0.0f));
        }
    } else {
        for (cTarnMusic* m = m_pMusicList; m; m = m->m_pNext) {
            if (m->m_iFadeTicks == 0) continue;
            if (--m->m_iFadeTicks == 0) m->setVolume(m->m_volume);
            if (!m->IsCurrent() || !_pActualAudio) continue;
            const float target = float(m->m_volume) / float(cTarnMusic::kMaxVolume);
            const float was = _pActualAudio->GetMusicVolume();
            // From 0 towards 1.0 the device gets 0.66 on the first tick and 1.0 on the second;
            // downwards 1.32 covers that whole way at once.
            _pActualAudio->SetMusicVolume(std::clamp(target, was - kMusicFadeDown, was + kMusicFadeUp));
        }
    }
    // A paused piece stays current though the device is silent. With no audio device, an unpaused
    // piece counts as ended.
    if (m_pCurrentMusic && !m_bMusicPaused && !(_pActualAudio && _pActualAudio->IsPlayingMusic())) {
        // Cleared first, so the search below does not start the ended piece again.
        m_pCurrentMusic->m_bPlaying = false;
        m_pCurrentMusic = nullptr;
    }
    if (m_pCurrentMusic) return;
    for (cTarnMusic* m = m_pMusicList; m; m = m->m_pNext) {
        if (!m->m_bPlaying) continue;
        m->m_iFadeTicks = 1;
        m->Play();
        break;
    }
}
