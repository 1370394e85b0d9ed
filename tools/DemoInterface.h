// The demo disc's interface data: a short tone for each of the interface's
// own sounds, under the ids the screens play; a quiet tone for each sound of
// the two ambient sets; and a flat-coloured shader for each controller-
// button icon. Every sound is a distinct pitch, so a run's audio.wav shows
// which one played.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <span>
#include <vector>

struct DemoInterfaceSound {
    uint32_t id;
    const char* name;  // labels the entry only
    float hz;
    float seconds;
};

// The interface's sounds as written.
std::span<const DemoInterfaceSound> DemoInterfaceSounds();
// The select sound's pitch, which the milestone run listens for.
inline constexpr float kDemoSelectSoundHz = 880.0f;

// Adds the samples and the icon shaders to entries.
WriteStatus BuildDemoInterfaceEntries(std::vector<ResourceEntry>& entries);
