#include "tools/DemoMenuMusic.h"

#include "tools/DspAdpcm/AudioStreamEntryWriter.h"
#include "tools/DspAdpcm/DemoSamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<int16_t> DemoTunePcm(float hz)
{
    const size_t count = size_t(kDemoTuneSeconds * float(kDemoSampleRate));
    const size_t ramp = kDemoSampleRate / 200;
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        const double edge = double(std::min({i, count - 1 - i, ramp})) / double(ramp);
        const double phase = 2.0 * std::numbers::pi * double(hz) * double(i) / double(kDemoSampleRate);
        pcm[i] = int16_t(std::lround(16000.0 * edge * std::sin(phase)));
    }
    return pcm;
}

WriteStatus BuildMenuMusicEntries(std::vector<ResourceEntry>& entries)
{
    for (const DemoTune& tune : kDemoMenuTunes) {
        entries.push_back({"audiostreams", tune.name, BuildAudioStreamEntry(DemoTunePcm(tune.hz), kDemoSampleRate), 0});
    }
    return WriteStatus::Success();
}
