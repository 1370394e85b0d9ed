// The movie runtime's start-up parameters: the sizes of its fixed pools,
// sets and stacks. The host fills one record and hands it to start-up; a
// default-constructed record holds the sizes the runtime was tuned with.
#pragma once

#include <cstdint>

struct KelInitParmsT {
    int32_t iButtonSetSize = 512;
    int32_t iInputSetSize = 512;
    int32_t iListenerSetSize = 64;
    int32_t iActionPoolSize = 256;
    int32_t iMaxIntervalFunctions = 64;
    int32_t iMaxButtonInstances = 256;
    int32_t iMaxNewMovieClipsPerFrame = 384;
    int32_t iMaxQueuedInputs = 64;
    int32_t iStackSize = 384;
    int32_t iCallStackDepth = 32;
    int32_t iDeferedVectorSize = 256;
    int32_t iStringPoolSize = 1024;
    int32_t iRegArraySize = 128;
    // 0: no zombie vector at all.
    int32_t iZombieVectorSize = 64;
    // Copied at start-up but never read: text fields start without the mouse wheel.
    uint8_t bDefaultMouseWheelFlag = 0;
    // A diagnostics switch with no effect on behaviour.
    uint8_t bPrintZombieDump = 0;
};
