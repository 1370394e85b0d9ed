// UISimulatorSupport: the interface's services to the game's own code. Until
// the interface framework lands this is its least stand-in: a sound played
// by id goes to the interface's sounds, and a pet point is worth 5 glims.
#pragma once

#include "target/game/ui/core/UIAUDIO.h"

#include <cstdint>

namespace UISimulatorSupport {

inline void play_sound(uint32_t soundID)
{
    UIAUDIO::Instance()->PlaySound(soundID);
}

inline int32_t GetGlimsPerPetPoint()
{
    return 5;
}

}  // namespace UISimulatorSupport
