/*
 * Keeps cTrack objects in a fixed ring of slots and hands them out by sound event pointer.
 * GetTrackObject looks for an empty slot from m_iTrackHead onward, and CleanupIdleTracks begins
 * its trimming at the same index, so the head ties creation to eviction. A null slot is a free
 * one. A track pointer goes stale once a clean-up or Shutdown deletes the track, so whoever keeps
 * one has to ask IsInMemory before using it.
 */
#include "target/game/simulator/core/cSoundCache.h"

#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/cTrack.h"

#include <algorithm>
#include <new>

cTrack* cSoundCache::GetTrackObject(ERSoundEvent* event, bool create)
{
    for (cTrack* track : m_vTracks) {
        if (track && track->GetSoundEvent() == event) {
            AdvanceHead();
            return track;
        }
    }
    // A miss without create leaves the head where it was, while a hit moves it on by one.
    if (!create) return nullptr;
    for (int32_t tries = 0; tries < kNumTracks; ++tries) {
        cTrack*& slot = m_vTracks[size_t(m_iTrackHead)];
        if (slot) {
            AdvanceHead();
            continue;
        }
        // A failed allocation writes null back, so the slot stays free and the head stays on it.
        slot = new (std::nothrow) cTrack(event);
        if (!slot) return nullptr;
        AdvanceHead();
        return slot;
    }
    printTrackList();
    return nullptr;
}

bool cSoundCache::IsInMemory(const ERSoundEvent* event) const
{
    return std::any_of(m_vTracks.begin(), m_vTracks.end(),
                       [event](const cTrack* t) { return t && t->GetSoundEvent() == event; });
}

// By the pointer alone: a track that left the cache is never read.
bool cSoundCache::IsInMemory(const cTrack* track) const
{
    return track && std::find(m_vTracks.begin(), m_vTracks.end(), track) != m_vTracks.end();
}

void cSoundCache::onTrackDelete(const cTrack* track)
{
    for (cTrack*& slot : m_vTracks) {
        if (slot == track) slot = nullptr;
    }
}

// The slot must hold a track, as nothing here tests for null. The hook comes first because the
// event is read through the track.
void cSoundCache::DeleteTrackAt(int32_t slot)
{
    cTrack* const track = m_vTracks[size_t(slot)];
    if (s_pfnRemoveInstanceIds) s_pfnRemoveInstanceIds(track->GetSoundEvent());
    track->Kill();
    delete track;
    m_vTracks[size_t(slot)] = nullptr;
}

void cSoundCache::CleanupIdleTracks()
{
    int32_t playing = 0;
    for (int32_t i = 0; i < kNumTracks; ++i) {
        const cTrack* const track = m_vTracks[size_t(i)];
        if (!track) continue;
        if (track->IsPlaying()) {
            ++playing;
        } else {
            DeleteTrackAt(i);
        }
    }
    // Only playing tracks are left by now. With 35 of them, the head at 62 and slots 62, 63 and 0
    // occupied, those three go and 32 stay.
    for (int32_t step = 0; step < kNumTracks && playing > kMaxTracksAfterCleanup; ++step) {
        const int32_t slot = (m_iTrackHead + step) % kNumTracks;
        if (!m_vTracks[size_t(slot)]) continue;
        DeleteTrackAt(slot);
        --playing;
    }
}

void cSoundCache::UpdateDuckingPriorities()
{
    // Starting from zero lets the ducking of a stopped track lapse.
    cTrack::s_maxSfxDuckPri = cTrack::s_maxMusicDuckPri = cTrack::s_maxVoxDuckPri = 0;
    cTrack::s_superDuckEnabled = false;
    for (const cTrack* track : m_vTracks) {
        if (!track || !track->IsPlaying()) continue;
        const ERSoundEvent* const event = track->GetSoundEvent();
        if (event->m_duck & 1) cTrack::s_maxSfxDuckPri = std::max(cTrack::s_maxSfxDuckPri, event->m_duckingPri);
        if (event->m_duck & 2) cTrack::s_maxMusicDuckPri = std::max(cTrack::s_maxMusicDuckPri, event->m_duckingPri);
        if (event->m_superduck) cTrack::s_superDuckEnabled = true;
    }
}

void cSoundCache::KillAll()
{
    for (cTrack* track : m_vTracks) {
        if (track) track->Kill();
    }
}

void cSoundCache::PauseGroup(int32_t group)
{
    for (cTrack* track : m_vTracks) {
        if (track && (group == -1 || track->GetControlGroup() == group)) track->Pause();
    }
}

void cSoundCache::UnpauseGroup(int32_t group)
{
    for (cTrack* track : m_vTracks) {
        if (track && (group == -1 || track->GetControlGroup() == group)) track->Unpause();
    }
}

void cSoundCache::Shutdown()
{
    // Each slot is emptied before its delete, so a lookup made during destruction cannot find the
    // dying track.
    for (cTrack*& slot : m_vTracks) {
        cTrack* const track = slot;
        slot = nullptr;
        delete track;
    }
}
