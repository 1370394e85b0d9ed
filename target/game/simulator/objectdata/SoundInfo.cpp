/*
 * Copies the sound event's name out and in; both directions report true.
 */
#include "target/game/simulator/objectdata/SoundInfo.h"

bool SoundInfo::GetResourceName(StringBuffer& name)
{
    name.copy(soundEventName);
    return true;
}

bool SoundInfo::SetResourceName(const StringBuffer& name)
{
    soundEventName.copy(name);
    return true;
}
