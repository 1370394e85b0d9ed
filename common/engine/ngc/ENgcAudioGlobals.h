// The audio's state that the console reset reads and ends: whether audio is
// on and set up, and the music streamer. This build has no audio yet: both
// flags stay 0 and there is no streamer; the audio sets them when it joins.
#pragma once

#include <cstdint>

// The music streamer; the audio's own streamer derives from it.
class ENgcAudioStreamer {
public:
    virtual ~ENgcAudioStreamer() = default;
};

extern int32_t gAudioEnabled;
extern int32_t gAudioInitialised;
extern ENgcAudioStreamer* streamer;
