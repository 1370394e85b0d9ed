// The audio's state that the console reset reads and ends: whether audio is
// on (1 at start) and set up, and the two streamers the audio device makes.
#pragma once

#include <cstdint>

class ENGCAudioStreamer;
class ENgcSFXStreamer;

extern int32_t gAudioEnabled;
extern int32_t gAudioInitialised;
extern ENGCAudioStreamer* streamer;
extern ENgcSFXStreamer* fx;
