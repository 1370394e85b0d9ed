// Retained lists on the console's contexts, as the game records them: a
// floor's lists read its colours where it writes them, so a relit floor
// draws its new light. The engine's own contexts copy the colours once.
#pragma once

#include "tests/common/engine/graphics/EngineContextGraphics.h"

class ConsoleListGraphics : public EngineContextGraphics {
public:
    ERC* AllocRC(RCMode mode) override
    {
        return mode == RC_RETAINED ? ENgcGraphics::AllocRC(mode) : EngineContextGraphics::AllocRC(mode);
    }
    void FreeRC(ERC* rc, RCMode mode) override
    {
        if (mode == RC_RETAINED)
            ENgcGraphics::FreeRC(rc, mode);
        else
            EngineContextGraphics::FreeRC(rc, mode);
    }
};
