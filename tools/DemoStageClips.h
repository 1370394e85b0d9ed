// The character-creation stage's clips for the demo: every id of both
// genders' stage animation tables as a short still clip of the adult
// skeleton, the first female idle (also the portraits' pose) carrying one
// sound note.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_stage {
// The note's sound and its time in the first idle, in milliseconds.
constexpr const char* kIdleSoundName = "dov_idle_breath";
constexpr int32_t kIdleSoundTime = 300;
constexpr int32_t kClipFrames = 16;
}  // namespace demo_stage

// Appends the clips to the "animations" archive's entries.
WriteStatus AddDemoStageClips(std::vector<ResourceEntry>& entries);
