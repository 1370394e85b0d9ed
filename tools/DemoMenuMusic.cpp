/*
 * Renders each piece of the demo disc's music as a sine tone with DemoTunePcm and appends it as an
 * audio stream, the menu tunes first and then the selectable songs.
 */
#include "tools/DemoMenuMusic.h"

#include "target/game/ui/targets/MSSMusicIDs.h"
#include "tools/DspAdpcm/AudioStreamEntryWriter.h"
#include "tools/DspAdpcm/DemoSamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

std::vector<int16_t> DemoTunePcm(float hz, float seconds)
{
    const size_t count = size_t(seconds * float(kDemoSampleRate));
    const size_t ramp = kDemoSampleRate / 200;
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        // The distance to the nearer end, capped at ramp, sets the gain: 0 at the first and last
        // samples and 1 from sample ramp on, which avoids clicks.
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
    int32_t n = 0;
    for (int32_t genre = 1; genre < kMSSMusicGenres; ++genre) {
        // A zero id ends a genre early. n runs on across genres, so no two songs share a pitch,
        // while names count songs from 1.
        for (int32_t song = 0; song < kMSSSongsPerGenre && gMSSMusicIDs[genre][song] != 0; ++song, ++n) {
            const std::string name = "music_song_" + std::to_string(genre) + "_" + std::to_string(song + 1);
            entries.push_back({"audiostreams", name,
                               BuildAudioStreamEntry(DemoTunePcm(DemoSongHz(n), kDemoSongSeconds), kDemoSampleRate),
                               gMSSMusicIDs[genre][song]});
        }
    }
    return WriteStatus::Success();
}
