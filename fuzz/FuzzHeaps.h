// Fuzz targets whose code allocates from the named heaps carve them once, as
// the game does before anything else.
#pragma once

#include "common/engine/ngc/ENgcEngine.h"

#include <cstdlib>

inline void FuzzSetUpHeaps()
{
    static const bool up = ENgcEngine::InitMemoryManager();
    if (!up) std::abort();
}
