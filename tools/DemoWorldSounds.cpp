#include "tools/DemoWorldSounds.h"

#include "common/base/core/ResourceId.h"
#include "tools/DspAdpcm/DemoSamples.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"
#include "tools/SoundEventWriter.h"
#include "tools/SoundProgramAssembler/DemoChime.h"

#include <cmath>
#include <numbers>

using namespace demo_sounds;

namespace {

// The event type is the command the sound-event player runs: 1 plays.
constexpr uint8_t kPlayEvent = 0x01;
constexpr uint8_t kEffectsGroup = 1;
constexpr uint16_t kFullVolume = 1024;
constexpr float kLevel = 0.5f;

// Heard alike wherever the listener stands: not positional (argsType 0).
// The chime's program plays the one patch of the first hit list, which is
// all an object's tone needs.
WriteStatus BuildObjectEvent(const ObjectSound& sound, std::vector<uint8_t>& entry)
{
    SoundEventFields f;
    f.eventType = kPlayEvent;
    f.volume = kFullVolume;
    f.controlGroup = kEffectsGroup;
    f.prob = 100;
    f.maxRange = 40;
    f.hitLists = {{{0, CalcResourceId(sound.event)}}};
    f.trackId = CalcResourceId(kDemoChimeName);
    return BuildSoundEventEntry(sound.event, f, entry);
}

// Whole cycles of a whole number of hertz in one second, so the loop has no
// seam.
std::vector<int16_t> LoopTonePcm(float hz)
{
    std::vector<int16_t> pcm(kDemoSampleRate);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double phase = 2.0 * std::numbers::pi * double(hz) * double(i) / double(kDemoSampleRate);
        pcm[i] = int16_t(std::lround(32767.0 * kLevel * std::sin(phase)));
    }
    return pcm;
}

}  // namespace

std::string demo_sounds::LoadSampleName(int32_t n) { return kLoadSamplePrefix + std::to_string(n); }

std::vector<ObjectDataSound> DemoObjectSoundInfos()
{
    std::vector<ObjectDataSound> rows;
    for (const ObjectSound& sound : kObjectSounds) rows.push_back({sound.soundID, CalcResourceId(sound.event)});
    return rows;
}

WriteStatus AddDemoWorldSoundEntries(std::vector<ResourceEntry>& entries)
{
    for (const ObjectSound& sound : kObjectSounds) {
        std::vector<uint8_t> event;
        if (WriteStatus s = BuildObjectEvent(sound, event); !s.Ok()) return s;
        entries.push_back({"soundevents", sound.event, std::move(event), 0});
        entries.push_back({"samples", sound.event,
                           BuildSampleEntryFromPcm(DemoTonePcm(sound.hz, kObjectSoundSeconds, kLevel),
                                                   kDemoSampleRate, false),
                           0});
    }
    for (int32_t n = 1; n <= kLoadSamples; ++n) {
        entries.push_back(
            {"samples", LoadSampleName(n), BuildSampleEntryFromPcm(LoopTonePcm(LoadSampleHz(n)), kDemoSampleRate, true), 0});
    }
    return WriteStatus::Success();
}
