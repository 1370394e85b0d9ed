// What the heads-up display lends the rest of the game: the level's random
// fire, the tutorial's locks on the display, and the UTF-16 to UTF-8
// conversion the menu labels and the simulator's text parsing use.
#pragma once

#include <cstdint>

// The fire object's type.
inline constexpr int32_t kHudFireGUID = 0x24C95F99;
// Tiles tried before the lot is taken as having nothing to burn.
inline constexpr int32_t kHudFireTries = 100;

// Sets a burnable object on a random tile of the lot on fire. True once a
// burnable object is hit, even when a fire already stands on its tile;
// false without the fire type, the world, the object module or a tile, or
// after kHudFireTries misses.
bool StartFire();

// Bit 0: the display cannot be shown or hidden; bit 1: the interaction menu
// is unavailable. Bits 3 and 4 are set for early stages but read by nobody.
// Stages outside -1..6 lock nothing.
int32_t GetTutorialLocks(int32_t stage);

// count units of text (-1: up to and including its terminator) into out,
// which the caller sizes at four bytes a unit and one more; answers the
// bytes written before out's terminator.
int32_t CUCS2ToUTF8(const char16_t* text, int32_t count, char* out);
