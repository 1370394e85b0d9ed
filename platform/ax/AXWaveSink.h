// The host's loudspeaker: every audio frame the interface plays becomes
// 160 stereo pairs of "audio.wav" in the host folder (16-bit, 32 kHz). The
// frame only queues its samples; a host writer thread writes them, and the
// header's sizes are completed when the sink stops. Starting the sink starts
// the audio frames, so that the file spans the run: frames before any DMA
// runs are silence.
#pragma once

#include <cstdint>

inline constexpr const char* AX_WAVE_FILE_NAME = "audio.wav";

// False, writing nothing, when there is no host folder or the file cannot
// be started there.
bool AXStartWaveSinkForHost();
// Writes what is queued, completes the header and gives the file its name;
// false when no sink ran or the file could not be completed.
bool AXStopWaveSinkForHost();
// Stereo pairs queued since the sink started.
uint32_t AXGetWaveSamplesForHost();
