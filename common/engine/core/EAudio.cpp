/*
 * Turns stream names into ids and steps the music volume through the virtual getter and setter.
 */
#include "common/engine/core/EAudio.h"

#include "common/engine/resource/ResourceManager.h"

EAudio* _pActualAudio = nullptr;

EPMDesc::EPMDesc(const char* name, bool looping)
    : uAudioStreamID(EResourceManager::CalcId(name, true)), bLooping(looping)
{
}

bool EAudio::AdjustMusicVolume(float delta)
{
    const float wanted = GetMusicVolume() + delta;
    const float kept = wanted < 0.0f ? 0.0f : wanted > 1.0f ? 1.0f : wanted;
    SetMusicVolume(kept);
    // From 0.9, a delta of 0.2 keeps 1.0 and returns true.
    return kept != wanted;
}
