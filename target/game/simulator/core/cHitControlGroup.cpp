/*
 * Stores a sound group's volume and, when a hit manager exists, has each running track of that
 * group that is still in the cache recompute its volume.
 */
#include "target/game/simulator/core/cHitControlGroup.h"

#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"

bool cHitControlGroup::SetVolume(int32_t volume)
{
    m_lVolume = volume;
    if (!g_pHitMan) return true;
    const cSoundCache* const cache = g_pHitMan->GetSoundCache();
    for (cTrack* track : g_pHitMan->ActiveTrackList()) {
        if (track && cache->IsInMemory(track) && track->GetControlGroup() == m_lControlGroupId) track->UpdateVolPan();
    }
    return true;
}
