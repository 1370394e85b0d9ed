/*
 * Defines the audio's shared state: enabled, but not yet set up.
 */
#include "common/engine/ngc/ENgcAudioGlobals.h"

int32_t gAudioEnabled = 1;
int32_t gAudioInitialised = 0;
ENGCAudioStreamer* streamer = nullptr;
ENgcSFXStreamer* fx = nullptr;
