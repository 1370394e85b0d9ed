// ERSoundEvent: one playable sound cue read from a sound-event archive entry
// ('SEVT'): its type and playing settings, lists of music and sample patches
// (hit lists) and the track program that plays it, which it holds one
// reference on from its load to its end. It can hold and release every
// sample its patches name, through the audio's sample manager; the audio
// subsystem gives the fields their meaning. The object and its hit lists
// live in the sound-event manager's heap.
#pragma once

#include "common/base/core/Array.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceArrayAllocators.h"

#include <cstdint>

class EEntryFile;
class ERSoundTrackData;

struct SndEvtHitPatch {
    uint32_t m_musicID;
    uint32_t m_sampleID;  // 0: no sample
};

using SndEvtHitList = TArray<SndEvtHitPatch, TArrayERSoundEventAllocator>;

class ERSoundEvent : public EResource, public TKindHeapObject<g_soundeventman> {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERSoundEvent)

public:
    ERSoundEvent() = default;
    // Releases the track program.
    ~ERSoundEvent() override;

    using EResource::Load;
    // Reads the entry of length bytes at the file's position into an emptied
    // event; nothing for a null file. An entry whose body flag is 0 gives
    // the type alone. False, leaving the event empty, for a refused entry: a
    // header that does not match or runs past the entry, a hit-list or patch
    // count past the bytes left, a short read or no memory. The track id
    // takes a reference through g_soundtrackdataman (null when it does not
    // resolve).
    bool Load(EFile* file, uint32_t length);
    // Reads the rest of the file again into this event.
    void Refresh(EFile* file) override;

    uint32_t GetEventType() const { return m_eventType; }
    // A reference on every sample a patch names (id 0 skipped), through the
    // audio's sample manager; nothing without one.
    void AddRefSoundsEffects();
    // Releases, asynchronously and with caching, every sample a patch names.
    void DelRefSoundsEffectsAsync();

    uint16_t m_volume = 0;
    uint8_t m_eventType = 0;     // 5 bits
    uint8_t m_argsType = 0;      // 2 bits
    uint8_t m_loop = 0;          // 1 bit
    uint8_t m_duckingPri = 0;    // 5 bits
    uint8_t m_controlGroup = 0;  // 2 bits
    uint8_t m_interrupt = 0;     // 1 bit
    uint8_t m_prob = 0;          // 7 bits
    uint8_t m_duck = 0;          // 2 bits
    uint8_t m_pad = 0;           // 1 bit, never set
    uint8_t m_superduck = 0;
    uint8_t m_minRange = 0;
    uint8_t m_maxRange = 0;
    TArray<SndEvtHitList, TArrayERSoundEventAllocator> m_hitlists;
    ERSoundTrackData* m_trackData = nullptr;

private:
    void Clear();
    bool ReadEntry(EEntryFile& entry);
    bool ReadHitLists(EEntryFile& entry, uint32_t count);
};
