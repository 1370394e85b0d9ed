// cSoundCache: owns every track, one per sound event and at most 64, found
// again each time the event plays; deletes idle tracks in its clean-up and
// the oldest playing ones beyond 32; recomputes the ducking maxima that the
// tracks' volumes read. Owned by the hit manager; application thread only.
#pragma once

#include <array>
#include <cstdint>

class cTrack;
class ERSoundEvent;

class cSoundCache {
public:
    static constexpr int32_t kNumTracks = 64;
    // A clean-up leaves at most this many playing tracks.
    static constexpr int32_t kMaxTracksAfterCleanup = 32;

    cSoundCache() = default;
    ~cSoundCache() { Shutdown(); }
    cSoundCache(const cSoundCache&) = delete;
    cSoundCache& operator=(const cSoundCache&) = delete;

    // The event's track; a new one with create, when a slot is free and
    // memory allows; else null.
    cTrack* GetTrackObject(ERSoundEvent* event, bool create);
    bool IsInMemory(const ERSoundEvent* event) const;
    bool IsInMemory(const cTrack* track) const;
    void onTrackDelete(const cTrack* track);
    void CleanupIdleTracks();
    void UpdateDuckingPriorities();
    void KillAll();
    // Every track for group -1, else the tracks of that control group.
    void PauseGroup(int32_t group);
    void UnpauseGroup(int32_t group);
    void Shutdown();
    void printTrackList() const {}

    int32_t GetTrackHead() const { return m_iTrackHead; }
    cTrack* GetTrack(int32_t slot) const { return m_vTracks[size_t(slot)]; }

    // The sound-event player's: forgets the instance ids it keeps for an
    // event whose track goes. Nothing until the player sets it.
    static inline void (*s_pfnRemoveInstanceIds)(const ERSoundEvent* event) = nullptr;

private:
    // Forgets, kills and deletes the track in the slot, which frees it.
    void DeleteTrackAt(int32_t slot);
    void AdvanceHead() { m_iTrackHead = (m_iTrackHead + 1) % kNumTracks; }

    std::array<cTrack*, kNumTracks> m_vTracks{};
    int32_t m_iTrackHead = 0;
};
