// StubObject: of the stub object only its GUID generator is used, which names
// the types the player makes. A GUID is drawn from the performance counter,
// the packed date and the runtime's random numbers until the simulator's
// folder does not know it (nor its short id), then registered there. 0 means
// "no type" everywhere, so it is never handed out.
#pragma once

#include <cstdint>

class StubObject {
public:
    static uint32_t MakeNewGUID();
};
