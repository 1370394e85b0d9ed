// The side of a person's skin quadrants: 128 texels times a multiplier,
// 2 in character creation (1 while the debugging cheat shows the game's
// assets there) and 1 in the game. The person model sets the creation
// multiplier as it is built; the compositor and the quadrant textures read it.
#pragma once

#include <cstdint>

inline constexpr uint16_t kVokPartsMapUnits = 128;
inline uint16_t gVokPartsMapSizeMultiplier_DOV = 2;
inline constexpr uint16_t gVokPartsMapSizeMultiplier_Game = 1;

// Sets the creation multiplier from the cheat variables.
void UpdateVokPartsMapSizeMultiplier();

inline uint16_t GetVokPartsMapSizeMultiplier(bool bInGame)
{
    return bInGame ? gVokPartsMapSizeMultiplier_Game : gVokPartsMapSizeMultiplier_DOV;
}

struct ETextureDef;

// The definition of a skin quadrant texture: side 128 x the multiplier
// (character creation for bHighRes) kept to 9 bits, 8 bits a texel through a
// palette of 256 32-bit entries, swizzled and untiled.
void GetSkinTextureDef(ETextureDef& def, bool bHighRes);
