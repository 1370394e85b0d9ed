// A graphics manager for the tests of what the engine records: the
// console's manager, but handing out the engine's own recording contexts,
// so that every command shows in the traced lists instead of going straight
// to the renderer as the console's contexts send it. It stands in for
// `_pGfx` while it lives, with the screen of the manager it replaces.
#pragma once

#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcGraphics.h"

#include <new>

class EngineContextGraphics : public ENgcGraphics {
public:
    EngineContextGraphics() : m_replaced(_pGfx)
    {
        if (m_replaced) {
            SetScreenSize(m_replaced->GetScreenXSize(), m_replaced->GetScreenYSize());
            SetWiiWideScreen(m_replaced->GetWiiWideScreen());
        }
        SetUpNormalMapMatrix();
        _pGfx = this;
    }
    ~EngineContextGraphics() override { _pGfx = m_replaced; }

    ERC* AllocRC(RCMode) override { return new (std::nothrow) ERC; }
    void FreeRC(ERC* rc, RCMode) override { delete rc; }

private:
    EGraphics* m_replaced;
};
