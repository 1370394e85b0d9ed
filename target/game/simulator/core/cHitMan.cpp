/*
 * Ticks the running track programs once per timer callback and keeps the volume state they share.
 * Tracks can leave the update list while it is being walked, so the walk's position is a member
 * that removal moves on. A change to the duck map works out the highest priority again and then
 * refreshes running tracks. Init must come before the first callback, as it starts the timer and
 * enables the walk.
 */
#include "target/game/simulator/core/cHitMan.h"

#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <algorithm>

cHitMan* g_pHitMan = nullptr;

cHitMan::cHitMan() : m_itUpdate(m_TrackUpdateList.end()), m_pSoundCache(std::make_unique<cSoundCache>()) {}

cHitMan::~cHitMan()
{
    // The tracks still in the cache reach back here as they go.
    m_pSoundCache->Shutdown();
    m_pSoundCache.reset();
    // Another manager may have taken the global pointer since, so it is cleared only when it still
    // names this one.
    if (g_pHitMan == this) g_pHitMan = nullptr;
}

bool cHitMan::Init()
{
    m_alSequenceGroupTrackId.fill(nullptr);
    g_pHitMan = this;
    m_Timer.Init();
    m_Timer.Start();
    m_bCallbackEnabled = true;
    return true;
}

bool cHitMan::Shutdown()
{
    m_pSoundCache->KillAll();
    m_pSoundCache->Shutdown();
    m_ControlGroupMap.clear();
    m_Timer.Shutdown();
    return true;
}

bool cHitMan::RegisterSourceDataRequestHandler(SourceDataHandler handler)
{
    m_pfnHandleSourceDataFieldRequest = handler;
    return true;
}

bool cHitMan::GetSourceDataField(int field, int argument, int* result) const
{
    return m_pfnHandleSourceDataFieldRequest && m_pfnHandleSourceDataFieldRequest(field, argument, result);
}

cHitControlGroup* cHitMan::ControlGroup(int32_t id)
{
    // Indexing inserts an empty slot for an id not seen before, and the next line fills it.
    std::unique_ptr<cHitControlGroup>& group = m_ControlGroupMap[id];
    if (!group) group = std::make_unique<cHitControlGroup>(id);
    return group.get();
}

void cHitMan::SetSequenceGroupTrackId(int32_t id, ERSoundEvent* event)
{
    // Subtracting the lowest id, -10, puts id -10 in slot 0 and id 1024 in slot 1034, the last.
    m_alSequenceGroupTrackId[size_t(id - kMinSequenceGroup)] = event;
}

ERSoundEvent* cHitMan::SequenceGroupTrackId(int32_t id) const
{
    return m_alSequenceGroupTrackId[size_t(id - kMinSequenceGroup)];
}

void cHitMan::TimerCallback()
{
    if (!m_bCallbackEnabled) return;
    m_Timer.Update();
    m_itUpdate = m_TrackUpdateList.begin();
    while (m_itUpdate != m_TrackUpdateList.end()) {
        cTrack* const track = *m_itUpdate;
        m_bWalkMoved = false;
        if (track && m_pSoundCache->IsInMemory(track)) track->HandleTimerCallback();
        if (!m_bWalkMoved) ++m_itUpdate;
    }
}

void cHitMan::AddToUpdateList(cTrack* track)
{
    // Leaving first keeps a track in the list once and moves it to the back.
    RemoveFromUpdateList(track);
    m_TrackUpdateList.push_back(track);
}

bool cHitMan::RemoveFromUpdateList(const cTrack* track)
{
    const auto it = std::find(m_TrackUpdateList.begin(), m_TrackUpdateList.end(), track);
    if (it == m_TrackUpdateList.end()) return false;
    // Erasing the node under the walk would invalidate its iterator, so the walk steps on first
    // and the callback skips its own increment.
    if (it == m_itUpdate) {
        ++m_itUpdate;
        m_bWalkMoved = true;
    }
    m_TrackUpdateList.erase(it);
    return true;
}

// Priority 0 removes the track's entry: with entries 5 and 9, removing the 9 drops the active
// priority to 5.
void cHitMan::DuckMapSetSndobPri(cTrack* track, int32_t priority)
{
    if (priority != 0) {
        m_DuckMap[track] = priority;
    } else {
        m_DuckMap.erase(track);
    }
    s_activeDuckPri = DuckMapMaxPri();
    UpdateActiveTrackVolumes();
}

int32_t cHitMan::DuckMapMaxPri() const
{
    int32_t highest = 0;
    for (const auto& [track, priority] : m_DuckMap) highest = std::max(highest, priority);
    return highest;
}

void cHitMan::DuckMapRemoveAll()
{
    m_DuckMap.clear();
    s_activeDuckPri = 0;
    UpdateActiveTrackVolumes();
}

void cHitMan::UpdateActiveTrackVolumes()
{
    // A copy, as a refresh may change the list.
    std::array<cTrack*, kMaxVolumeRefresh> tracks{};
    std::copy_n(m_TrackUpdateList.begin(), std::min<size_t>(tracks.size(), m_TrackUpdateList.size()), tracks.begin());
    for (cTrack* track : tracks) {
        if (track) track->UpdateVolPan();
    }
}

int32_t cHitMan::Random(int32_t high, int32_t low) const
{
    return low + int32_t(SRand(uint32_t(high) - uint32_t(low)));
}
