// The host's loudspeaker: every audio frame the interface plays becomes
// 160 stereo pairs of "audio.wav" in the host folder (16-bit, 32 kHz). The
// frame only queues its samples; a host writer thread writes them, and the
// header's sizes are completed when the sink stops. Starting the sink starts
// the audio frames, so that the file spans the run: frames before any DMA
// runs are silence.
#pragma once

#include "platform/ax/AX.h"

#include <cstdint>

inline constexpr const char* AX_WAVE_FILE_NAME = "audio.wav";
// The most stereo pairs a file holds, in whole frames: its sizes are 32-bit,
// so past about 9.3 hours its header could not say how long it is.
inline constexpr uint32_t AX_WAVE_MOST_SAMPLES = (0xFFFFFFFFu - 36) / AX_FRAME_BYTES * AX_FRAME_SAMPLES;

// False, writing nothing, when there is no host folder or the file cannot
// be started there. Frames past mostSamples are left out, and said so when
// the sink stops.
bool AXStartWaveSinkForHost(uint32_t mostSamples = AX_WAVE_MOST_SAMPLES);
// Writes what is queued, completes the header and gives the file its name;
// false when no sink ran or the file could not be completed.
bool AXStopWaveSinkForHost();
// Stereo pairs queued since the sink started.
uint32_t AXGetWaveSamplesForHost();
