// The command routine: every sound request arrives here as a number, is
// dropped while sound is off, a full-screen movie runs or the player is not
// initialised, and otherwise changes tracks, pauses, levels or the mode,
// after which every positional sound is remixed and the active tracks are
// held at the cap.
#include "target/game/simulator/core/cBoxX.h"

#include "common/base/core/EAutoMutex.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/resource/SoundEvent.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/core/SoundLevels.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/core/cTrack.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"

namespace {

// Event runs each request under g_eventMutex: it tests whether the request may run, tidies the
// sound cache, handles KillSource itself and hands other numbers up to kLastCommand to RunCommand.
// MappedEvent feeds the same path with an event's own type as the number. PlayEvent, or a
// KillSourceAndPlay without an event, can clear the tail flag, which skips the closing remix. The
// instance map links the steps: PlayEvent adds sources, KillSource removes them, and the remix
// reads them. KillSource and the map helpers lock g_eventMutex again while Event holds it, so the
// mutex must be re-entrant.
constexpr int kCentrePan = 512;
constexpr int kSocialPartnerSlot = 21;
constexpr int kLastCommand = 0x34;

// Converts the user's level to the group scale on the way in; ReadGroupLevel applies the opposite
// conversion, so callers deal in user levels alone.
void SetGroupLevel(int group, intptr_t user)
{
    g_pHitMan->ControlGroup(group)->SetVolume(GroupLevelOfUser(int(user)));
}

// The read commands hand over the address of an int.
void ReadGroupLevel(int group, intptr_t out)
{
    if (int* const value = reinterpret_cast<int*>(out))
        *value = UserOfGroupLevel(g_pHitMan->ControlGroup(group)->Volume());
}

// True for any speed other than kSpeedMed, not just faster ones. With nobody selected, no partner
// or no simulator it is false, and effects play as usual.
bool SelectedPersonTalksAtSpeed()
{
    const cXPerson* const selected = GetULMGlobals()->_pSelectedVok;
    if (!selected || selected->GetPersonData(kSocialPartnerSlot) == 0) return false;
    const cSimulator* const sim = GetSimulator();
    return sim && sim->GetSpeed() != cSimulator::kSpeedMed;
}

// Any application state but E_APPSTATE_NORMAL counts as a movie; without an application object
// nothing is held back.
bool MovieRuns() { return _pApp && _pApp->m_appState != E_APPSTATE_NORMAL; }

}  // namespace

int cBoxX::MappedEvent(ERSoundEvent* pEvent, int lSourceId, bool isFootStep, float time_delay)
{
    if (!pEvent) return 1;
    return Event(int(pEvent->GetEventType()), 0, lSourceId, pEvent, time_delay, isFootStep);
}

// Returns 0 in two cases, an uninitialised player and a KillSource for source 0. Requests that are
// dropped on purpose return 1, so 1 does not mean that a sound was started.
int cBoxX::Event(int lEventNum, intptr_t iArg1, int lSourceId, ERSoundEvent* sndEvent, float timeToPlay,
                 bool isFootStep)
{
    EAutoMutex lock(g_eventMutex);
    // A time below 1 stands for "now", so callers can pass 0.
    if (timeToPlay < 1.0f) timeToPlay = cTarnSndSys::Now();
    if (lEventNum == kBoxX_Nothing) return 1;
    // EnableSound has to pass this test, or sound could not be turned on again once it was off.
    // The movie test below still drops it.
    if (!m_bSoundEnabled && lEventNum != kBoxX_EnableSound) return 1;
    if (MovieRuns()) return 1;
    // Must come before the cache is fetched, because g_pHitMan is used from there on without a
    // null test.
    if (!g_bBoxXIsInitted) return 0;
    cSoundCache* const cache = g_pHitMan->GetSoundCache();
    cache->CleanupIdleTracks();
    cache->UpdateDuckingPriorities();
    // KillSource remixes each event it takes the source from, so this path returns without the
    // full remix.
    if (lEventNum == kBoxX_KillSource) {
        if (lSourceId == 0) return 0;
        KillSource(lSourceId);
        return 1;
    }
    bool tail = true;
    // Numbers above kLastCommand run no command but leave tail set, so the remix still takes
    // place.
    if (lEventNum <= kLastCommand) RunCommand(lEventNum, iArg1, lSourceId, sndEvent, timeToPlay, isFootStep, tail);
    if (tail) UpdateAllSndobVolPan();
    return 1;
}

