// The instance map: which objects play each positional sound event, so one
// track per event carries all of them at the mix of their positions.
// Stopping an object's sounds remixes the events it leaves and stops those
// it was the last source of. The map is only kept (and remixed) in live
// mode; elsewhere the cap on active tracks is all that runs after a command.
#include "target/game/simulator/core/cBoxX.h"

#include "common/base/core/EAutoMutex.h"
#include "target/game/simulator/core/SoundLevels.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/core/cTrack.h"
#include "target/game/simulator/objectdata/Globs.h"

namespace {

cTrack* ExistingTrack(ERSoundEvent* sndEvent)
{
    return g_pHitMan ? g_pHitMan->GetSoundCache()->GetTrackObject(sndEvent, false) : nullptr;
}

}  // namespace

cBoxX::InstanceMap::iterator cBoxX::FindSndobInstancePair(ERSoundEvent* sndEvent, int lSourceId)
{
    const auto [first, last] = m_InstanceIdFromSndobId.equal_range(sndEvent);
    for (auto it = first; it != last; ++it) {
        if (it->second == lSourceId) return it;
    }
    return m_InstanceIdFromSndobId.end();
}

void cBoxX::AddToInstanceMap(ERSoundEvent* sndEvent, int lSourceId)
{
    EAutoMutex lock(g_eventMutex);
    if (FindSndobInstancePair(sndEvent, lSourceId) == m_InstanceIdFromSndobId.end())
        m_InstanceIdFromSndobId.emplace(sndEvent, lSourceId);
}

void cBoxX::RemoveInstanceIds(const ERSoundEvent* sndEvent)
{
    EAutoMutex lock(g_eventMutex);
    m_InstanceIdFromSndobId.erase(const_cast<ERSoundEvent*>(sndEvent));
}

void cBoxX::KillSource(int lSourceId)
{
    EAutoMutex lock(g_eventMutex);
    for (auto it = m_InstanceIdFromSndobId.begin(); it != m_InstanceIdFromSndobId.end();) {
        if (it->second != lSourceId) {
            ++it;
            continue;
        }
        ERSoundEvent* const sndEvent = it->first;
        it = m_InstanceIdFromSndobId.erase(it);
        UpdateSndobVolPan(sndEvent);
    }
    if (cSoundPlayer* const player = GetSoundPlayer()) player->KillSourceEvent(lSourceId);
}

void cBoxX::UpdateSndobVolPan(ERSoundEvent* sndEvent)
{
    EAutoMutex lock(g_eventMutex);
    const auto [first, last] = m_InstanceIdFromSndobId.equal_range(sndEvent);
    if (first != last) {
        UpdateSndobVolPan(first, last);
        return;
    }
    if (cTrack* const track = ExistingTrack(sndEvent)) track->Stop();
}

void cBoxX::UpdateSndobVolPan(InstanceMap::iterator first, InstanceMap::iterator last)
{
    if (first == last || m_soundModeManager.Mode() != snd::kLive) return;
    EAutoMutex lock(g_eventMutex);
    ERSoundEvent* const sndEvent = first->first;
    cTrack* const track = ExistingTrack(sndEvent);
    if (!track) return;
    int vol = 0, pan = 0;
    GetSndobVolPan(sndEvent, vol, pan);
    // A music fade owns the music tracks' volume until it ends.
    if (m_soundModeManager.IsFadingMusic() && track->GetControlGroup() == kMusicGroupId) return;
    track->SetVolume(vol);
    track->SetPan(pan);
}

void cBoxX::UpdateAllSndobVolPan()
{
    EAutoMutex lock(g_eventMutex);
    const bool live = m_soundModeManager.Mode() == snd::kLive;
    if (live) {
        for (auto it = m_InstanceIdFromSndobId.begin(); it != m_InstanceIdFromSndobId.end();) {
            const auto next = m_InstanceIdFromSndobId.upper_bound(it->first);
            UpdateSndobVolPan(it, next);
            it = next;
        }
    }
    if (!(live && m_InstanceIdFromSndobId.empty())) CheckForTooManySounds();
}

void cBoxX::GetSndobVolPan(ERSoundEvent* sndEvent, int& vol, int& pan)
{
    int l = 0, r = 0, f = 0, b = 0;
    GetSndobSurroundVols(sndEvent, l, r, f, b);
    ConvertSurroundToVolPan(l, r, f, b, vol, pan);
}
