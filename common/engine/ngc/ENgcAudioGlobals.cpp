#include "common/engine/ngc/ENgcAudioGlobals.h"

int32_t gAudioEnabled = 0;
int32_t gAudioInitialised = 0;
ENgcAudioStreamer* streamer = nullptr;
