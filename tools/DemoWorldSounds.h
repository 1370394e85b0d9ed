// The sounds the game plays over the demo world: a sound event for each
// kind of object, which its interaction's tree plays through the global
// namespace's sound-info table as the interaction starts, and the ten load
// samples the sound mode manager picks from while a lot loads. Every sound
// is a tone of its own, apart from the menu tunes, the interface's sounds
// and the ambient score's, so a run's audio.wav tells which one played.
#pragma once

#include "tools/ObjectDataImageWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo_sounds {

struct ObjectSound {
    const char* event;   // the sound event's name; its sample has the same name
    int16_t soundID;     // its row in the global namespace's sound-info table
    float hz;
};
// By object kind, in the order of demo_world's hunger, comfort and fun.
inline constexpr ObjectSound kObjectSounds[3] = {
    {"use hunger object", 1001, 2200.0f},
    {"use comfort object", 1002, 2500.0f},
    {"use fun object", 1003, 2800.0f},
};
inline constexpr float kObjectSoundSeconds = 0.4f;

inline constexpr const char* kLoadSamplePrefix = "music_load_lottrans_loop";
inline constexpr int32_t kLoadSamples = 10;
// Sample n (1 to 10) loops a tone of 2,900 + 100 n Hz.
inline constexpr float LoadSampleHz(int32_t n) { return 2900.0f + 100.0f * float(n); }
std::string LoadSampleName(int32_t n);

}  // namespace demo_sounds

// The global namespace's sound-info rows, sorted by sound id.
std::vector<ObjectDataSound> DemoObjectSoundInfos();

// The objects' events with their samples, and the load samples.
WriteStatus AddDemoWorldSoundEntries(std::vector<ResourceEntry>& entries);
