// The four user volumes of the options (0..10) and their conversion to and
// from the sequencer's group levels (0..1024), in the integer arithmetic the
// options screen and the groups agree on. Without an options record every
// volume reads full.
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"

#include <cstdint>

inline constexpr int kFullGroupLevel = 1024;

constexpr int GroupLevelOfUser(int v) { return v * kFullGroupLevel / 10; }
constexpr int UserOfGroupLevel(int level) { return level * 10 / kFullGroupLevel; }

inline int SoundOption(int8_t OptionsRecon::*field)
{
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    return options ? options->*field : 10;
}

// The sequencer's control groups; group 0 pauses with the effects.
inline constexpr int kEffectsGroupId = 1;
inline constexpr int kMusicGroupId = 2;
inline constexpr int kVoiceGroupId = 3;
