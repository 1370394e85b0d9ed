// GameEffectsManager: the game's own effects (the person's thought
// balloons, sparkles over objects) prepared once a frame before the order
// table is drawn. Until they land this is its least stand-in: PreRender
// only counts the frames it was asked to prepare.
#pragma once

#include <cstdint>

class GameEffectsManager {
public:
    static void PreRender() { ++s_PreRenders; }
    static inline int32_t s_PreRenders = 0;
};
