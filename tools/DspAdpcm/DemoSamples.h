// The demo data set's sounds as 16-bit samples at 32 kHz: a 440 Hz beep, a
// rising chirp and a surf loop of shaped noise that loops without a seam.
// Computed, so the data set needs no recorded sound.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t kDemoSampleRate = 32000;
inline constexpr float kDemoBeepHz = 440.0f;

// Half a second at half level, with 5 ms ramps at each end.
std::vector<int16_t> DemoBeepPcm();
// A tone of hz for seconds at level (1 is full scale), with the beep's
// ramps.
std::vector<int16_t> DemoTonePcm(float hz, float seconds, float level);
// 0.4 s from 200 Hz to 2 kHz.
std::vector<int16_t> DemoChirpPcm();
// One second of surf, whose end leads back into its start.
std::vector<int16_t> DemoSurfPcm();
