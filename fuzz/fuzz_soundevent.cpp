// Loads arbitrary bytes as a sound-event archive entry ('SEVT') through a
// memory file, then takes and releases its samples through a sample
// manager. Nothing may be read past the entry, a refused entry must leave
// the event empty, a loaded one must keep each field to its stored bits and
// hold no more patches than its entry has room for.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the sound writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/SoundEvent.h"
#include "common/engine/resource/SoundEventLayout.h"
#include "platform/os/OSTestSupport.h"
#include "tools/SoundEventWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kApplicationPriority = 24;

// The audio's sample manager, never started: its references find nothing.
class FuzzSampleManager : public EAudioSampleManager {
public:
    EResource* AllocateAndLoadResource(EFile*, uint32_t, uint32_t) override { return nullptr; }
};

void CheckEmpty(const ERSoundEvent& event)
{
    FuzzCheck(event.m_eventType == 0 && event.m_volume == 0 && event.m_prob == 0 && event.m_maxRange == 0,
              "a refused event kept fields");
    FuzzCheck(event.m_hitlists.GetSize() == 0 && event.m_trackData == nullptr, "a refused event kept lists");
}

void CheckLoaded(const ERSoundEvent& event, uint32_t length)
{
    FuzzCheck(event.m_eventType <= 31 && event.m_argsType <= 3 && event.m_duckingPri <= 31 &&
                  event.m_controlGroup <= 3 && event.m_prob <= 127 && event.m_loop <= 1 && event.m_duck <= 3 &&
                  event.m_interrupt <= 1 && event.m_pad == 0,
              "a field kept more than its bits");
    uint64_t stored = 0;
    for (int32_t i = 0; i < event.m_hitlists.GetSize(); ++i) {
        stored += kSoundEventWordSize + uint64_t(event.m_hitlists[i].GetSize()) * SndEvtHitPatchLayout::kStoredSize;
    }
    FuzzCheck(stored <= length, "more patches than the entry holds");
    FuzzCheck(event.m_trackData == nullptr, "a track program came from nowhere");
}

void WriteSeeds(const std::string& dir)
{
    SoundEventFields f;
    f.eventType = 0xFF;
    f.volume = 0x8000;
    f.prob = 0xFF;
    f.hitLists = {{{1, 0x100}}, {{2, 0}, {3, 0x300}, {4, 0x400}, {5, 0x500}}, {}};
    f.trackId = 0x12345678;
    std::vector<uint8_t> entry;
    if (!BuildSoundEventEntry("cue", f, entry).Ok()) FuzzFail("the sound writer refused");
    WriteFuzzSeed(dir, "event", 0, entry);
    WriteFuzzSeed(dir, "event-cut", 5, entry);
    f.hasBody = 0;
    if (!BuildSoundEventEntry("", f, entry).Ok()) FuzzFail("the sound writer refused");
    WriteFuzzSeed(dir, "bodyless", 0, entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    static OSTestWorld world(kApplicationPriority, 0, 86400);
    static FuzzSampleManager samples;
    _pAudiosampleman = &samples;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    FuzzEntryFile file(data, size);
    auto* const event = new ERSoundEvent();
    FuzzCheck(event != nullptr, "no memory for an event");
    if (event->Load(&file, file.Length())) CheckLoaded(*event, file.Length());
    else CheckEmpty(*event);
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    event->AddRefSoundsEffects();
    event->DelRefSoundsEffectsAsync();
    event->SafeDelete();
    return 0;
}
