// What an audio test leaves behind it: the sink written out, the frames
// stopped, the library and the mixer quit and forgotten.
#pragma once

#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXWaveSink.h"
#include "platform/ax/MIX.h"

inline void StopAudioForTest()
{
    AXStopWaveSinkForHost();
    AIStopForHost();
    AXQuit();
    MIXQuit();
    AXResetForTest();
}