void cBoxX::RunCommand(int lEventNum, intptr_t iArg1, int lSourceId, ERSoundEvent* sndEvent, float timeToPlay,
                       bool isFootStep, bool& tail)
{
    cSoundCache* const cache = g_pHitMan->GetSoundCache();
    cSoundPlayer* const player = GetSoundPlayer();
    switch (lEventNum) {
    case kBoxX_Play: tail = PlayEvent(lSourceId, sndEvent, timeToPlay, isFootStep); break;
    case kBoxX_StopMusicStream:
        if (_pActualAudio) _pActualAudio->StopMusic();
        break;
    case kBoxX_StopEverything:
        cache->KillAll();
        if (player) player->KillAllEvent();
        m_InstanceIdFromSndobId.clear();
        if (m_pAmbientScorePlayer) m_pAmbientScorePlayer->Stop();
        UpdateAllSndobVolPan();
        break;
    case kBoxX_Pause: Pause(); break;
    case kBoxX_Unpause: Unpause(); break;
    case kBoxX_KillSourceAndPlay:
        if (!sndEvent) {
            tail = false;
            break;
        }
        KillSource(lSourceId);
        tail = PlayEvent(lSourceId, sndEvent, timeToPlay, isFootStep);
        break;
    case kBoxX_EnableSound:
        m_bSoundEnabled = iArg1 != 0;
        if (!m_bSoundEnabled) cache->KillAll();
        break;
    case kBoxX_SetMode: {
        // The old mode is read before SetMode replaces it, since SetAmbientScore is given the mode
        // being left.
        const int prevMode = m_soundModeManager.Mode();
        m_soundModeManager.SetMode(int(iArg1));
        SetAmbientScore(prevMode);
        break;
    }
    case kBoxX_SetEffectsAndAmbientLevel:
        SetGroupLevel(kEffectsGroupId, iArg1);
        SetAmbientScoreVolume(GroupLevelOfUser(int(iArg1)));
        break;
    case kBoxX_SetMusicLevel:
        SetGroupLevel(kMusicGroupId, iArg1);
        // The music stream takes a fraction where the control group takes a converted level: a
        // user level of 7 is sent as 0.7.
        if (_pActualAudio) _pActualAudio->SetMusicVolume(float(iArg1) / 10.0f);
        break;
    case kBoxX_SetVoiceLevel: SetGroupLevel(kVoiceGroupId, iArg1); break;
    case kBoxX_GetEffectsLevel: ReadGroupLevel(kEffectsGroupId, iArg1); break;
    case kBoxX_GetMusicLevel: ReadGroupLevel(kMusicGroupId, iArg1); break;
    case kBoxX_GetVoiceLevel: ReadGroupLevel(kVoiceGroupId, iArg1); break;
    case kBoxX_SetEffectsLevel: SetGroupLevel(kEffectsGroupId, iArg1); break;
    case kBoxX_SetAmbientLevel: SetAmbientScoreVolume(GroupLevelOfUser(int(iArg1))); break;
    case kBoxX_GetAmbientLevel:
        // Without an ambient player the caller's int is left as it was, so it should hold a usable
        // value beforehand.
        if (int* const value = reinterpret_cast<int*>(iArg1); value && m_pAmbientScorePlayer)
            *value = UserOfGroupLevel(GetAmbientScoreVolume());
        break;
    case kBoxX_PauseAmbient: PauseAmbient(); break;
    case kBoxX_UnpauseAmbient: UnpauseAmbient(); break;
    case kBoxX_PauseSFX: PauseSFX(); break;
    case kBoxX_UnpauseSFX: UnpauseSFX(); break;
    case kBoxX_PauseMusic: PauseMusic(); break;
    case kBoxX_UnpauseMusic: UnpauseMusic(); break;
    default: break;
    }
}

// The result is the caller's tail flag, not success: a missing track or a paused group returns
// true, so the remix still runs although nothing was started.
bool cBoxX::PlayEvent(int lSourceId, ERSoundEvent* sndEvent, float timeToPlay, bool isFootStep)
{
    if (!sndEvent) return false;
    cTrack* const track = g_pHitMan->GetSoundCache()->GetTrackObject(sndEvent, true);
    if (!track) return true;
    if (track->GetControlGroup() == kMusicGroupId) {
        if (m_musicPauseCount != 0) return true;
    } else {
        // Kept as the game did it: at a raised speed the selected person's
        // conversation silences every new effect, tail and all.
        if (SelectedPersonTalksAtSpeed()) return false;
        if (m_sfxPauseCount != 0) return true;
    }
    // Sources left from an earlier playing are not this playing's.
    if (!track->IsPlaying()) RemoveInstanceIds(sndEvent);
    // A sound without a position plays at full level in the centre. It adds no source to the map,
    // so later remixes find nothing of this playing to place.
    if (track->GetArgsType() == 0 || lSourceId == 0) {
        track->PlayPause(lSourceId, kFullGroupLevel, kCentrePan, timeToPlay);
        track->Unpause();
        return true;
    }
    // The source must be in the map before the mix is read. Otherwise a first source would be
    // missing, every sum would be 0, and the fallback levels of 1 would start the track at volume
    // 1.
    AddToInstanceMap(sndEvent, lSourceId);
    int vol = 0, pan = 0;
    GetSndobVolPan(sndEvent, vol, pan);
    track->m_isFootStep = isFootStep;
    track->PlayPause(lSourceId, vol, pan, timeToPlay);
    track->SetVolume(vol);
    track->SetPan(pan);
    track->Unpause();
    return true;
}

// Stops at most one track per call, and only once the active count has reached kMaxActiveTracks.
// Music and tracks not in memory are passed over, so the count can stay at the cap when nothing
// else qualifies.
void cBoxX::CheckForTooManySounds()
{
    if (!g_pHitMan || g_pHitMan->NumActiveTracks() < kMaxActiveTracks) return;
    const cSoundCache* const cache = g_pHitMan->GetSoundCache();
    cTrack* quietest = nullptr;
    int32_t lowest = kFullGroupLevel;
    for (cTrack* const track : g_pHitMan->ActiveTrackList()) {
        if (track->GetControlGroup() == kMusicGroupId || !cache->IsInMemory(track)) continue;
        const int32_t volume = track->CalculateCurrentVolume();
        // The strict test keeps the first of equal tracks and passes over one at kFullGroupLevel
        // or above. With volumes 300, 120 and 120, all below that level, the second track is
        // stopped.
        if (volume < lowest) {
            lowest = volume;
            quietest = track;
        }
    }
    if (quietest) quietest->Stop();
}
