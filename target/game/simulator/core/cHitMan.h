// cHitMan: the one owner of the track sequencer's shared state (g_pHitMan):
// the timer whose ticks run every track program, the list of running tracks
// it ticks, the sound cache that owns the tracks, the control groups, the
// duck map of priorities that programs write (register 17), the sequence
// groups, and the game's handler that answers programs' source-data
// requests. The sound-event player makes it, initialises it and ticks it
// once per audio update on the application thread; it takes no lock.
#pragma once

#include "target/game/simulator/core/cHitControlGroup.h"
#include "target/game/simulator/core/cHitTimer.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

class cSoundCache;
class cTrack;
class ERSoundEvent;

class cHitMan {
public:
    using SourceDataHandler = bool (*)(int field, int argument, int* result);
    static constexpr int32_t kMinSequenceGroup = -10;
    static constexpr int32_t kMaxSequenceGroup = 1024;
    // Tracks past the first this many keep their volume on a duck-map change.
    static constexpr int32_t kMaxVolumeRefresh = 64;

    cHitMan();
    ~cHitMan();
    cHitMan(const cHitMan&) = delete;
    cHitMan& operator=(const cHitMan&) = delete;

    bool Init();
    // Kills and deletes every track and control group; the timer stops.
    bool Shutdown();
    bool RegisterSourceDataRequestHandler(SourceDataHandler handler);
    // The game's answer; false, refused, without a handler.
    bool GetSourceDataField(int field, int argument, int* result) const;
    cHitControlGroup* ControlGroup(int32_t id);
    // The caller keeps id within kMinSequenceGroup..kMaxSequenceGroup.
    void SetSequenceGroupTrackId(int32_t id, ERSoundEvent* event);
    ERSoundEvent* SequenceGroupTrackId(int32_t id) const;

    void TimerCallback();
    void AddToUpdateList(cTrack* track);
    bool RemoveFromUpdateList(const cTrack* track);
    void DuckMapSetSndobPri(cTrack* track, int32_t priority);
    int32_t DuckMapMaxPri() const;
    void DuckMapRemoveAll();
    void UpdateActiveTrackVolumes();
    int32_t Random(int32_t high, int32_t low) const;

    int32_t NumActiveTracks() const { return int32_t(m_TrackUpdateList.size()); }
    const std::list<cTrack*>& ActiveTrackList() const { return m_TrackUpdateList; }
    cSoundCache* GetSoundCache() const { return m_pSoundCache.get(); }
    const cHitTimer& Timer() const { return m_Timer; }

    // The highest priority in the duck map, 0 when it is empty.
    static inline int32_t s_activeDuckPri = 0;

private:
    std::list<cTrack*> m_TrackUpdateList;
    // The timer callback's walk: a track that leaves the list during its own
    // tick moves it on, and says so, so the walk neither stops nor skips.
    std::list<cTrack*>::iterator m_itUpdate;
    bool m_bWalkMoved = false;
    cHitTimer m_Timer;
    bool m_bCallbackEnabled = false;
    std::map<int32_t, std::unique_ptr<cHitControlGroup>> m_ControlGroupMap;
    SourceDataHandler m_pfnHandleSourceDataFieldRequest = nullptr;
    std::map<const cTrack*, int32_t> m_DuckMap;
    std::unique_ptr<cSoundCache> m_pSoundCache;
    std::array<ERSoundEvent*, kMaxSequenceGroup - kMinSequenceGroup + 1> m_alSequenceGroupTrackId{};
};

extern cHitMan* g_pHitMan;
